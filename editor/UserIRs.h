#pragma once

// The typed results of the work on the 256 user IRs in bulk: a batch of WAV
// files imported into user IR slots, and a user IR exported to a WAV file.
// Front ends (the User IRs window, zorelctl) read these, never the texts
// of message boxes.

#include <optional>
#include <string>
#include <vector>

#include "library/IRConversion.h"
#include "library/IRUpload.h"

namespace zorel {

// What an operation that would disturb a running batch says instead.
inline constexpr const char* kIRBatchBusyMessage =
    "User IRs are being imported. Please wait until the import has ended (or cancel it), then "
    "try again.";

// Where the files of a batch go: `first` (0..255) and the slots after it,
// or only the free slots from `first` on.
struct IRBatchTarget {
  int first = 0;
  bool freeOnly = false;
};

enum class IRFileStatus {
  kWaiting,      // not yet reached
  kImported,     // stored on the pedal and in the library
  kBadFile,      // could not be decoded (the single import's message says why)
  kNoSlot,       // no slot was left for it
  kFailed,       // the pedal refused it or stopped answering
  kCancelled,    // the batch was cancelled before it
  kNotConfirmed, // the user kept the slots as they were
};

struct IRFileReport {
  std::string path;
  IRFileStatus status = IRFileStatus::kWaiting;
  int number = -1;  // the user IR it goes (went) to, 0..255; -1 none
  std::string name; // the IR's name as the pedal holds it
  std::optional<lib::IRConversion> conversion;
  std::string text; // the conversion, or why the file was not imported
};

enum class IRBatchStatus {
  kNone,         // no batch yet
  kRunning,      // reading names, asking, taking the snapshot or uploading
  kDone,         // every file imported
  kPartly,       // some files imported, others not (see each file)
  kNothing,      // no file imported
  kCancelled,    // cancelled between files
  kNotConfirmed, // the question was answered Cancel; nothing was written
};

struct IRBatchReport {
  IRBatchStatus status = IRBatchStatus::kNone;
  std::string text; // the outcome in one sentence, for a status line
  std::vector<IRFileReport> files;
  std::string snapshotPath; // the snapshot of the IRs it overwrote, if any
  int Count(IRFileStatus s) const {
    int n = 0;
    for (const IRFileReport& f : files) n += f.status == s;
    return n;
  }
};

enum class IRExportStatus {
  kNone,
  kReading, // the library lacks the IR: it is being read from the pedal
  kWritten,
  kFailed,
};

struct IRExportResult {
  IRExportStatus status = IRExportStatus::kNone;
  int number = -1;
  std::string path;
  std::string text; // what was written, or why not
};

const char* IRFileStatusText(IRFileStatus status);

// The editor's own state of a running batch (UserIRActions.cpp): the
// decoded files in the order given, and where the device tick stands.
struct IRBatchRun {
  // kAsking: the question or the snapshot guard is on screen; the tick
  // leaves the batch alone meanwhile.
  enum class Phase { kAsking, kNames, kSnapshot, kUpload };
  enum class Upload { kNone, kSending, kStored, kRefused };
  Phase phase = Phase::kAsking;
  IRBatchTarget target;
  std::vector<lib::DecodedWav> decoded; // one per file, bad ones too
  int current = -1;                     // the file being uploaded
  Upload upload = Upload::kNone;
  int uploadTicks = 0;
  bool cancel = false;
};

} // namespace zorel
