#include "protocol/ReplyHandler.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "library/ModalServices.h"
#include "protocol/ModelDefaults.h"
#include "protocol/OperationContext.h"
#include "protocol/Requests.h"
#include "protocol/codec/Classify.h"
#include "protocol/codec/EditorMessages.h"
#include "protocol/codec/Frame.h"
#include "protocol/codec/IrNames.h"
#include "protocol/codec/Names.h"
#include "protocol/codec/PresetPayload.h"
#include "protocol/codec/SettingsBlocks.h"

namespace zorel {

namespace {

constexpr size_t kDumpCapacity = 4096;

std::string Format(const char* format, int value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

} // namespace

int IdentifyAmpModel(std::span<const uint8_t, 74> v) {
  // Columns Buzz, Punch, Buzz Q, Punch Q, Crunch Q and Punch Freq.
  for (int r = 0; r < kAmpModelCount; ++r) {
    const int* row = kAmpModelDefaults[r];
    if (row[1] == v[kParamBuzz] && row[2] == v[kParamPunch] && row[4] == v[kParamBuzzQ] &&
        row[5] == v[kParamPunchQ] && row[6] == v[kParamCrunchQ] && row[7] == v[kParamPunchFreq]) {
      return r;
    }
  }
  if (v[kParamBuzz] == 62) return 12;
  if (v[kParamBuzz] == 63) return 11;
  return 10;
}

int IdentifyAmbienceType(std::span<const uint8_t, 74> v) {
  for (int t = 0; t < kAmbienceTypeCount; ++t) {
    bool match = true;
    for (size_t c = 1; c < kAmbienceColumns.size(); ++c) {
      if (kAmbienceDefaults[t][c] != v[static_cast<size_t>(kAmbienceColumns[c])]) match = false;
    }
    if (match) return t;
  }
  return 7;
}

int ReplyHandler::ParamInt(int index) const {
  const iplug::IParam* p = mPlug.ParamAt(index);
  return p ? static_cast<int>(p->Current()) : 0;
}

void ReplyHandler::SetFromByte(int index, int byte) {
  const iplug::IParam* p = mPlug.ParamAt(index);
  if (p == nullptr) return;
  mPlug.SetParameterValue(index, (byte - p->Min()) / (p->Max() - p->Min()));
  mPlug.QueueUIParameterUpdate(index, p->Current(), false);
}

void ReplyHandler::SetFromByteOverMax(int index, int byte) {
  const iplug::IParam* p = mPlug.ParamAt(index);
  if (p == nullptr) return;
  mPlug.SetParameterValue(index, byte / p->Max());
  mPlug.QueueUIParameterUpdate(index, p->Current(), false);
}

void ReplyHandler::ProcessSysEx(std::span<const uint8_t> m) {
  const IncomingKind kind = ClassifyIncoming(m);
  switch (kind) {
  case IncomingKind::PresetDump:
    OnPresetDump(m);
    break;
  case IncomingKind::SettingsBlock:
    OnSettingsBlock(m);
    break;
  case IncomingKind::IRNamePage:
    OnIRNamePage(m);
    break;
  case IncomingKind::IRNameReport:
    break; // no control shows it
  case IncomingKind::IRDumpFirst:
  case IncomingKind::IRDumpMiddle:
  case IncomingKind::IRDumpLast:
    OnIRDumpChunk(kind, m);
    break;
  case IncomingKind::ParameterReport:
    if (const auto report = ParseParameterReport(m))
      OnParameterReport(report->number, report->value);
    break;
  case IncomingKind::Unknown:
    break;
  default:
    OnShortMessage(kind);
    break;
  }
}

void ReplyHandler::OnPresetDump(std::span<const uint8_t> m) {
  SessionState& s = mState;
  if (!s.mConnected) return;
  const auto dump = ViewPresetBlock(m);
  if (!dump) return; // the classifier promised one
  const bool checksumOk = dump->checksumOk;
  if (!checksumOk) s.mDamageSeen = true;
  if (s.Rewriting() && mRewriteDump && mRewriteDump(*dump)) return;
  BulkRead* bulk = s.Current<BulkRead>();
  BackupExport* backup = s.Current<BackupExport>();
  if (bulk || backup) {
    // Only the answer to the transfer's own outstanding request belongs to
    // it: a late or repeated dump, or the answer to another request, is not
    // taken for it.
    const int slot = dump->slot;
    const int asked = bulk ? bulk->mSlot : backup->AwaitedPreset();
    if (asked < 0 || slot != asked || s.mAwaited != TransferState::Awaited::kPreset ||
        s.mAwaitedNumber != asked)
      return;
    if (!checksumOk) {
      // Asked again a few times; a link that keeps damaging the same preset
      // ends the transfer with a message instead of looping or keeping it.
      if (!RequestAgain(s, mSender)) GiveUp(s, mSender, mEvents, kDamagedPresetsMessage);
      return;
    }
    s.mAwaited = TransferState::Awaited::kNone;
    s.mRetries = 0;
    OperationContext c = Context();
    if (bulk)
      bulk->OnPreset(c, *dump, ParamInt(kParamPatchOffset));
    else
      backup->OnPreset(c, *dump, m);
    return;
  }
  if (s.mAwaited == TransferState::Awaited::kPreset) s.mAwaited = TransferState::Awaited::kNone;
  OnSinglePreset(*dump);
}

void ReplyHandler::OnSinglePreset(const PresetBlockView& dump) {
  SessionState& s = mState;
  const int slot = dump.slot;
  s.mCurrentPresetSlot = slot;
  if (slot != s.mHighlightedRow) {
    mEvents.PresetHighlighted(s.mHighlightedRow, slot);
    s.mHighlightedRow = slot;
    const double scroll = (kPresetListLastTopRow - std::min(slot, kPresetListLastTopRow)) /
                          double{kPresetListLastTopRow};
    mPlug.SetParameterValue(kParamScroll, scroll);
    mPlug.QueueUIParameterUpdate(kParamScroll, scroll, true);
  }
  if (!dump.checksumOk) return;
  const ParsedPreset preset = ParsePresetPayload(dump.payload);
  const auto& values = preset.values;
  // The pedal's copy of a stored preset, held against the values the
  // editor last sent for its edit buffer.
  std::string storeDiffers;
  if (s.mStoreArmed) storeDiffers = StoredValuesThatDiffer(values);

  s.mSendSuppressed = true;
  for (int i = 0; i < kNumPresetParams; ++i) {
    SetFromByte(i, values[static_cast<size_t>(i)]);
    s.mLoadedValues[static_cast<size_t>(i)] = values[static_cast<size_t>(i)];
  }
  AppliedPreset applied;
  applied.slot = slot;
  applied.ampModel = IdentifyAmpModel(values);
  applied.ambienceType = IdentifyAmbienceType(values);
  s.mIR7PageActive = false;
  s.mIR8PageActive = false;

  // Names travel with the preset whether or not a window shows them: a
  // later write of the preset sends them back.
  s.mPresetName = TrimName(preset.name);
  const bool ir7On = s.mLiveValues[kParamUserIR7Mode] >= 1;
  const bool ir8On = s.mLiveValues[kParamUserIR8Mode] >= 1;
  // A program keeps the name its user IR had when it was stored; the slot
  // may hold another IR since (a WAV imported into it), and the name shown
  // and written back with the preset is that of what the slot holds.
  auto irName = [&](int msb, int lsb, const std::string& carried) {
    const std::string cached = mCache.CachedUserIRName(
        s.mLiveValues[static_cast<size_t>(msb)] * 128 + s.mLiveValues[static_cast<size_t>(lsb)]);
    return cached.empty() ? TrimName(carried) : cached;
  };
  if (ir7On)
    s.mCurrentIR7Name = irName(kParamUserIR7PresetMSB, kParamUserIR7Preset, preset.ir7Name);
  if (ir8On)
    s.mCurrentIR8Name = irName(kParamUserIR8PresetMSB, kParamUserIR8Preset, preset.ir8Name);
  s.mIR7DisplayName = ir7On ? s.mCurrentIR7Name : mCache.CabinetName(7);
  s.mIR8DisplayName = ir8On ? s.mCurrentIR8Name : mCache.CabinetName(8);
  s.mPresetModified = false;
  applied.shownNumber = ParamInt(kParamPatchOffset) + slot;
  mCache.SetPresetRowText(slot, Format(" %02d ", applied.shownNumber) + s.mPresetName);
  applied.name = s.mPresetName;
  applied.ir7Name = s.mIR7DisplayName;
  applied.ir8Name = s.mIR8DisplayName;
  applied.userIRsOn = ir7On || ir8On;
  applied.filterOn = s.mLiveValues[kParamAutoFilterOn] != 0 || s.mLiveValues[kParamChorusOn] != 0;
  // Shown while sending is still suppressed, so that nothing it changes
  // switches the section panel or goes back to the pedal.
  mEvents.PresetApplied(applied);
  s.mSendSuppressed = false;
  ++s.mPresetsApplied;

  if (s.mStoreArmed) {
    // The pedal's copy of the preset just stored.
    s.mStoreArmed = false;
    s.mStoreConfirming = false;
    mEvents.PresetStored();
    mCache.WritePresetSlot(s.mCurrentPresetSlot, dump.payload, dump.checksum.high,
                           dump.checksum.low);
    s.mStoreCheck = storeDiffers.empty() ? PresetSelection::StoreCheck::kVerified
                                         : PresetSelection::StoreCheck::kDiffers;
    if (!storeDiffers.empty())
      mEvents.ShowMessage("Preset " + std::to_string(applied.shownNumber) +
                          " was not stored as it was sent: the pedal holds other values for " +
                          storeDiffers +
                          ". Please check the MIDI connection and store the preset again.");
  }

  if (ParamInt(kParamUserIR7Mode) != 0 && !mCache.UserIRSlotExists(s.mUserIR7Number)) {
    mSender.SendRequestIR(s.mUserIR7Number);
  } else if (ParamInt(kParamUserIR8Mode) != 0 && !mCache.UserIRSlotExists(s.mUserIR8Number)) {
    mSender.SendRequestIR(s.mUserIR8Number);
  }
}

void ReplyHandler::OnSettingsBlock(std::span<const uint8_t> m) {
  const auto block = ViewSettingsBlock(m);
  if (!block) return; // the classifier promised one
  if (!mState.mConnected) {
    OnIdentity(*block);
    return;
  }
  SessionState& s = mState;
  const bool awaitedList = s.mAwaited == TransferState::Awaited::kChecksumList;
  if (!block->checksumOk) {
    s.mDamageSeen = true;
    // Without a clean checksum list the cache cannot be brought up to date:
    // ask again, and give up on the connection if it never comes clean.
    if (block->type == kSettingsChecksumList && awaitedList && !RequestAgain(s, mSender))
      GiveUp(s, mSender, mEvents, kDamagedListMessage);
    return;
  }
  if (block->type <= kSettingsProgramMap) s.mSettingsKnown[static_cast<size_t>(block->type)] = true;
  switch (block->type) {
  case kSettingsGlobal: {
    const GlobalSettings settings = ParseGlobalSettings(block->data);
    s.mSendSuppressed = true;
    // 89..98, then 33..35, then 99 and 100, as the block lays them out.
    for (const auto& field : kGlobalSettingsFields)
      SetFromByteOverMax(field.param, settings.*field.member);
    s.mSendSuppressed = false;
    mSender.SendBulkMode(false);
    mSender.SendRequestPreset(settings.currentProgram);
    break;
  }
  case kSettingsMidiAssignments: {
    const auto values = ParseMidiAssignments(block->data);
    for (int i = 0; i < kMidiAssignmentCount; ++i)
      SetFromByteOverMax(kMidiAssignmentFirstParam + i, values[static_cast<size_t>(i)]);
    break;
  }
  case kSettingsProgramMap: {
    const auto map = ParseProgramMap(block->data);
    std::copy(map.begin(), map.end(), s.mProgramMap.begin());
    if (mEvents.ViewOpen()) {
      const int controller = std::clamp(ParamInt(kParamMapControllerProgram), 0, 127);
      const int controller1 = std::clamp(ParamInt(kParamMapControllerProgram1) - 1, 0, 127);
      const double v = s.mProgramMap[static_cast<size_t>(controller)] / 127.0;
      const double v1 = s.mProgramMap[static_cast<size_t>(controller1)] / 127.0;
      mPlug.SetParameterValue(kParamMapDeviceProgram, v);
      mPlug.QueueUIParameterUpdate(kParamMapDeviceProgram, v, true);
      mPlug.SetParameterValue(kParamMapDeviceProgram1, v1);
      mPlug.QueueUIParameterUpdate(kParamMapDeviceProgram1, v1, true);
    }
    if (mProgramMapRead) mProgramMapRead();
    break;
  }
  case kSettingsChecksumList: {
    if (!awaitedList) break; // a repeated answer after the list was taken
    s.mAwaited = TransferState::Awaited::kNone;
    s.mRetries = 0;
    const PresetChecksumList list = ParseChecksumList(block->data);
    if (auto* restore = s.Current<BackupRestore>(); restore && restore->Verifying()) {
      OperationContext c = Context();
      restore->Verify(c, list, ParamInt(kParamPatchOffset));
    }
    int flagged = 0;
    for (int k = 0; k < kPresetSlotCount; ++k) {
      const ChecksumPair& held = list[static_cast<size_t>(k)];
      const bool differs = mCache.ChecksumDiffers(k, held.high, held.low);
      mCache.SetFetchFlag(k, differs);
      if (differs) ++flagged;
    }
    if (flagged == 0) {
      s.mCacheInSync = true;
      mSender.SendRequestSettings(0);
    } else if (s.Runs<NoOperation>() || s.BulkLoading()) {
      s.mOperation = BulkRead{};
      s.mBulkReadResult.Start();
    }
    break;
  }
  default:
    break;
  }
}

// Names of the sound parameters whose value in a stored preset's dump is not
// the one the editor sent; empty when all agree. Values the editor never
// knew are not held against the pedal.
std::string
ReplyHandler::StoredValuesThatDiffer(std::span<const uint8_t, kNumPresetParams> stored) const {
  std::string names;
  int count = 0;
  for (int i = 0; i < kNumPresetParams; ++i) {
    const int sent = mState.mLiveValues[static_cast<size_t>(i)];
    if (sent == ParamMirror::kNoValue) continue;
    if ((sent & 0x7F) == stored[static_cast<size_t>(i)]) continue;
    if (count++ < 4) {
      const iplug::IParam* p = mPlug.ParamAt(i);
      names += (names.empty() ? "" : ", ") + std::string(p ? p->Name() : std::to_string(i));
    }
  }
  if (count > 4) names += " and " + std::to_string(count - 4) + " more";
  return names;
}

void ReplyHandler::OnIdentity(const SettingsBlockView& block) {
  SessionState& s = mState;
  const Identity identity = ParseIdentity(block.block);
  const int version = identity.firmwareVersionTimes10;
  char text[64];
  std::snprintf(text, sizeof text, "VERSION: %.1f", version / 10.0);
  const std::string versionText = text;
  s.mDeviceVersionText = versionText;
  mEvents.DeviceIdentified(versionText);
  if (version < 10) {
    s.mPendingMessage = Format("Please upgrade Zorel to actual version %d.", 11);
    s.mHasPendingMessage = true;
    s.mVersionRefused = true;
    return;
  }
  if (version >= 120) {
    s.mPendingMessage = "Editor version out of date. Please download the most recent version.";
    s.mHasPendingMessage = true;
    s.mVersionRefused = true;
    return;
  }
  s.mVersionRefused = false;
  if (!block.checksumOk) return;
  if (block.type == kSettingsIdentity) {
    s.mConnected = true;
    s.mCacheInSync = false;
    s.mSettingsKnown = {};
    s.mPedalIRNames = {}; // another pedal, or this one changed meanwhile
    s.mSerialNumber = identity.serial;
    s.mDeviceSerialText = "SERIAL: " + s.mSerialNumber;
    mEvents.SerialKnown(s.mDeviceSerialText);
    mSender.SendRequestSettings(kSettingsChecksumList);
  } else if (block.type == kSettingsGlobal) {
    const GlobalSettings settings = ParseGlobalSettings(block.data);
    SetFromByteOverMax(kParamSoftClipping, settings.softClipping);
    SetFromByteOverMax(kParamAnalogSimGain, settings.analogSimGain);
    SetFromByteOverMax(kParamAntiAliasingFilter, settings.antiAliasingFilter);
  }
}

void ReplyHandler::OnIRNamePage(std::span<const uint8_t> m) {
  if (!mState.mConnected) return;
  const auto page = ParseIRNamePage(m);
  if (!page) return; // the classifier promised one
  if (!page->checksumOk) {
    mState.mDamageSeen = true;
    return;
  }
  const int bank = page->page / kIRNamePagesPerBank;
  for (int i = 0; i < kIRNamesPerPage; ++i) {
    const int row = IRNamePosition(page->page, i);
    if (bank * kIRPositionsPerBank + row < kUserIRSlotCount)
      mState.mPedalIRNames[static_cast<size_t>(bank * kIRPositionsPerBank + row)] =
          page->blank[static_cast<size_t>(i)] ? std::string()
                                              : TrimName(page->names[static_cast<size_t>(i)]);
    // The rows show one bank: pages of another (asked for by the list of
    // all user IRs, or by a bank the user has left) only fill the table.
    if (bank != mState.mCurrentIRBank) continue;
    const std::string text = IRNameRowText(*page, i);
    mState.mIRNameRows[static_cast<size_t>(row)] = text;
    mEvents.IRNameRowChanged(row, text);
  }
  if (!IsLastIRNamePageOfBank(page->page)) mSender.SendRequestIRNames(page->page + 1);
}

// An IR dump arrives in chunks. Each goes to the unpacker that fills the
// slot file and to a receiver that checks the dump as a whole: an IR is
// kept (in the cache or in a backup) only when every chunk arrived and the
// transfer checksum is right; otherwise it is asked for again.
void ReplyHandler::FeedDump(std::span<const uint8_t> bytes) {
  mDumpUnpacker.Feed(bytes);
}

void ReplyHandler::OnIRDumpChunk(IncomingKind kind, std::span<const uint8_t> m) {
  SessionState& s = mState;
  if (!s.mConnected) return;
  const auto chunk = ViewIRChunk(m);
  if (!chunk) return; // the classifier promised one
  if (kind == IncomingKind::IRDumpFirst) {
    // Only the IR asked for: a late dump of another IR starts nothing.
    const int number = chunk->irNumber;
    const bool awaited = s.mAwaited == TransferState::Awaited::kIR && number == s.mAwaitedNumber;
    BackupExport* backup = s.Current<BackupExport>();
    if (backup && !(awaited && backup->AsksForIR(number))) return;
    mDumpCheck.Feed(m);
    s.mAwaitTicks = 0;
    s.mDumpIRNumber = number;
    // A backup keeps the chunks as they came; they are unpacked all the
    // same, so that two reads of one IR can be held against each other.
    mDumpUnpacker.Reset(UnpackedLength(chunk->announcedPacked), kDumpCapacity);
    FeedDump(chunk->packed);
    if (backup) {
      OperationContext c = Context();
      backup->OnIRChunk(c, m, true);
      return;
    }
    mEvents.ShowPercent(0.0);
    return;
  }
  if (!mDumpCheck.Active()) return; // no first chunk: nothing to add it to
  mDumpCheck.Feed(m);
  s.mAwaitTicks = 0;
  const bool last = kind == IncomingKind::IRDumpLast;
  FeedDump(chunk->packed);
  if (last) {
    const uint8_t flush = 0;
    mDumpUnpacker.Feed(std::span<const uint8_t>(&flush, 1));
  }
  if (BackupExport* backup = s.Current<BackupExport>()) {
    OperationContext c = Context();
    if (backup->OnIRChunk(c, m, false) && last)
      backup->OnIRComplete(c, DumpIntact() &&
                                  IRReadConfirmed(s.mDumpIRNumber, mDumpUnpacker.Output()));
    return;
  }
  if (!last) {
    if (mDumpUnpacker.Expected() > 0) {
      const double p = static_cast<double>(mDumpUnpacker.Produced()) / mDumpUnpacker.Expected();
      char text[32];
      std::snprintf(text, sizeof text, "%.0f %%", p * 100);
      mEvents.ShowTransferProgress(p, text);
    }
    return;
  }
  const bool awaited =
      s.mAwaited == TransferState::Awaited::kIR && s.mAwaitedNumber == s.mDumpIRNumber;
  if (!DumpIntact() || !IRReadConfirmed(s.mDumpIRNumber, mDumpUnpacker.Output())) {
    mEvents.HideTransferProgress();
    // An IR nobody waits for is dropped: whoever needs it asks again.
    if (awaited && !RequestAgain(s, mSender)) {
      s.mAwaited = TransferState::Awaited::kNone;
      s.mRetries = 0;
      mEvents.ShowMessage(kDamagedIRMessage);
    }
    return;
  }
  if (awaited) {
    s.mAwaited = TransferState::Awaited::kNone;
    s.mRetries = 0;
  }
  mCache.StoreIRDump(s.mDumpIRNumber, mDumpUnpacker.Output());
  mEvents.ShowCabinetResponse(ParamInt(kParamIR));
  if (s.mUserIR8Number != s.mDumpIRNumber && ParamInt(kParamUserIR8Mode) != 0 &&
      !mCache.UserIRSlotExists(s.mUserIR8Number)) {
    mSender.SendRequestIR(s.mUserIR8Number);
  }
  mEvents.ShowTransferProgress(1.0, "100 %");
  mEvents.HideTransferProgress();
}

// Checked on every whole dump, so that damage anywhere on the link makes
// the reads that follow more careful.
bool ReplyHandler::DumpIntact() {
  const bool intact =
      mDumpCheck.ChecksumOk() && mDumpCheck.PackedReceived() == mDumpCheck.AnnouncedPacked();
  if (!intact) mState.mDamageSeen = true;
  return intact;
}

// The transfer checksum is a plain sum, so two errors in one dump can
// cancel out. On a link known to be healthy that is improbable enough; once
// it has damaged anything, an IR counts only when it equals the copy the
// cache already holds, or when two reads of it agree. A healthy link never
// sees the second request.
bool ReplyHandler::IRReadConfirmed(int number, std::span<const uint8_t> block) {
  SessionState& s = mState;
  if (!s.mDamageSeen) return true;
  auto earlier = s.mUnconfirmedIRs.find(number);
  const bool agrees =
      earlier != s.mUnconfirmedIRs.end() &&
      std::equal(block.begin(), block.end(), earlier->second.begin(), earlier->second.end());
  if (agrees || mCache.HoldsIR(number, block)) {
    if (earlier != s.mUnconfirmedIRs.end()) s.mUnconfirmedIRs.erase(earlier);
    return true;
  }
  s.mUnconfirmedIRs[number].assign(block.begin(), block.end());
  return false;
}

void ReplyHandler::OnParameterReport(int number, int value) {
  if (number == kReportNumberFilterSwitch) {
    mEvents.FilterSwitchReported(value > 0);
    return;
  }
  mState.mSendSuppressed = true;
  SetFromByte(number, value);
  mState.mSendSuppressed = false;
}

void ReplyHandler::OnShortMessage(IncomingKind kind) {
  SessionState& s = mState;
  switch (kind) {
  case IncomingKind::Finished:
    s.mFinishedPending = true;
    break;
  case IncomingKind::ParameterAccepted:
    if (s.mIRSelectStep == kParamUserIR7PresetMSB) {
      s.mIRSelectStep = kParamUserIR7Preset;
      const double v = (s.mUserIR7Number & 0x7F) / 127.0;
      mPlug.SetParameterValue(kParamUserIR7Preset, v);
      mPlug.QueueUIParameterUpdate(kParamUserIR7Preset, v, true);
    } else if (s.mIRSelectStep == kParamUserIR8PresetMSB) {
      s.mIRSelectStep = kParamUserIR8Preset;
      const double v = (s.mUserIR8Number & 0x7F) / 127.0;
      mPlug.SetParameterValue(kParamUserIR8Preset, v);
      mPlug.QueueUIParameterUpdate(kParamUserIR8Preset, v, true);
    }
    break;
  case IncomingKind::IRStored:
    UserIRUpload::OnStored(s);
    mEvents.IRStored();
    break;
  case IncomingKind::Error:
    UserIRUpload::Fail(s, "ERROR!");
    mEvents.ErrorReported();
    break;
  case IncomingKind::ReadyForIRData:
    UserIRUpload::OnReady(s);
    break;
  case IncomingKind::WriteAcknowledged:
  case IncomingKind::WriteAcknowledgedMore:
    // Outside an import these belong to a factory upgrade that has no
    // messages to send: ignored, so a stray one cannot erase presets.
    if (s.Importing()) {
      OperationContext c = Context();
      s.Current<BackupRestore>()->OnAcknowledged(c, kind == IncomingKind::WriteAcknowledgedMore);
    }
    break;
  case IncomingKind::WriteFailed:
    if (s.Importing()) {
      OperationContext c = Context();
      s.Current<BackupRestore>()->OnWriteFailed(c);
    }
    break;
  case IncomingKind::LoaderReady:
  case IncomingKind::UpdateComplete:
  case IncomingKind::UpdateFailed: {
    OperationContext c = Context();
    if (kind == IncomingKind::LoaderReady) FirmwareUpdate::OnLoaderReady(c);
    if (kind == IncomingKind::UpdateComplete) FirmwareUpdate::OnUpdateComplete(c);
    if (kind == IncomingKind::UpdateFailed) FirmwareUpdate::OnUpdateFailed(c);
    break;
  }
  default:
    break;
  }
}

} // namespace zorel
