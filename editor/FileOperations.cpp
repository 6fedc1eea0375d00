// The file operations of the File menu: the backup of the whole pedal
// (export and import) and the preset files (save and load). The formats
// live in library/; this file applies them to the editor. Everything here
// runs on the user-interface thread under the editor lock.
#include "editor/FileOperations.h"

#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "editor/ZorelControl.h"
#include "library/BulkFile.h"
#include "library/FileReader.h"
#include "library/IRUpload.h"
#include "library/ModalServices.h"
#include "library/PresetFile.h"
#include "library/PresetFileLoad.h"
#include "library/SlotCache.h"
#include "protocol/codec/BulkCheck.h"
#include "protocol/codec/ParamIds.h"

namespace zorel {

bool FileOperations::StartExport() {
  std::lock_guard<iplug::EditorLock> lock(mEditor.mEditorLock);
  if (mEditor.mModal == nullptr) return false;
  SessionState& s = mEditor.mState;
  // A backup taken while the connection is still reading the pedal would
  // mix that traffic's answers with its own.
  if (!s.mConnected || s.BulkLoading() || s.Importing() || s.Exporting() || s.AwaitingReply() ||
      mEditor.mIRBatch) {
    mEditor.ShowMessage(
        "The pedal is busy. Please wait until it is connected and idle, then try again.");
    return false;
  }
  if (!lib::ChooseExportFile(*mEditor.mModal, s.mLastBulkFilePath, mEditor.mLibrary->Root()))
    return false;
  s.mOperation = BackupExport{};
  s.mExportResult.Start();
  // An answer still on its way to an earlier request (the current preset
  // after connecting) is not the backup's: only the export's own requests
  // are awaited from here on.
  s.mAwaited = TransferState::Awaited::kNone;
  s.mTransferBuffer.clear();
  return true;
}

bool FileOperations::ImportBulkFile() {
  std::lock_guard<iplug::EditorLock> lock(mEditor.mEditorLock);
  if (mEditor.mModal == nullptr) return false;
  SessionState& s = mEditor.mState;
  lib::BulkImport import = lib::ImportBulkFile(*mEditor.mModal, s.mLastBulkFilePath);
  if (!import.ready) {
    if (import.error != lib::FileError::kNone)
      mEditor.ShowMessage(
          lib::FileErrorMessage(import.error, s.mLastBulkFilePath, import.systemError, "a backup"));
    return false;
  }
  return ImportBulkBytes(std::move(import.bytes));
}

bool FileOperations::ImportBulkBytes(std::vector<uint8_t> image) {
  std::lock_guard<iplug::EditorLock> lock(mEditor.mEditorLock);
  // Nothing goes to the pedal, and the cache stays as it is, unless the file
  // is a whole backup whose every preset and IR matches its own checksum.
  const BulkCheckResult check = CheckBulkImage(image, mEditor.ParamInt(kParamPatchOffset));
  if (!check.Ok()) {
    mEditor.ShowMessage(check.userMessage);
    return false;
  }
  auto bytes = std::make_shared<std::vector<uint8_t>>(std::move(image));
  auto irNumbers = check.irNumbers;
  return mEditor.GuardOverwrite(Overwrite::kImport, -1, [this, bytes, irNumbers] {
    mEditor.ArmImport(std::move(*bytes), irNumbers);
  });
}

bool FileOperations::SavePresetFile() {
  std::lock_guard<iplug::EditorLock> lock(mEditor.mEditorLock);
  if (mEditor.mModal == nullptr) return false;
  SessionState& s = mEditor.mState;
  const auto path =
      lib::ChoosePresetFileToSave(*mEditor.mModal, s.mLastPresetFilePath, s.mPresetName);
  if (!path) return false;
  lib::PresetFileInput input;
  for (int i = 0; i < kNumPresetParams; ++i)
    input.liveValues[static_cast<size_t>(i)] = s.mLiveValues[static_cast<size_t>(i)];
  input.ir7NameText = s.mIR7DisplayName;
  input.ir8NameText = s.mIR8DisplayName;
  const lib::PresetFileWriteResult result =
      lib::WritePresetFile(*path, input, mEditor.mLibrary->Slots());
  if (!result.written) {
    mEditor.ShowMessage("The preset file could not be written.");
    return false;
  }
  s.mPresetName = result.name;
  s.mPresetModified = false;
  const std::string name = result.name;
  mEditor.mSurface.Post([name](IControlSurface& c) { c.SetTagText(kTagPresetName, name); });
  return true;
}

bool FileOperations::LoadPresetFile() {
  std::lock_guard<iplug::EditorLock> lock(mEditor.mEditorLock);
  if (mEditor.mModal == nullptr) return false;
  SessionState& s = mEditor.mState;
  const auto path = lib::ChoosePresetFileToLoad(*mEditor.mModal, s.mLastPresetFilePath);
  if (!path) return false;
  const lib::PresetLoadContext context{s.mPresetModified, s.mLiveValues[kParamUserIR7Mode],
                                       s.mLiveValues[kParamUserIR8Mode], s.mCurrentPresetSlot};
  s.mTrackEdits = false;
  const lib::LoadedPresetFile load = lib::ReadPresetFile(*path, context, *mEditor.mModal);
  switch (load.outcome) {
  case lib::PresetLoadOutcome::kIgnored:
    mEditor.ShowMessage("The preset file could not be read.");
    s.mTrackEdits = true;
    return false;
  case lib::PresetLoadOutcome::kUnknownFormat:
    s.mPendingMessage = load.pendingMessage;
    s.mHasPendingMessage = true;
    s.mTrackEdits = true;
    return false;
  case lib::PresetLoadOutcome::kDamaged:
    mEditor.ShowMessage(load.pendingMessage);
    s.mTrackEdits = true;
    return false;
  case lib::PresetLoadOutcome::kUnsupportedVersion:
  case lib::PresetLoadOutcome::kCancelled:
    return false;
  case lib::PresetLoadOutcome::kLoaded:
    break;
  }
  s.mLoadPresetResult.Start();
  // Nothing reaches the pedal without a connection, so nothing needs a
  // snapshot then; with one, the preset slot and its two user IR slots are
  // kept first.
  if (!s.mConnected) {
    ApplyLoadedPresetFile(load);
    // Nothing goes to a pedal: no later "stored" may send this preset.
    s.mIR7Pending = s.mIR8Pending = false;
    if (s.mLoadPresetResult.Running()) s.mLoadPresetResult.Succeed("");
    return true;
  }
  auto shared = std::make_shared<lib::LoadedPresetFile>(std::move(load));
  if (!mEditor.GuardOverwrite(Overwrite::kLoadPresetFile, s.mCurrentPresetSlot,
                              [this, shared] { ApplyLoadedPresetFile(*shared); })) {
    s.mTrackEdits = true;
    s.mLoadPresetResult = {};
    return false;
  }
  return true;
}

void FileOperations::ApplyLoadedPresetFile(const lib::LoadedPresetFile& load) {
  SessionState& s = mEditor.mState;
  // The loaded preset is one step: undo puts the values before it back.
  mEditor.mEdits.BeginWholePresetStep();
  for (int i = 0; i < kNumPresetParams; ++i) {
    s.mSendSuppressed = true;
    const int byte = load.values[static_cast<size_t>(i)];
    s.mLiveValues[static_cast<size_t>(i)] = byte;
    const iplug::IParam* p = mEditor.ParamAt(i);
    const double n = (byte - p->Min()) / (p->Max() - p->Min());
    mEditor.SetParameterValue(i, n);
    mEditor.QueueUIParameterUpdate(i, n, true);
    s.mSendSuppressed = false;
  }
  s.mTrackEdits = true;
  s.mPresetModified = true;
  s.mPresetName = load.name;
  mEditor.mEdits.EndStep();
  if (load.ir7Name) s.mCurrentIR7Name = s.mIR7DisplayName = *load.ir7Name;
  if (load.ir8Name) s.mCurrentIR8Name = s.mIR8DisplayName = *load.ir8Name;
  {
    const std::string name = s.mPresetName, ir7 = s.mIR7DisplayName, ir8 = s.mIR8DisplayName;
    const bool has7 = load.ir7Name.has_value(), has8 = load.ir8Name.has_value();
    mEditor.mSurface.Post([name, ir7, ir8, has7, has8](IControlSurface& c) {
      c.SetTagTextColor(kTagPresetDisplay, color::kDisplayModified);
      c.SetTagText(kTagPresetName, name);
      if (has7) c.SetTagText(kTagIR7Name, ir7);
      if (has8) c.SetTagText(kTagIR8Name, ir8);
    });
  }
  if (load.sendPresetNow) {
    if (s.mConnected) mEditor.SendStoredPreset(Overwrite::kLoadPresetFile);
    if (s.mLoadPresetResult.Running()) s.mLoadPresetResult.Succeed("");
    return;
  }
  if (!load.firstBlock) {
    if (s.mLoadPresetResult.Running()) s.mLoadPresetResult.Succeed("");
    return;
  }
  s.mIR7Pending = load.ir7Pending;
  s.mIR8Pending = load.ir8Pending;
  s.mUploadIRNumber = load.firstUploadNumber;
  const lib::PreparedIRUpload upload =
      lib::PrepareFileIRUpload(mEditor.mLibrary->Slots(), *load.firstBlock, load.firstUploadNumber);
  mEditor.StartIRUpload(upload.number, upload.block);
}

} // namespace zorel
