#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "formats/Checksums.h"
#include "formats/DataFormats.h"
#include "protocol/codec/Restore.h"
#include "protocol/codec/SettingsBlocks.h"

namespace zorel {

struct OperationContext;

// The restore of a backup (or of a snapshot): the stored messages go to the
// pedal one by one, each after the last was acknowledged. Once all went,
// the connection starts anew and the pedal's checksum list is held against
// the presets of the file; only that makes it verified. The messages are
// the session's transfer buffer.
struct BackupRestore {
  // An acknowledgement is sent at once; 3 s is plenty.
  static constexpr int kAckTimeoutTicks = 30;
  // After the last message the reconnect's checksum list is awaited this long.
  static constexpr int kVerifyTimeoutTicks = 600; // 60 s

  enum class Phase {
    kSending,   // messages go, one per acknowledgement
    kSent,      // every message was acknowledged; the tick ends the sending
    kFailed,    // the pedal refused one; the tick reports it
    kVerifying, // the connection starts anew; its checksum list is awaited
  };
  Phase mPhase = Phase::kSending;
  int mIndex = 0;           // the stored message that goes next
  int mCount = 0;           // of stored messages
  bool mReady = true;       // the next message may go
  bool mModePending = true; // bulk mode is switched on first
  int mWaitTicks = 0;       // since the last message went
  int mResends = 0;         // of the message now awaiting its acknowledgement
  int mVerifyTicks = 0;
  std::string mFailure; // why the pedal refused
  // What the pedal's checksum list must say afterwards.
  std::array<ChecksumPair, kPresetSlotCount> mExpected{};
  RestoreState mRestoreSum; // the running sum of a restored IR's chunks

  bool Sending() const { return mPhase == Phase::kSending; }
  bool Verifying() const { return mPhase == Phase::kVerifying; }

  // The end of the sending, reported once, and the time-outs of the
  // acknowledgements and of the verification.
  void Watch(OperationContext& c, bool reportEnd);
  // One tick: the next message when the last was acknowledged.
  void Step(OperationContext& c);
  void OnAcknowledged(OperationContext& c, bool more);
  void OnWriteFailed(OperationContext& c);
  // The reconnect's checksum list; `patchOffset` numbers the presets named.
  void Verify(OperationContext& c, const PresetChecksumList& list, int patchOffset);

private:
  bool ResendUnacknowledged(OperationContext& c);
  void EndSending(OperationContext& c, const std::string& message);
  std::string SentSoFar(const OperationContext& c) const;
};

} // namespace zorel
