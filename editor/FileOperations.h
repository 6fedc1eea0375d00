#pragma once

#include <cstdint>
#include <vector>

namespace zorel {

class ZorelControl;

namespace lib {
struct LoadedPresetFile;
}

// The file operations of the File menu: the backup of the whole pedal and
// the preset files. Each asks for its file; false when nothing was started
// (no file chosen, a file refused with a message, the pedal busy, or the
// user stopped it).
class FileOperations {
public:
  explicit FileOperations(ZorelControl& editor) : mEditor(editor) {}

  bool StartExport();
  bool ImportBulkFile();
  // The import of a bulk image already in memory (presets and user IRs as
  // a backup holds them): checked, a snapshot of the whole pedal, then
  // sent and verified as the file's import is.
  bool ImportBulkBytes(std::vector<uint8_t> image);
  bool SavePresetFile();
  bool LoadPresetFile();

private:
  // The values, names and IRs of a preset file that was read and accepted.
  void ApplyLoadedPresetFile(const lib::LoadedPresetFile& load);

  ZorelControl& mEditor;
};

} // namespace zorel
