#pragma once

#include <string>
#include <vector>

namespace zorel {

struct OperationContext;

// What a snapshot lacks, read from the pedal before the operation it guards
// goes out: the user IRs the cache does not hold, one request at a time,
// each after the previous answer. An overwrite may be asked for while the
// connection still reads the pedal, or an export or a restore runs: the
// read waits behind it, so it is no long operation of its own but sits
// beside the one that runs (the editor holds it with the operation it
// guards). Its outcome is the session's `mSnapshotReadResult`.
struct SnapshotRead {
  // A request unanswered for this long (and the wait behind another
  // transfer for four times as long) ends the read.
  static constexpr int kAnswerTicks = 30;

  enum class Step { kWaiting, kFailed, kComplete };

  std::vector<int> mMissingIRs;
  int mRequestedIR = -1;
  int mTicks = 0;

  // One tick: the next request, or the end. On kFailed `why` says what
  // the snapshot lacks.
  Step Tick(OperationContext& c, std::string& why);
};

} // namespace zorel
