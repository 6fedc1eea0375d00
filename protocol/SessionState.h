#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "formats/Checksums.h"
#include "formats/DataFormats.h"
#include "protocol/OperationResult.h"
#include "protocol/PedalOperation.h"
#include "protocol/UserIRUpload.h"
#include "protocol/codec/ParamIds.h"

namespace zorel {

// The editor's state of its conversation with the pedal, split by owner.
// Every entry into it holds the editor lock (see ZorelControl). The parts
// say who writes them; everyone else only reads.

// The link: identity polling, connection, the device lines. Written by the
// reply handling, the device tick and the connection actions (Reconnect,
// the firmware page).
struct LinkState {
  bool mConnected = false;
  bool mConnectWanted = true;
  // The slot cache holds what the pedal holds: the checksum list was read
  // and every preset that differed has been read again since connecting.
  bool mCacheInSync = false;
  // Settings blocks 0, 1, 2 applied since connecting: the editor's values
  // then hold what the pedal holds (a snapshot needs all three).
  std::array<bool, 3> mSettingsKnown{};
  int mIdentityTicks = 0;
  // The next tick asks who is there at once rather than after a full
  // polling period: set at start, by a reconnect and when a port changes,
  // so a pedal that is there connects without waiting 3.3 s.
  bool mIdentityDue = true;
  // Identity requests sent since the pedal last said anything; after a few
  // the ports are opened again (a MIDI input that went deaf while the
  // output still takes messages), once per silence.
  int mUnansweredPolls = 0;
  bool mReopenedInSilence = false;
  // The link has damaged an answer since the program started (a checksum
  // that failed, a dump cut short, the link check's count): from then on an
  // IR is kept only when a second read agrees with it.
  bool mDamageSeen = false;
  // The device lines: version and serial as the pedal reported them.
  std::string mDeviceVersionText;
  std::string mDeviceSerialText;
  std::string mSerialNumber; // the 32 characters of the identity block
  // The last identity named a firmware this editor cannot work with.
  bool mVersionRefused = false;
  // A message held for the next user-interface tick (version refusals).
  std::string mPendingMessage;
  bool mHasPendingMessage = false;
};

// Parameter mirrors: what the pedal's edit buffer holds as far as we know,
// and what the last preset dump carried. Written by the dispatcher and by
// whoever applies values from the pedal or from a file (with sending
// suppressed around them).
struct ParamMirror {
  static constexpr int kNoValue = -1; // outside every parameter's range
  std::array<int, kParamCount> mLiveValues;
  std::array<int, kParamCount> mLoadedValues;
  bool mPresetModified = false;
  bool mTrackEdits = false;
  bool mSendSuppressed = true;
  bool mSendHeldThisTick = false;

  ParamMirror() {
    mLiveValues.fill(kNoValue);
    mLoadedValues.fill(kNoValue);
  }
};

// The current preset, its name and the store / recall state. Written by the
// reply handling (dumps) and the footswitch and list actions.
struct PresetSelection {
  int mCurrentPresetSlot = 0;
  int mHighlightedRow = 0; // the lit row of the preset list
  bool mStoreArmed = false;
  bool mStoreConfirming = false;
  // What the pedal sent back after the last store, held against what the
  // editor sent it: not checked yet, the same, or different.
  enum class StoreCheck { kNone, kVerified, kDiffers };
  StoreCheck mStoreCheck = StoreCheck::kNone;
  std::string mPresetName; // the preset name field
  // Program-change map (settings block 2 and the map page).
  std::array<int, 128> mProgramMap{};
  // Counts the preset dumps applied as the current preset: a front end
  // without a window sees the connection's last step arrive.
  int mPresetsApplied = 0;
};

// User IRs 7 and 8, their names and the custom IR list. Written by the
// dispatcher (IR parameters and list clicks), the reply handling (names and
// dumps) and the file actions (WAV import, preset files).
struct UserIRState {
  int mCurrentIRBank = 0;
  int mUploadIRNumber = 0;
  int mUserIR7Number = 0;
  int mUserIR8Number = 0;
  bool mIR7PageActive = false;
  bool mIR8PageActive = false;
  bool mIR7Pending = false;
  bool mIR8Pending = false;
  int mIRSelectStep = 0;
  bool mWavImportBusy = false;
  bool mIRRefetchPending = false;
  std::string mCurrentIR7Name;
  std::string mCurrentIR8Name;
  // What the user IR 7 / 8 name displays show (sent with a preset write).
  std::string mIR7DisplayName;
  std::string mIR8DisplayName;
  // The pedal's names of the bank shown in the custom IR list.
  std::array<std::string, kIRNameRows> mIRNameRows;
  // Every user IR name the pedal reported since it connected, by number; an
  // empty name is an empty slot, nothing is a slot not asked about (or
  // written since).
  std::array<std::optional<std::string>, kUserIRSlotCount> mPedalIRNames;
};

// Long transfers: the running operation (protocol/PedalOperation.h), the
// awaited reply, the results and the user IR upload beside them. Written
// by the reply handling, the device tick and the actions that start them.
struct TransferState {
  // The long operation that runs, if any; whoever needs to know asks it.
  PedalOperation mOperation;
  template <class Op> Op* Current() { return std::get_if<Op>(&mOperation); }
  template <class Op> const Op* Current() const { return std::get_if<Op>(&mOperation); }
  template <class Op> bool Runs() const { return std::holds_alternative<Op>(mOperation); }
  void EndOperation() { mOperation = NoOperation{}; }
  bool BulkLoading() const { return Runs<BulkRead>(); }
  bool Exporting() const { return Runs<BackupExport>(); }
  bool FirmwareActive() const { return Runs<FirmwareUpdate>(); }
  bool Rewriting() const { return Runs<PresetRewriting>(); }
  // A restore's messages still go to the pedal (its verification is later).
  bool Importing() const {
    const auto* restore = Current<BackupRestore>();
    return restore && restore->Sending();
  }
  // A restore whose end (sent, or refused) the tick has not told yet; its
  // verification may still follow.
  bool ImportUnreported() const {
    const auto* restore = Current<BackupRestore>();
    return restore && !restore->Verifying();
  }

  // The reply the editor waits for. A damaged or missing answer is asked for
  // again, at most kMaxRetries times, before the sequence gives up and says
  // so (protocol/Requests.h).
  enum class Awaited { kNone, kPreset, kIR, kChecksumList };
  Awaited mAwaited = Awaited::kNone;
  int mAwaitedNumber = 0; // the slot or IR number asked for
  static constexpr int kMaxRetries = 3;
  int mRetries = 0;
  int mAwaitTicks = 0;
  bool AwaitingReply() const { return mAwaited != Awaited::kNone; }
  // The pedal said it finished (its short reply): the next tick tells the user.
  bool mFinishedPending = false;
  // How the last restore ended, for whoever waits on it: only a checksum
  // list that matches the file makes it succeed.
  RestoreResult mImportResult;
  // How the last backup, firmware update and link check ended; the link
  // check succeeds when every request was answered intact, its text is the
  // report of its figures.
  OperationResult mExportResult;
  OperationResult mFirmwareResult;
  OperationResult mLinkCheckResult;
  // How the last read of the presets that differ ended: failed when the
  // pedal stopped answering or the library could not write one.
  OperationResult mBulkReadResult;
  // The read of what a snapshot lacks (protocol/SnapshotRead.h).
  OperationResult mSnapshotReadResult;
  // A preset file's load once confirmed: its user IRs go up, then the
  // preset is stored.
  OperationResult mLoadPresetResult;
  // A WAV file's import into one user IR once confirmed.
  OperationResult mIRImportResult;
  std::vector<uint8_t> mTransferBuffer;
  std::string mLastPresetFilePath;
  int mDumpIRNumber = 0;
  // IRs read once on a link that has damaged answers, by number, waiting
  // for a second read that agrees.
  std::map<int, std::vector<uint8_t>> mUnconfirmedIRs;
  // The user IR going up beside the running operation, and how the last
  // upload ended (protocol/UserIRUpload.h).
  std::optional<UserIRUpload> mIRUpload;
  OperationResult mIRUploadResult;
  bool IRChunkDue() const { return mIRUpload && mIRUpload->mChunkDue; }
  bool IRUploading() const { return mIRUpload && mIRUpload->Started(); }
  std::string mLastBulkFilePath;
};

// The whole conversation: its parts keep their own names, so code reads
// `state.mConnected` wherever it sits, and a component that owns one part
// can be handed just that part.
struct SessionState : LinkState, ParamMirror, PresetSelection, UserIRState, TransferState {};

} // namespace zorel
