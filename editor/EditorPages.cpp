// The pages over the main panel: the firmware page with the update it
// runs, and the global-settings page with its MIDI CC and program-change
// map pages. Everything here runs on the user-interface thread under the
// editor lock.
#include "editor/EditorPages.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "editor/ZorelControl.h"
#include "library/FileReader.h"
#include "library/ModalServices.h"
#include "library/Sha256.h"
#include "protocol/Requests.h"
#include "protocol/codec/EditorMessages.h"
#include "protocol/codec/FirmwareImageCheck.h"
#include "protocol/codec/ParamIds.h"

namespace zorel {

namespace {

constexpr size_t kMaxFirmwareFileSize = 65536;

} // namespace

// ---- Firmware page ---------------------------------------------------------

void EditorPages::OpenFirmwarePage() {
  ShowFirmwarePage(true);
}

void EditorPages::CloseFirmwarePage() {
  ShowFirmwarePage(false);
}

// While the page shows, no identity polling and no connection work go on
// behind it.
void EditorPages::ShowFirmwarePage(bool shown) {
  std::lock_guard<iplug::EditorLock> lock(mEditor.mEditorLock);
  mEditor.mState.mConnected = shown;
  mEditor.mState.mConnectWanted = !shown;
  mEditor.mSurface.Post([shown](IControlSurface& c) {
    c.SetGroupHidden(group::kFirmwareBackground, !shown);
    c.SetGroupHidden(group::kFirmwareUpdate, !shown);
    if (shown) c.SetGroupDisabled(group::kFirmwareUpdate, false);
    c.SetGroupDisabled(group::kMain, shown);
  });
}

void EditorPages::EndFirmwarePage() {
  mEditor.mSurface.Post([](IControlSurface& c) {
    c.SetGroupHidden(group::kFirmwareProgress, true);
    c.SetGroupHidden(group::kFirmwareBackground, true);
    c.SetGroupHidden(group::kFirmwareUpdate, true);
    c.SetGroupDisabled(group::kMain, false);
    for (const char* g : group::kPedalKnobGroups) c.SetGroupDisabled(g, true);
  });
}

bool EditorPages::ChooseFirmwareFile() {
  std::lock_guard<iplug::EditorLock> lock(mEditor.mEditorLock);
  if (mEditor.mModal == nullptr) return false;
  std::string name = mLastFirmwarePath, folder;
  mEditor.mModal->ChooseFileDialog(name, folder, FileAction::kOpen, "bin");
  if (name.empty()) return false;
  mLastFirmwarePath = name;
  LoadFirmware();
  // A snapshot that still reads from the pedal starts the update after it.
  const bool started = mFirmwareSender != nullptr || mEditor.mSnapshotPrep != nullptr;
  if (started) mEditor.mState.mFirmwareResult.Start();
  return started;
}

void EditorPages::LoadFirmware() {
  std::lock_guard<iplug::EditorLock> lock(mEditor.mEditorLock);
  mFirmwareSender.reset();
  // Read with room to spare: an image that is too large gets the check's
  // own message rather than a reading error.
  lib::WholeFile file = lib::LoadWholeFile(mLastFirmwarePath, 4 * kMaxFirmwareFileSize);
  if (!file.Ok()) {
    mEditor.ShowMessage(
        lib::FileErrorMessage(file.error, mLastFirmwarePath, file.systemError, "a firmware image"));
    return;
  }
  // The image format is the maker's; a file that is recognisably something
  // else (audio, a preset, a backup, text) is refused before anything is sent.
  const FirmwareImageCheck check = CheckFirmwareImage(file.bytes);
  if (!check.ok) {
    mEditor.ShowMessage(check.userMessage);
    return;
  }
  // The user sees which file is about to be flashed: name, size, hash.
  if (!mEditor.Confirm(FirmwareConfirmationText(mLastFirmwarePath, file.bytes.size(),
                                                ShortContentHash(file.bytes))))
    return;
  auto image = std::make_shared<std::vector<uint8_t>>(std::move(file.bytes));
  if (!FirmwareTransferSender(*image).Valid()) {
    mEditor.ShowMessage("This is not a firmware image for the Zorel.");
    return;
  }
  mEditor.GuardOverwrite(Overwrite::kFirmware, -1, [this, image] {
    mFirmwareImage = std::move(*image);
    mFirmwareSender = std::make_unique<FirmwareTransferSender>(mFirmwareImage);
    mEditor.mSender.SendRaw(BuildLoaderStart());
  });
}

double EditorPages::FirmwareProgress() const {
  if (!mEditor.mState.FirmwareActive() || !mFirmwareSender || mFirmwareSender->Total() == 0)
    return -1.0;
  return static_cast<double>(mFirmwareSender->Position()) / mFirmwareSender->Total();
}

// One chunk per tick once the loader is ready; the loader's checksum check
// decides whether the image took.
void EditorPages::SendFirmwareChunk() {
  SessionState& s = mEditor.mState;
  if (!mFirmwareSender) {
    if (s.FirmwareActive()) s.EndOperation();
    return;
  }
  const std::vector<uint8_t> chunk = mFirmwareSender->NextChunk();
  if (!chunk.empty()) mEditor.mSender.SendRaw(chunk);
  const double total = static_cast<double>(mFirmwareSender->Total());
  const double p = total > 0 ? mFirmwareSender->Position() / total : 1.0;
  if (!mFirmwareSender->Done()) {
    char text[32];
    std::snprintf(text, sizeof text, "%d %%", static_cast<int>(p * 100));
    const std::string shown = text;
    mEditor.mSurface.Post([p, shown](IControlSurface& c) {
      c.SetTagValue(kTagFirmwareProgressKnob, p);
      c.SetTagText(kTagFirmwareProgressText, shown);
    });
    return;
  }
  if (s.FirmwareActive()) s.EndOperation();
  mFirmwareSender.reset();
  mEditor.mSurface.Post(
      [](IControlSurface& c) { c.SetTagText(kTagFirmwareProgressText, "100 %"); });
  mEditor.ShowMessage(lib::kMsgFirmwareFinished);
  EndFirmwarePage();
}

// ---- Global settings --------------------------------------------------------

void EditorPages::OpenGlobalSettings() {
  std::lock_guard<iplug::EditorLock> lock(mEditor.mEditorLock);
  mEditor.mState.mConnectWanted = false;
  mEditor.mSurface.Post(
      [](IControlSurface& c) { c.SetGroupHidden(group::kGlobalSettings, false); });
  mEditor.mSender.SendRequestSettings(0);
}

void EditorPages::CloseGlobalSettings() {
  std::lock_guard<iplug::EditorLock> lock(mEditor.mEditorLock);
  mEditor.mState.mConnectWanted = true;
  mEditor.mSurface.Post([](IControlSurface& c) { c.SetGroupHidden(group::kGlobalSettings, true); });
  mEditor.mLibrary->ScanPresetFolder();
}

void EditorPages::OpenMidiCCPage() {
  std::lock_guard<iplug::EditorLock> lock(mEditor.mEditorLock);
  ShowGroups({{group::kMidiCC, true}, {group::kGlobalSettings, false}});
  mEditor.mSender.SendRequestSettings(1);
}

void EditorPages::CloseMidiCCPage() {
  std::lock_guard<iplug::EditorLock> lock(mEditor.mEditorLock);
  ShowGroups({{group::kMidiCC, false}, {group::kGlobalSettings, true}});
  mEditor.mSender.SendSettingsBlock(1);
}

void EditorPages::OpenProgramMapPage() {
  std::lock_guard<iplug::EditorLock> lock(mEditor.mEditorLock);
  const bool oneBased = mEditor.ParamInt(kParamPatchOffset) != 0;
  ShowGroups({{group::kMidiProgram, true},
              {oneBased ? group::kMidiProgramOffset1 : group::kMidiProgramOffset0, true},
              {group::kGlobalSettings, false}});
  mEditor.mSender.SendRequestSettings(2);
}

void EditorPages::CloseProgramMapPage() {
  std::lock_guard<iplug::EditorLock> lock(mEditor.mEditorLock);
  ShowGroups({{group::kMidiProgram, false},
              {group::kMidiProgramOffset0, false},
              {group::kMidiProgramOffset1, false},
              {group::kGlobalSettings, true}});
  mEditor.mSender.SendSettingsBlock(2);
}

void EditorPages::ShowGroups(std::vector<std::pair<const char*, bool>> shown) {
  mEditor.mSurface.Post([shown = std::move(shown)](IControlSurface& c) {
    for (const auto& [name, visible] : shown) c.SetGroupHidden(name, !visible);
  });
}

} // namespace zorel
