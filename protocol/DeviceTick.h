#pragma once

#include <functional>
#include <string>
#include <vector>

#include "protocol/OperationContext.h"
#include "protocol/PedalSender.h"
#include "protocol/PresetCache.h"
#include "protocol/SessionEvents.h"
#include "protocol/SessionState.h"

namespace zorel {

// One 100 ms tick of the device engine: time-outs, completion work left by
// the reply handling, and the next message of the sequence that runs.
// Sequences are paced by this tick and by the pedal's replies; nothing waits.
class DeviceTick {
public:
  static constexpr int kIdentityEveryTicks = 33; // 3.3 s
  // Unanswered identity requests after which the ports are opened again.
  static constexpr int kPollsBeforeReopen = 3;
  static constexpr int kReplyTimeoutTicks = 10;

  DeviceTick(SessionState& state, PedalSender& sender, ISessionEvents& events, IPresetCache& cache)
      : mState(state), mSender(sender), mEvents(events), mCache(cache) {}

  void Run();
  // What an operation's step works on, for the editor's own sequences too.
  OperationContext Context() { return {mState, mSender, mEvents, mCache}; }

  // The chunk senders of the firmware update and the IR upload, and the
  // writer of a finished export; installed by the editor.
  std::function<void()> mFirmwareStep;
  std::function<void()> mUploadStep;
  BackupExport::FileWriter mWriteExport;

private:
  bool StepOperation(OperationContext& c);
  void PollIdentity();

  SessionState& mState;
  PedalSender& mSender;
  ISessionEvents& mEvents;
  IPresetCache& mCache;
};

} // namespace zorel
