#pragma once

#include <variant>

#include "protocol/BackupExport.h"
#include "protocol/BackupRestore.h"
#include "protocol/BulkRead.h"
#include "protocol/FirmwareUpdate.h"

namespace zorel {

// Nothing long runs: the tick polls for the pedal or idles.
struct NoOperation {};

// Presets rewritten in place (swap, copy, move, insert and their undo):
// PresetRewrite runs it and keeps its progress; each slot's dump goes to it,
// not to the current preset.
struct PresetRewriting {};

// The link check has the pedal to itself: its counter (protocol/LinkCheck.h)
// lives with the editor, which keeps its figures once it ended, and takes
// every incoming message while the editor's device tick pauses. An export
// or a restore started meanwhile takes its place here and waits for the
// tick, as it waited before.
struct LinkChecking {};

// The one long operation on the pedal that runs now. Each keeps its own
// progress; the device tick steps it and the reply handling hands it the
// answers it asked for. Its outcome is kept in the session once it ends.
using PedalOperation = std::variant<NoOperation, BulkRead, BackupExport, BackupRestore,
                                    FirmwareUpdate, PresetRewriting, LinkChecking>;

} // namespace zorel
