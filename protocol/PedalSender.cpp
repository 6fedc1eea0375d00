/*
 * Turns the session state and the plugin parameters into outgoing editor messages and sends each
 * one through SendRaw. SendRaw wraps the bytes in a SysEx message at offset 0, hands it to the
 * plugin and bumps the sent counter. The preset, checksum-list and IR requests also record in the
 * session which reply is now awaited, with its tick and retry counts reset to zero.
 */
#include "protocol/PedalSender.h"

#include "protocol/codec/EditorMessages.h"
#include "protocol/codec/SettingsBlocks.h"

namespace zorel {

void PedalSender::SendRaw(std::span<const uint8_t> message) {
  const iplug::SysExMessage msg{0, static_cast<int32_t>(message.size()), message.data()};
  mPlug.SendSysEx(msg);
  // The count rises once the message is handed over, whether or not any output takes it.
  mSentCount.fetch_add(1, std::memory_order_relaxed);
}

int PedalSender::ParamInt(int index) const {
  const iplug::IParam* param = mPlug.ParamAt(index);
  // A missing parameter reads as 0, and the value is truncated toward zero, so 3.7 gives 3.
  return param ? static_cast<int>(param->Current()) : 0;
}

void PedalSender::SendBulkMode(bool on) {
  SendRaw(BuildBulkMode(on));
}

BlockMessage PedalSender::SendWritePreset() {
  PresetContent content;
  content.name = mState.mPresetName;
  for (int i = 0; i < kNumPresetParams; ++i)
    content.values[static_cast<size_t>(i)] = mState.mLiveValues[static_cast<size_t>(i)] & 0xFF;
  content.ir7Name = mState.mIR7DisplayName;
  content.ir8Name = mState.mIR8DisplayName;
  const BlockMessage message = BuildWritePreset(mState.mCurrentPresetSlot, content);
  SendRaw(message);
  return message;
}

BlockMessage PedalSender::SendWritePreset(int slot,
                                          std::span<const uint8_t, kPresetPayloadSize> payload) {
  const BlockMessage message = BuildWritePreset(slot, payload);
  SendRaw(message);
  return message;
}

void PedalSender::SendSettingsBlock(int type) {
  SendRaw(SettingsBlockMessage(type));
}

std::vector<uint8_t> PedalSender::SettingsBlockMessage(int type) const {
  auto bytes = [](const BlockMessage& m) { return std::vector<uint8_t>(m.begin(), m.end()); };
  switch (type) {
  case kSettingsGlobal: {
    GlobalSettings settings;
    settings.currentProgram = mState.mCurrentPresetSlot;
    for (const GlobalSettingsField& field : kGlobalSettingsFields) {
      // Each table entry pairs a member pointer into GlobalSettings with a parameter index, and
      // that member takes the parameter's integer value.
      settings.*field.member = ParamInt(field.param);
    }
    return bytes(BuildGlobalSettingsBlock(settings));
  }
  case kSettingsMidiAssignments: {
    MidiCCNumbers numbers{};
    for (int i = 0; i < kMidiCCKnobCount; ++i)
      numbers[static_cast<size_t>(i)] = ParamInt(kParamMidiCCDrive + i);
    return bytes(BuildMidiCCBlock(numbers));
  }
  case kSettingsProgramMap: {
    ProgramMap map{};
    for (size_t i = 0; i < map.size(); ++i) map[i] = mState.mProgramMap[i] & 0xFF;
    return bytes(BuildProgramMapBlock(map));
  }
  default: {
    // Any other type is sent with its data area all zeros.
    const BlockData zeros{};
    return bytes(BuildSettingsBlock(type, zeros));
  }
  }
}

void PedalSender::SendParameter(int deviceNumber, int value) {
  SendRaw(BuildSetParameter(deviceNumber, value));
}

void PedalSender::Await(TransferState::Awaited what, int number) {
  mState.mAwaited = what;
  mState.mAwaitedNumber = number;
  mState.mAwaitTicks = 0;
  mState.mRetries = 0;
}

void PedalSender::SendRequestSettings(int type) {
  SendRaw(BuildRequestSettings(type));
  // Only type 3 arms a watch, for the checksum list with number 3; the other settings requests
  // wait for nothing.
  if (type == 3) Await(TransferState::Awaited::kChecksumList, 3);
}

void PedalSender::SendRequestPreset(int slot) {
  SendRaw(BuildRequestPreset(slot));
  Await(TransferState::Awaited::kPreset, slot);
}

void PedalSender::SendSelectPreset(int program) {
  SendRaw(BuildSelectPreset(program));
}

void PedalSender::SendRequestIR(int irNumber) {
  SendRaw(BuildRequestIR(irNumber));
  // A preset or checksum list still outstanding keeps its watch: taking it
  // for the IR would leave that answer unrecognised and its sequence stalled.
  const auto awaited = mState.mAwaited;
  // A repeated IR request while an IR is already awaited moves the watch to the new number.
  if (awaited == TransferState::Awaited::kNone || awaited == TransferState::Awaited::kIR)
    Await(TransferState::Awaited::kIR, irNumber);
}

void PedalSender::SendRequestIRNames(int page) {
  SendRaw(BuildRequestIRNames(page));
}

void PedalSender::SendFactoryReset(int scope) {
  SendRaw(BuildFactoryReset(scope));
}

void PedalSender::SendEditorClosing() {
  SendRaw(BuildEditorClosing());
}

void PedalSender::SendIdentityRequest() {
  SendRaw(BuildIdentityRequest());
}

} // namespace zorel
