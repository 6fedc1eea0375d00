/*
 * Packs a preset's name, its parameter values and the two user IR names into the fixed-size
 * payload, and reads them back. BuildPresetPayload and ParsePresetPayload mirror each other
 * through the same offsets: PayloadParamOffset for parameters and the three name offsets, with
 * names passing through WriteNameField and ReadNameField. Further helpers read the user IR numbers
 * and on/off switches straight from raw payload bytes. ViewPresetBlock recognizes the three
 * messages that carry a payload, and its `payload` borrows the message bytes.
 */
#include "protocol/codec/PresetPayload.h"

#include "protocol/codec/Encoding.h"

namespace zorel {

namespace {

constexpr uint8_t kPayloadByte0 = 0x01;
constexpr uint8_t kPayloadByte1 = 0x00;

// A writable kNameLength-byte view into the payload itself, so WriteNameField fills the field in
// place rather than filling a copy.
std::span<uint8_t, kNameLength> NameField(PresetPayload& payload, size_t offset) {
  return std::span<uint8_t, kNameLength>(payload.data() + offset, kNameLength);
}

// Read-only counterpart of NameField; the bytes come back as ReadNameField returns them,
// untrimmed.
std::string NameAt(std::span<const uint8_t, kPresetPayloadSize> payload, size_t offset) {
  return ReadNameField(std::span<const uint8_t, kNameLength>(payload.data() + offset, kNameLength));
}

} // namespace

PresetPayload BuildPresetPayload(const PresetContent& content) {
  // Value-initialised so every byte not written below, such as the unused gap between parameters
  // and IR names, is zero.
  PresetPayload payload{};
  payload[0] = kPayloadByte0;
  payload[1] = kPayloadByte1;
  WriteNameField(NameField(payload, kPayloadNameOffset), content.name);
  // Parameter i lands at kPayloadParamsOffset + i; Encode7 keeps the low 7 bits, so a value of 130
  // is stored as 2.
  for (int i = 0; i < kNumPresetParams; ++i)
    payload[PayloadParamOffset(i)] = Encode7(content.values[static_cast<size_t>(i)]);
  // A user IR name means something only while its position is switched on;
  // otherwise the pedal expects blanks there.
  const bool ir7On = content.values[kParamUserIR7Mode] > 0;
  const bool ir8On = content.values[kParamUserIR8Mode] > 0;
  // An empty name is written as a field of spaces by WriteNameField's padding.
  WriteNameField(NameField(payload, kPayloadIR7NameOffset), ir7On ? content.ir7Name : "");
  WriteNameField(NameField(payload, kPayloadIR8NameOffset), ir8On ? content.ir8Name : "");
  return payload;
}

// Inverse of BuildPresetPayload, except that bytes 0 and 1 are ignored, values are taken raw
// without masking, and both IR names are read whatever their mode parameters hold.
ParsedPreset ParsePresetPayload(std::span<const uint8_t, kPresetPayloadSize> payload) {
  ParsedPreset preset;
  preset.name = NameAt(payload, kPayloadNameOffset);
  for (int i = 0; i < kNumPresetParams; ++i)
    preset.values[static_cast<size_t>(i)] = payload[PayloadParamOffset(i)];
  preset.ir7Name = NameAt(payload, kPayloadIR7NameOffset);
  preset.ir8Name = NameAt(payload, kPayloadIR8NameOffset);
  return preset;
}

namespace {

// Combines two parameter bytes as bank x 128 + index; bank 1 and index 5 give 133.
int BankTimes128PlusIndex(std::span<const uint8_t, kPresetPayloadSize> payload, int bankParam,
                          int indexParam) {
  return payload[PayloadParamOffset(bankParam)] * 128 + payload[PayloadParamOffset(indexParam)];
}

} // namespace

int PayloadUserIR7Number(std::span<const uint8_t, kPresetPayloadSize> payload) {
  return BankTimes128PlusIndex(payload, kParamUserIR7PresetMSB, kParamUserIR7Preset);
}

int PayloadUserIR8Number(std::span<const uint8_t, kPresetPayloadSize> payload) {
  return BankTimes128PlusIndex(payload, kParamUserIR8PresetMSB, kParamUserIR8Preset);
}

bool PayloadUserIR7On(std::span<const uint8_t, kPresetPayloadSize> payload) {
  return payload[PayloadParamOffset(kParamUserIR7Mode)] > 0;
}

bool PayloadUserIR8On(std::span<const uint8_t, kPresetPayloadSize> payload) {
  return payload[PayloadParamOffset(kParamUserIR8Mode)] > 0;
}

// ViewBlock checks the length and header; only the command is filtered here. Slot 0x85 reads as 5.
// `name` is copied into its own string, while `payload` and `checksum` still refer to `message`.
std::optional<PresetBlockView> ViewPresetBlock(std::span<const uint8_t> message) {
  const auto block = ViewBlock(message);
  if (!block) return std::nullopt;
  if (block->command != kCmdPresetDump && block->command != kCmdWritePreset &&
      block->command != kCmdRestorePreset)
    return std::nullopt;
  return PresetBlockView{.command = block->command,
                         .slot = block->byte7 & 0x7F,
                         .payload = block->data,
                         .checksum = block->checksum,
                         .checksumOk = block->checksumOk,
                         .name = NameAt(block->data, kPayloadNameOffset)};
}

} // namespace zorel
