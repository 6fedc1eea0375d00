/*
 * Turns what the editor knows of the connected pedal into a sim::PedalState and turns a state back
 * into editor parameters and MIDI bytes. PedalImageOf takes the editor lock and reads presets from
 * the library slot cache. It takes the user IR names the pedal reported and the settings bytes
 * held in parameters. SeedFromEditor lays the settings blocks marked known over SeedFromLibrary's
 * copy. RequestPedalDetails asks the pedal for what PedalDetailsKnown checks. SendSettings and
 * BulkImageOf carry a state back to the pedal.
 */
#include "app/host/PedalImage.h"

#include <cmath>
#include <mutex>

#include "app/host/OfflinePedal.h"
#include "editor/ZorelControl.h"
#include "library/SlotCache.h"
#include "protocol/codec/IrTransfer.h"
#include "protocol/codec/Names.h"
#include "protocol/codec/PedalMessages.h"
#include "protocol/codec/SettingsBlocks.h"

namespace zorel {

namespace {

// A missing cached block never matches; an empty block counts as the empty name, so it matches
// only an empty reported name.
bool IRNameMatches(const lib::SlotCache& slots, int n, const std::string& name) {
  const auto block = slots.ReadUserIRBlock(n);
  if (!block) return false;
  const std::string cached =
      sim::IRBlockIsEmpty(*block) ? std::string() : TrimName(sim::IRBlockName(*block));
  return cached == name;
}

} // namespace

// Example: Max 127 and normalized 0.5 give lround(63.5) = 64. A missing parameter or a Max of zero
// or less gives 0. The mask keeps the result a 7-bit MIDI data byte.
uint8_t SettingByte(ZorelControl& e, int param) {
  const iplug::IParam* p = e.ParamAt(param);
  if (!p || p->Max() <= 0) return 0;
  return static_cast<uint8_t>(std::lround(p->NormalizedCurrent() * p->Max()) & 0x7F);
}

std::unique_ptr<PedalImage> PedalImageOf(ZorelControl& e) {
  std::lock_guard<iplug::EditorLock> lock(e.EditorLock());
  auto result = std::make_unique<PedalImage>();
  PedalImage& image = *result;
  const lib::SlotCache& slots = e.Library().Slots();
  for (int slot = 0; slot < kPresetSlotCount; ++slot)
    if (auto payload = slots.ReadPresetSlot(slot))
      image.state.presets[static_cast<size_t>(slot)] = *payload;
  const SessionState& s = e.State();
  for (int n = 0; n < kUserIRSlotCount; ++n) {
    const size_t i = static_cast<size_t>(n);
    image.irNames[i] = s.mPedalIRNames[i];
    // An IR whose cached block carries another name keeps only its name: irKnown stays false and
    // its block is not copied.
    if (s.mPedalIRNames[i] && IRNameMatches(slots, n, *s.mPedalIRNames[i])) {
      image.irKnown[i] = true;
      image.state.userIRs[i] = *slots.ReadUserIRBlock(n);
    }
  }
  // The bytes of the blocks, as the reply handler turned them into values.
  auto byte = [&](int param) { return SettingByte(e, param); };
  // The bytes are filled even when a block is not known; the Known flags tell the caller whether
  // to trust them.
  image.globalKnown = s.mSettingsKnown[kSettingsGlobal];
  for (const GlobalSettingsField& field : kGlobalSettingsFields)
    image.state.globalData[field.dataOffset] = byte(field.param);
  image.midiAssignmentsKnown = s.mSettingsKnown[kSettingsMidiAssignments];
  for (int k = 0; k < kMidiAssignmentCount; ++k)
    image.state.midiAssignments[static_cast<size_t>(k)] = byte(kMidiAssignmentFirstParam + k);
  image.programMapKnown = s.mSettingsKnown[kSettingsProgramMap];
  for (size_t k = 0; k < kProgramMapSize; ++k)
    image.state.programMap[k] = static_cast<uint8_t>(s.mProgramMap[k] & 0x7F);
  return result;
}

sim::PedalState SeedFromEditor(ZorelControl& e) {
  sim::PedalState state = SeedFromLibrary(e.Library().Root());
  const auto image = PedalImageOf(e);
  // Only the bytes the fields read: the rest of the block stays as it is.
  if (image->globalKnown)
    for (const GlobalSettingsField& field : kGlobalSettingsFields)
      state.globalData[field.dataOffset] = image->state.globalData[field.dataOffset];
  if (image->midiAssignmentsKnown) state.midiAssignments = image->state.midiAssignments;
  if (image->programMapKnown) state.programMap = image->state.programMap;
  return state;
}

bool RequestPedalDetails(ZorelControl& e) {
  std::lock_guard<iplug::EditorLock> lock(e.EditorLock());
  // Runs under the editor lock. Settings are requested only for blocks not yet known.
  // PedalDetailsKnown also requires the global block, which is not requested here.
  if (!e.UserIRNamesKnown() && !e.ReadUserIRNames()) return false;
  for (int type : {kSettingsMidiAssignments, kSettingsProgramMap})
    if (!e.State().mSettingsKnown[static_cast<size_t>(type)]) e.Sender().SendRequestSettings(type);
  return true;
}

bool PedalDetailsKnown(ZorelControl& e) {
  std::lock_guard<iplug::EditorLock> lock(e.EditorLock());
  const SessionState& s = e.State();
  return e.UserIRNamesKnown() && s.mSettingsKnown[kSettingsGlobal] &&
         s.mSettingsKnown[kSettingsMidiAssignments] && s.mSettingsKnown[kSettingsProgramMap];
}

void SendSettings(ZorelControl& e, const sim::PedalState& pedal) {
  std::lock_guard<iplug::EditorLock> lock(e.EditorLock());
  auto set = [&](int param, uint8_t v) {
    const iplug::IParam* p = e.ParamAt(param);
    // A parameter is set only when its byte differs, so unchanged settings are not sent again. The
    // value v / Max is the normalized value that SettingByte turns back into v.
    if (p && p->Max() > 0 && SettingByte(e, param) != v) e.SetParameterValue(param, v / p->Max());
  };
  for (const GlobalSettingsField& field : kGlobalSettingsFields)
    set(field.param, pedal.globalData[field.dataOffset]);
  for (int k = 0; k < kMidiAssignmentCount; ++k)
    set(kMidiAssignmentFirstParam + k, pedal.midiAssignments[static_cast<size_t>(k)]);
  // The program map has no parameters: it is written straight into the session state and sent as a
  // single block, only when an entry differed.
  bool mapChanged = false;
  for (size_t k = 0; k < kProgramMapSize; ++k) {
    mapChanged = mapChanged || e.State().mProgramMap[k] != pedal.programMap[k];
    e.State().mProgramMap[k] = pedal.programMap[k];
  }
  if (mapChanged) e.Sender().SendSettingsBlock(kSettingsProgramMap);
}

std::vector<uint8_t> BulkImageOf(const sim::PedalState& pedal, const std::vector<int>& slots,
                                 const std::vector<int>& irs) {
  std::vector<uint8_t> bytes;
  // Preset dumps come first, in the order given, followed by each IR's transfer chunks.
  for (int slot : slots) {
    const auto dump = BuildPresetDump(slot, pedal.presets[static_cast<size_t>(slot)]);
    bytes.insert(bytes.end(), dump.begin(), dump.end());
  }
  for (int n : irs)
    for (const auto& chunk : BuildIRTransfer(n, pedal.userIRs[static_cast<size_t>(n)]))
      bytes.insert(bytes.end(), chunk.begin(), chunk.end());
  return bytes;
}

} // namespace zorel
