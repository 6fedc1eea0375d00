#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "protocol/codec/FirmwareTransfer.h"

namespace zorel {

class ZorelControl;

// The pages over the main panel: the firmware page and the update it
// runs, the global settings and, from them, the MIDI CC and the
// program-change map pages. Opening a settings page asks the pedal for
// its block; closing the MIDI pages sends the block back.
class EditorPages {
public:
  explicit EditorPages(ZorelControl& editor) : mEditor(editor) {}

  void OpenFirmwarePage();
  void CloseFirmwarePage();
  // Asks for the image file and loads it; true when the update started
  // (or waits for the snapshot that goes first).
  bool ChooseFirmwareFile();
  // Checks the last chosen image, asks, takes the snapshot and starts the
  // update.
  void LoadFirmware();
  // How far the firmware update has got (0..1), or -1 when none runs; for
  // front ends that show progress without a surface.
  double FirmwareProgress() const;
  void OpenGlobalSettings();
  void CloseGlobalSettings();
  void OpenMidiCCPage();
  void CloseMidiCCPage();
  void OpenProgramMapPage();
  void CloseProgramMapPage();

private:
  // The device tick sends the chunks; the pedal's answer ends the page.
  friend class ZorelControl;
  void SendFirmwareChunk();
  void EndFirmwarePage();
  void ShowFirmwarePage(bool shown);
  // Shows (true) and hides (false) groups of the surface in one request.
  void ShowGroups(std::vector<std::pair<const char*, bool>> shown);

  ZorelControl& mEditor;
  std::unique_ptr<FirmwareTransferSender> mFirmwareSender;
  std::vector<uint8_t> mFirmwareImage;
  std::string mLastFirmwarePath;
};

} // namespace zorel
