// The editor's file work that the parts share: the import of a checked
// backup, WAV files turned into user IRs and their upload, the start-up
// content, the File menu's commands and the manual. The formats live in
// library/; this file applies them to the editor's parameters, names and
// transfers.
#include <cstdio>
#include <memory>
#include <string>

#include "editor/ZorelControl.h"
#include "formats/NameText.h"
#include "library/BulkFile.h"
#include "library/FactoryContent.h"
#include "library/FileReader.h"
#include "library/IRUpload.h"
#include "library/LibraryPaths.h"
#include "library/ModalServices.h"
#include "library/PresetFileLoad.h"
#include "library/SlotCache.h"
#include "protocol/codec/Frame.h"
#include "protocol/codec/ParamIds.h"
#include "protocol/codec/PresetPayload.h"
#include "protocol/codec/Restore.h"
#include "resources/ResourceBundle.h"

namespace zorel {

namespace {

lib::ResourceLookup BundleLookup() {
  return [](int id) { return zorel::FindResource(id); };
}

} // namespace

// ---- Export and import of the whole pedal ---------------------------------

bool WriteExportFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  return lib::WriteBulkFile(path, bytes);
}

void ZorelControl::ArmImport(std::vector<uint8_t> bytes, const std::vector<int>& irNumbers) {
  SessionState& s = mState;
  BackupRestore restore;
  // What the pedal's checksum list must say afterwards: the presets the
  // import writes, and what the cache knows of the others.
  for (int k = 0; k < kPresetSlotCount; ++k) {
    // A slot the library does not hold, or no longer trusts, is taken as
    // the all-zero preset an absent file stands for.
    const auto payload = mLibrary->Slots().ReadPresetSlot(k);
    std::vector<uint8_t> held(kBlockDataSize, 0);
    if (payload) std::copy(payload->begin(), payload->end(), held.begin());
    restore.mExpected[static_cast<size_t>(k)] = BlockChecksum(held);
  }
  s.mTransferBuffer = std::move(bytes);
  // Counted the way the import indexes them: one message per F7.
  const auto messages = SplitStoredMessages(s.mTransferBuffer);
  restore.mCount = static_cast<int>(messages.size());
  for (const auto& m : messages) {
    const auto dump = ViewPresetBlock(m);
    if (!dump || dump->command != kCmdPresetDump) continue;
    restore.mExpected[static_cast<size_t>(dump->slot)] = BlockChecksum(dump->payload);
  }
  // The IRs it writes are no longer known to the cache, however it ends.
  for (int number : irNumbers) mLibrary->Slots().ForgetIRSlot(number);
  s.mImportResult.Start();
  s.mOperation = std::move(restore);
  ShowTransferProgress(0.0, "0 %");
}

// The pedal refused the user IR going up, or went: a preset file's load
// ends without storing its preset, and no later "stored" of another upload
// takes it up again; a WAV import ends failed. (A batch judges its own.)
void ZorelControl::AbandonSingleUploads(const std::string& why) {
  SessionState& s = mState;
  const bool load = s.mLoadPresetResult.Running(), wav = s.mIRImportResult.Running();
  if (!load && !wav) return;
  if (load) s.mLoadPresetResult.Fail(why);
  if (wav) s.mIRImportResult.Fail(why);
  s.mIR7Pending = s.mIR8Pending = false;
  if (!mIRBatch) {
    UserIRUpload::Abandon(s, why);
    HideTransferProgress();
  }
}

// The pedal stored an uploaded IR: continue with the preset file's second IR,
// or send the loaded preset once all of its IRs are there.
void ZorelControl::OnIRStored() {
  SessionState& s = mState;
  if (mIRBatch && mIRBatch->upload == IRBatchRun::Upload::kSending) {
    mIRBatch->upload = IRBatchRun::Upload::kStored;
    return;
  }
  if (s.mIR7Pending) {
    s.mIR7Pending = false;
    if (s.mIR8Pending) {
      const int number = ParamInt(kParamUserIR8PresetMSB) * 128 + ParamInt(kParamUserIR8Preset);
      if (auto second = lib::ReadSecondFileIR(s.mLastPresetFilePath, mLibrary->Slots(), number)) {
        s.mUploadIRNumber = number;
        StartIRUpload(second->number, second->block);
        return;
      }
      s.mIR8Pending = false;
    }
    ShowCabinetResponse(ParamInt(kParamIR));
    SendStoredPreset(Overwrite::kLoadPresetFile);
  } else if (s.mIR8Pending) {
    s.mIR8Pending = false;
    ShowCabinetResponse(ParamInt(kParamIR));
    SendStoredPreset(Overwrite::kLoadPresetFile);
  } else {
    ShowCabinetResponse(ParamInt(kParamIR));
    if (s.mIRImportResult.Running()) s.mIRImportResult.Succeed("");
  }
}

// ---- WAV files into user IRs ------------------------------------------------

bool ZorelControl::ImportWavForIR7() {
  return ImportWavFor(true);
}
bool ZorelControl::ImportWavForIR8() {
  return ImportWavFor(false);
}

bool ZorelControl::ImportWavFor(bool ir7) {
  std::lock_guard<iplug::EditorLock> lock(mEditorLock);
  SessionState& s = mState;
  if (mModal == nullptr) return false;
  s.mIR7PageActive = ir7;
  s.mIR8PageActive = !ir7;
  // Each preset owns user IR slot N for IR 7 and 128 + N for IR 8.
  const int number = s.mCurrentPresetSlot + (ir7 ? 0 : 128);
  return ImportWavInto(number, [this, ir7, number](const lib::PreparedIRUpload& upload) {
    SessionState& st = mState;
    // Only a file that was read and accepted moves the preset's IR to the
    // user slot: a refused or cancelled import leaves the pedal as it was.
    (ir7 ? st.mUserIR7Number : st.mUserIR8Number) = number;
    st.mIRSelectStep = ir7 ? kParamUserIR7PresetMSB : kParamUserIR8PresetMSB;
    st.mWavImportBusy = true;
    SetAndQueue(ir7 ? kParamUserIR7PresetMSB : kParamUserIR8PresetMSB,
                ((number >> 7) & 0x7F) / 127.0);
    st.mWavImportBusy = false;
    StartIRUpload(upload.number, upload.block);
    const std::string name = upload.name;
    (ir7 ? st.mCurrentIR7Name : st.mCurrentIR8Name) = name;
    (ir7 ? st.mIR7DisplayName : st.mIR8DisplayName) = name;
    const ETag tag = ir7 ? kTagIR7Name : kTagIR8Name;
    mSurface.Post([tag, name](IControlSurface& c) { c.SetTagText(tag, name); });
  });
}

bool ZorelControl::ImportWavInto(int number,
                                 std::function<void(const lib::PreparedIRUpload&)> then) {
  SessionState& s = mState;
  // One upload at a time: a second would restart the stream of the batch.
  if (mIRBatch) {
    ShowMessage(kIRBatchBusyMessage);
    return false;
  }
  s.mWavImportBusy = true;
  s.mUploadIRNumber = number;
  auto decoded = std::make_shared<lib::DecodedWav>(
      lib::DecodeWavForImport(*mModal, mLastWavFilePath, mLibrary->Slots()));
  s.mWavImportBusy = false;
  if (decoded->outcome != lib::WavImportOutcome::kPrepared) return false;
  // The pedal's slot is overwritten: the user says so first, knowing what
  // goes and what comes, and what the slot held goes into a snapshot.
  const std::string newName = lib::TrimName(decoded->name);
  const std::string fileName = lib::FileNamePart(decoded->path);
  const std::string warning = NameWarning(lib::WavImportBaseName(decoded->path));
  std::string question;
  if (s.mConnected) {
    mLibrary->ReadUserIRName(number);
    const std::string oldName = NameFieldText(mLibrary->UserIRName(number));
    const bool named = oldName.find_first_not_of(' ') != std::string::npos;
    question = "This will overwrite user IR " + std::to_string(number + 1) +
               (named ? " \"" + oldName + "\"" : std::string()) + " on the pedal with \"" +
               newName + "\" from " + fileName +
               ". What the slot holds now is kept in a snapshot first.";
  }
  if (!warning.empty()) question += (question.empty() ? "" : "\n") + warning;
  if (!question.empty() && !Confirm(question + "\nAre you sure to continue?")) return false;
  auto finish = [this, number, decoded, then] {
    // Connected, the import ends when the pedal says "stored" or refuses.
    if (mState.mConnected)
      mState.mIRImportResult.Start();
    else
      mState.mIRImportResult.Succeed("");
    then(WriteDecodedIR(*decoded, number));
  };
  if (!s.mConnected) {
    finish();
    return true;
  }
  return GuardOverwrite(Overwrite::kImportIR, number, finish);
}

lib::PreparedIRUpload ZorelControl::WriteDecodedIR(const lib::DecodedWav& decoded, int number) {
  // The working buffer may have shown another IR while the snapshot was
  // read: the decoded samples go back in before the block is built.
  mLibrary->Tables().mIRBuffer = decoded.samples;
  const lib::PreparedIRUpload upload =
      lib::PrepareIRUpload(mLibrary->Slots(), decoded.name, number);
  const std::string name = upload.name;
  mLibrary->Tables().mUserIRNames[static_cast<size_t>(number)] = name;
  // The list row now names what the cache holds, so the selection that
  // follows does not take the pedal's older IR for a stale cache. Only the
  // rows of the bank shown stand for these numbers.
  if (number / kIRNameRows == mState.mCurrentIRBank) {
    const int row = number % kIRNameRows;
    mState.mIRNameRows[static_cast<size_t>(row)] = name;
    mSurface.Post([row, name](IControlSurface& c) { c.SetIRNameRowText(row, name); });
  }
  return upload;
}

bool ZorelControl::ImportWavIntoListSlot(int number) {
  if (mModal == nullptr || number < 0 || number >= 256) return false;
  return ImportWavInto(number, [this](const lib::PreparedIRUpload& upload) {
    StartIRUpload(upload.number, upload.block);
  });
}

// Packs the block and hands it to the device tick; restarts a running one.
void ZorelControl::StartIRUpload(int number, std::span<const uint8_t> block) {
  if (block.size() != kIRBlockSize) return;
  // Without a pedal the slot file is written and nothing is sent.
  SessionState& s = mState;
  s.mIRUpload.emplace(number, std::span<const uint8_t, kIRBlockSize>(block.data(), kIRBlockSize),
                      s.mConnected);
  if (s.mConnected) s.mIRUploadResult.Start();
  // What the pedal reported for the slot is no longer what it holds.
  if (number >= 0 && number < kUserIRSlotCount)
    s.mPedalIRNames[static_cast<size_t>(number)].reset();
}

double ZorelControl::IRUploadProgress() const {
  return mState.mIRUpload ? mState.mIRUpload->Progress() : -1.0;
}

// The first chunk waits for the pedal's "ready", the middle ones go one per
// tick, the last one waits for "stored".
void ZorelControl::SendIRUploadChunk() {
  SessionState& s = mState;
  if (!s.mIRUpload || s.mIRUpload->mStream.Done()) {
    s.mIRUpload.reset();
    return;
  }
  UserIRUpload& upload = *s.mIRUpload;
  upload.SendChunk(mSender);
  double p = upload.Progress();
  const bool done = upload.mStream.Done();
  if (done) s.mIRUpload.reset();
  // A batch shows its progress over all of its files, and ends it itself.
  if (mIRBatch) {
    p = IRBatchProgress();
  } else if (done) {
    ShowTransferProgress(0.0, "0 %");
    HideTransferProgress();
    return;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%d %%", static_cast<int>(p * 100));
  ShowTransferProgress(p, text);
}

// ---- Start-up content and the manual ---------------------------------------

void ZorelControl::InstallLibraryContent() {
  std::lock_guard<iplug::EditorLock> lock(mEditorLock);
  lib::SlotCache& slots = mLibrary->Slots();
  lib::InstallFactoryIRs(mLibrary->Root(), BundleLookup());
  for (int i = 0; i < lib::kFactoryIRCount; ++i) {
    if (slots.FactoryIRSlotExists(i)) slots.ReadFactoryIRName(i);
  }
  // A library that holds every preset leaves the read nothing to do.
  if (mLibrary->ScanPresetFolder() >= 128 && mState.BulkLoading()) {
    mState.EndOperation();
    mState.mBulkReadResult.Succeed("");
  }
  mLibrary->RefreshPresetList();
  for (int n = 0; n < lib::kUserIRNameCount; ++n) slots.ReadUserIRName(n);
}

bool ZorelControl::OnManualRequested() {
  std::lock_guard<iplug::EditorLock> lock(mEditorLock);
  if (!lib::OpenManual(mLibrary->Root(), BundleLookup(), {})) {
    ShowMessage("The manual could not be opened.");
    return false;
  }
  return true;
}

bool ZorelControl::OnMenuCommand(int command) {
  std::lock_guard<iplug::EditorLock> lock(mEditorLock);
  switch (command) {
  case 1:
    mPages.OpenFirmwarePage();
    return true;
  case 2:
    mPages.OpenGlobalSettings();
    return true;
  case 3:
    mLibrary->ClearCache();
    mLibrary->ScanPresetFolder();
    mLibrary->RefreshPresetList();
    ShowMessage(lib::kMsgFinished);
    return true;
  case 5:
    return mFiles.ImportBulkFile();
  case 6:
    return mFiles.StartExport();
  default:
    return false;
  }
}

} // namespace zorel
