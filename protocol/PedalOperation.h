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

// The one long operation on the pedal that runs now. Each keeps its own
// progress; the device tick steps it and the reply handling hands it the
// answers it asked for. Its outcome is kept in the session once it ends.
using PedalOperation = std::variant<NoOperation, BulkRead, BackupExport, BackupRestore,
                                    FirmwareUpdate, PresetRewriting>;

} // namespace zorel
