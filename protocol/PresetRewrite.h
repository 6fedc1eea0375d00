#pragma once

// Writes a list of preset slots on the pedal and proves each write: for
// every slot, write preset (0x20) with the payload, then request preset
// (0x40) of that slot; the dump that answers is held against what was sent,
// byte for byte, and whatever it holds goes into the slot cache and the
// preset list, so the cache keeps mirroring the pedal even when the two
// differ. The next slot goes out as soon as the answer is in (as the bulk
// read does); the device tick's time-out asks again for an answer that
// never came, and a connection that is lost ends the rewrite.
//
// The result is reported once, through `mDone`, when the last slot has been
// read back or the rewrite stopped. Runs under the editor lock, on whichever
// thread handled the reply or ran the tick.

#include <functional>
#include <string>
#include <vector>

#include "plugin/IPlugAPIBase.h"
#include "protocol/PedalSender.h"
#include "protocol/PresetCache.h"
#include "protocol/PresetRearrange.h"
#include "protocol/SessionEvents.h"
#include "protocol/SessionState.h"

namespace zorel {

class PresetRewrite {
public:
  PresetRewrite(iplug::IPlugAPIBase& plug, SessionState& state, PedalSender& sender,
                ISessionEvents& events, IPresetCache& cache)
      : mPlug(plug), mState(state), mSender(sender), mEvents(events), mCache(cache) {}

  // `what` names the operation in the result ("Swap of 03 and 07").
  // The first slot goes out at once. Ignored while a rewrite runs.
  void Start(std::string what, std::vector<SlotWrite> writes);
  bool Running() const { return mRunning; }

  // An answer that has not come after this many device ticks is asked for
  // again (at most kMaxRetries times); the device tick's own time-out of
  // the awaited reply usually comes first.
  static constexpr int kAnswerTicks = 30;

  // Each device tick while running: a lost connection ends the rewrite, a
  // lost answer is asked for again.
  void Tick();
  // A preset dump that arrived while running (any slot; the wrong ones are
  // ignored). Returns whether the rewrite took it.
  bool OnDump(const PresetBlockView& dump);

  // Slots written so far, in order, with what the pedal read back for each.
  struct Done {
    SlotWrite sent;
    PresetPayload readBack{};
    bool same = true;
  };
  const std::vector<Done>& Written() const { return mWritten; }
  const std::vector<SlotWrite>& Planned() const { return mWrites; }

  // Told once when the rewrite ends, with the result.
  std::function<void(const RearrangeResult&)> mDone;

private:
  void SendCurrent();
  void Finish(RearrangeStatus status, const std::string& text);
  std::string Progress() const;
  int PatchOffset() const;

  iplug::IPlugAPIBase& mPlug;
  SessionState& mState;
  PedalSender& mSender;
  ISessionEvents& mEvents;
  IPresetCache& mCache;
  bool mRunning = false;
  std::string mWhat;
  std::vector<SlotWrite> mWrites;
  size_t mIndex = 0;
  int mTicks = 0;           // device ticks since the last request
  int mAskedAgain = 0;      // requests of the current slot beyond the first
  bool mSecondLook = false; // a differing read-back is read once more before it counts
  std::vector<Done> mWritten;
  std::vector<std::string> mDifferences;
  std::string mUnwrittenFile;
};

} // namespace zorel
