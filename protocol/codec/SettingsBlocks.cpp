/*
 * Builds and reads settings-block messages, one command with a type byte selecting the layout.
 * Each writable type has a data builder that fills a zeroed BlockData, plus a message builder that
 * wraps that data through BuildSettingsBlock. Parsers copy raw bytes out of the data span that
 * ViewSettingsBlock yields; ParseIdentity takes the whole BlockView because the identity version
 * sits outside the data. Global settings go through the kGlobalSettingsFields table of member
 * pointers, so the same loop serves both directions.
 */
#include "protocol/codec/SettingsBlocks.h"

#include "protocol/codec/Names.h"

namespace zorel {

namespace {

// Same offset as the editPotDisplayMode entry of kGlobalSettingsFields.
constexpr size_t kEditPotDisplayModeOffset = 6;

} // namespace

// Byte 6 is kSysExSubId and byte 7 the type masked to 7 bits; type 0 gives byte 7 = 0.
BlockMessage BuildSettingsBlock(int type, std::span<const uint8_t, kBlockDataSize> data) {
  return BuildBlockMessage(kCmdSettingsBlock, kSysExSubId, Encode7(type), data);
}

std::optional<SettingsBlockView> ViewSettingsBlock(std::span<const uint8_t> message) {
  const auto block = ViewBlock(message);
  // The type is byte 7 as received, unmasked, so a caller compares it against the kSettings
  // constants directly.
  if (!block || block->command != kCmdSettingsBlock) return std::nullopt;
  return SettingsBlockView{
      .type = block->byte7, .data = block->data, .checksumOk = block->checksumOk, .block = *block};
}

// ---- Type 0 ---------------------------------------------------------------

BlockData BuildGlobalSettingsData(const GlobalSettings& settings) {
  BlockData data{};
  // currentProgram is not in the field table, so offset 0 is filled separately.
  data[0] = Encode7(settings.currentProgram);
  for (const auto& field : kGlobalSettingsFields)
    data[field.dataOffset] = Encode7(settings.*field.member);
  // Must follow the loop: the loop has just written editPotDisplayMode at offset 6, and this
  // overwrite puts the value the pedal expects there instead.
  data[kEditPotDisplayModeOffset] = kEditPotDisplayModeWritten;
  return data;
}

BlockMessage BuildGlobalSettingsBlock(const GlobalSettings& settings) {
  return BuildSettingsBlock(kSettingsGlobal, BuildGlobalSettingsData(settings));
}

GlobalSettings ParseGlobalSettings(std::span<const uint8_t, kBlockDataSize> data) {
  GlobalSettings settings;
  settings.currentProgram = data[0];
  for (const auto& field : kGlobalSettingsFields) settings.*field.member = data[field.dataOffset];
  // Overrides the raw byte stored by the loop above, so a received 2 becomes 1.
  settings.editPotDisplayMode = data[kEditPotDisplayModeOffset] > 0 ? 1 : 0;
  return settings;
}

// ---- Type 1 ---------------------------------------------------------------

BlockData BuildMidiCCData(const MidiCCNumbers& ccNumbers) {
  BlockData data{};
  // Only the eight knob CC numbers are written; offsets 8 onward stay 0.
  for (size_t i = 0; i < ccNumbers.size(); ++i) data[i] = Encode7(ccNumbers[i]);
  return data;
}

BlockMessage BuildMidiCCBlock(const MidiCCNumbers& ccNumbers) {
  return BuildSettingsBlock(kSettingsMidiAssignments, BuildMidiCCData(ccNumbers));
}

std::array<uint8_t, kMidiAssignmentCount>
ParseMidiAssignments(std::span<const uint8_t, kBlockDataSize> data) {
  std::array<uint8_t, kMidiAssignmentCount> values{};
  // The first 16 data bytes are copied as they stand.
  for (size_t i = 0; i < values.size(); ++i) values[i] = data[i];
  return values;
}

// ---- Type 2 ---------------------------------------------------------------

BlockData BuildProgramMapData(const ProgramMap& map) {
  BlockData data{};
  // Entry k goes to offset k; the 128 entries fill the first half of the data and the rest stays
  // 0.
  for (size_t k = 0; k < map.size(); ++k) data[k] = Encode7(map[k]);
  return data;
}

BlockMessage BuildProgramMapBlock(const ProgramMap& map) {
  return BuildSettingsBlock(kSettingsProgramMap, BuildProgramMapData(map));
}

std::array<uint8_t, kProgramMapSize>
ParseProgramMap(std::span<const uint8_t, kBlockDataSize> data) {
  std::array<uint8_t, kProgramMapSize> map{};
  for (size_t k = 0; k < map.size(); ++k) map[k] = data[k];
  return map;
}

// ---- Type 3 ---------------------------------------------------------------

PresetChecksumList ParseChecksumList(std::span<const uint8_t, kBlockDataSize> data) {
  PresetChecksumList list{};
  // Slot k's checksum is the pair at 2k, 2k + 1, high byte first; slot 3 reads offsets 6 and 7.
  for (size_t k = 0; k < list.size(); ++k) list[k] = {data[2 * k], data[2 * k + 1]};
  return list;
}

BlockData BuildChecksumListData(const PresetChecksumList& list) {
  BlockData data{};
  for (size_t k = 0; k < list.size(); ++k) {
    data[2 * k] = list[k].high;
    data[2 * k + 1] = list[k].low;
  }
  return data;
}

// ---- Type 15 --------------------------------------------------------------

Identity ParseIdentity(const BlockView& block) {
  // Byte 6 holds the version times ten, 11 meaning 1.1, in place of the sub-id.
  Identity identity;
  identity.firmwareVersionTimes10 = block.byte6;
  identity.serial = ReadNameField(block.data.subspan<kIdentitySerialOffset, kNameLength>());
  return identity;
}

BlockMessage BuildIdentityBlock(int firmwareVersionTimes10, std::string_view serial) {
  BlockData data{};
  WriteNameField(std::span<uint8_t, kNameLength>(data.data() + kIdentitySerialOffset, kNameLength),
                 serial);
  // Unlike BuildSettingsBlock, byte 6 carries the masked version and byte 7 the type 15.
  return BuildBlockMessage(kCmdSettingsBlock, Encode7(firmwareVersionTimes10),
                           static_cast<uint8_t>(kSettingsIdentity), data);
}

} // namespace zorel
