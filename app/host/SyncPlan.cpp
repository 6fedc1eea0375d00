/*
 * Compares an offline pedal image with the pedal's image slot by slot and turns each difference
 * into a SyncRow whose lines show values as the surface does. ApplySyncPlan then applies the
 * user's per-row choice to copies of both states. PlanSync walks presets, then user IRs, then the
 * settings blocks, so rows come out in that order. DescribeSyncRow renders one row as a line.
 * Value texts come from a parameter table built once on first use. Parts an image marks as not
 * known are compared only as far as the flags allow; when applied, user IR and setting rows from
 * an unknown side are counted as skipped instead of copied.
 */
#include "app/host/SyncPlan.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "editor/ParamTable.h"
#include "protocol/codec/Names.h"
#include "protocol/codec/PresetPayload.h"
#include "protocol/codec/SettingsBlocks.h"

namespace zorel {

namespace {

// The parameters as the surface defines them: names and value texts.
const std::vector<std::unique_ptr<iplug::IParam>>& Params() {
  // Built once, on the first call, by a lambda in a function-local static; later calls return the
  // same list. Each index from 0 to kParamCount-1 gets a fresh IParam, which DefineAllParameters
  // fills through the index callback.
  static const auto params = [] {
    std::vector<std::unique_ptr<iplug::IParam>> list;
    for (int i = 0; i < kParamCount; ++i) list.push_back(std::make_unique<iplug::IParam>());
    DefineAllParameters(
        [&](int index) -> iplug::IParam& { return *list[static_cast<size_t>(index)]; });
    return list;
  }();
  return params;
}

// No range check: index must lie in 0..kParamCount-1.
const iplug::IParam& Param(int index) {
  return *Params()[static_cast<size_t>(index)];
}

std::string ValueText(int index, double value) {
  const iplug::IParam& p = Param(index);
  char text[iplug::IParam::kMaxTextLength] = {};
  // The parameter's own formatter writes the text; the unit is appended only when that text does
  // not already contain it, so a formatter that prints its unit is not doubled. For example, "5"
  // with unit "dB" becomes "5dB", while "5 dB" stays as it is.
  p.FormatValue(value, text);
  std::string shown = text;
  // A null unit text is treated as no unit.
  const std::string unit = p.UnitText() ? p.UnitText() : "";
  if (!unit.empty() && shown.find(unit) == std::string::npos) shown += unit;
  return shown;
}

// A settings byte as the surface shows it: its parameter holds byte / maximum.
std::string SettingValueText(int index, int byte) {
  const iplug::IParam& p = Param(index);
  // The byte is divided by the parameter's maximum, and Denormalize maps that back to a value. For
  // example, byte 5 with maximum 10 gives 0.5 before denormalizing. A maximum that is not positive
  // shows the raw byte instead, which also avoids dividing by zero.
  return ValueText(index, p.Max() > 0 ? p.Denormalize(byte / p.Max()) : byte);
}

// A sound parameter's payload byte as the surface shows it.
std::string PayloadValueText(int index, int byte) {
  const iplug::IParam& p = Param(index);
  // PayloadByteToNormalized maps the stored byte into the parameter's normalized range, and
  // Denormalize turns that into the value ValueText formats.
  return ValueText(index, p.Denormalize(PayloadByteToNormalized(p, byte)));
}

std::string Quoted(const std::string& s) {
  return "\"" + s + "\"";
}

// For example, Difference("Gain", "5", "7") gives "Gain: 5 / 7", the form kept in
// SyncRow::differences.
std::string Difference(const std::string& what, const std::string& offline,
                       const std::string& pedal) {
  return what + ": " + offline + " / " + pedal;
}

std::string PresetName(const PresetPayload& payload) {
  return TrimName(ParsePresetPayload(payload).name);
}

// Gives std::nullopt only for a block that is not known and whose name the pedal never reported;
// an empty string means an empty slot. A known block always gives a value: its trimmed name, or ""
// when the block is empty.
std::optional<std::string> IRName(const PedalImage& image, int n) {
  const size_t i = static_cast<size_t>(n);
  if (!image.irKnown[i]) return image.irNames[i];
  const sim::IRBlock& block = image.state.userIRs[i];
  return sim::IRBlockIsEmpty(block) ? std::string() : TrimName(sim::IRBlockName(block));
}

std::string ShownIRName(const std::optional<std::string>& name) {
  if (!name) return "(not known)";
  return name->empty() ? "(empty)" : *name;
}

void ComparePreset(const PedalImage& off, const PedalImage& ped, int slot,
                   std::vector<SyncRow>& rows) {
  const PresetPayload& a = off.state.presets[static_cast<size_t>(slot)];
  const PresetPayload& b = ped.state.presets[static_cast<size_t>(slot)];
  // Byte-equal payloads give no row, so every preset row stands for differing stored bytes.
  if (a == b) return;
  const ParsedPreset pa = ParsePresetPayload(a);
  const ParsedPreset pb = ParsePresetPayload(b);
  SyncRow row;
  row.kind = SyncKind::kPreset;
  row.number = slot;
  row.offlineName = TrimName(pa.name);
  row.pedalName = TrimName(pb.name);
  // The raw names are compared; the quoted texts shown are the trimmed ones.
  if (pa.name != pb.name)
    row.differences.push_back(Difference("Name", Quoted(row.offlineName), Quoted(row.pedalName)));
  // Preset value i is named and formatted by table parameter i, so the first kNumPresetParams
  // table entries must be the preset's values in payload order.
  for (int i = 0; i < kNumPresetParams; ++i) {
    const int va = pa.values[static_cast<size_t>(i)];
    const int vb = pb.values[static_cast<size_t>(i)];
    if (va != vb)
      row.differences.push_back(
          Difference(Param(i).Name(), PayloadValueText(i, va), PayloadValueText(i, vb)));
  }
  if (pa.ir7Name != pb.ir7Name)
    row.differences.push_back(
        Difference("User IR 7 name", Quoted(TrimName(pa.ir7Name)), Quoted(TrimName(pb.ir7Name))));
  if (pa.ir8Name != pb.ir8Name)
    row.differences.push_back(
        Difference("User IR 8 name", Quoted(TrimName(pa.ir8Name)), Quoted(TrimName(pb.ir8Name))));
  // Bytes no value reads (the fixed bytes, the zeros): still a difference.
  if (row.differences.empty()) row.differences.push_back("Stored bytes differ");
  rows.push_back(std::move(row));
}

// The row is filled before it is known to be needed; an early return drops it when nothing
// differs.
void CompareIR(const PedalImage& off, const PedalImage& ped, int n, std::vector<SyncRow>& rows) {
  const size_t i = static_cast<size_t>(n);
  const auto na = IRName(off, n);
  const auto nb = IRName(ped, n);
  SyncRow row;
  row.kind = SyncKind::kUserIR;
  row.number = n;
  row.offlineName = ShownIRName(na);
  row.pedalName = ShownIRName(nb);
  // Block bytes are compared only when both sides hold the whole block. In that case IRName
  // returned a value for both, so the dereferences below are sound.
  if (off.irKnown[i] && ped.irKnown[i]) {
    const sim::IRBlock& a = off.state.userIRs[i];
    const sim::IRBlock& b = ped.state.userIRs[i];
    if (a == b) return;
    if (na != nb) row.differences.push_back(Difference("Name", Quoted(*na), Quoted(*nb)));
    // Format and gain words, then the samples.
    if (!std::equal(a.begin(), a.begin() + 4, b.begin())) row.differences.push_back("Gain differs");
    // Bytes 4 to 35 are not compared on their own here.
    if (!std::equal(a.begin() + 36, a.end(), b.begin() + 36))
      row.differences.push_back("Samples differ");
  } else {
    // Only names to go by: an unknown name on either side says nothing.
    if (!na || !nb || *na == *nb) return;
    row.differences.push_back(Difference("Name", Quoted(*na), Quoted(*nb)));
  }
  rows.push_back(std::move(row));
}

// A setting row carries the value's name on both sides and exactly one difference line; block and
// offset tell CopySetting where the value lives.
void SettingRow(SettingBlock block, int number, size_t offset, const std::string& what,
                const std::string& offline, const std::string& pedal, std::vector<SyncRow>& rows) {
  SyncRow row;
  row.kind = SyncKind::kSetting;
  row.block = block;
  row.number = number;
  row.offset = offset;
  row.offlineName = what;
  row.pedalName = what;
  row.differences.push_back(Difference(what, offline, pedal));
  rows.push_back(std::move(row));
}

// Each block is compared only when both images know it. An unknown block on either side gives no
// rows.
void CompareSettings(const PedalImage& off, const PedalImage& ped, std::vector<SyncRow>& rows) {
  if (off.globalKnown && ped.globalKnown) {
    const GlobalSettings a = ParseGlobalSettings(off.state.globalData);
    const GlobalSettings b = ParseGlobalSettings(ped.state.globalData);
    for (size_t f = 0; f < kGlobalSettingsFields.size(); ++f) {
      const GlobalSettingsField& field = kGlobalSettingsFields[f];
      // Values are read from the parsed settings through member pointers. The row's offset is the
      // field's position in kGlobalSettingsFields, not its byte in globalData.
      const int va = a.*field.member, vb = b.*field.member;
      if (va != vb)
        SettingRow(SettingBlock::kGlobal, field.param, f, Param(field.param).Name(),
                   SettingValueText(field.param, va), SettingValueText(field.param, vb), rows);
    }
  }
  if (off.midiAssignmentsKnown && ped.midiAssignmentsKnown) {
    for (size_t k = 0; k < kMidiAssignmentCount; ++k) {
      const int va = off.state.midiAssignments[k], vb = ped.state.midiAssignments[k];
      // MIDI assignment k is named and formatted by table parameter kMidiAssignmentFirstParam + k.
      const int param = kMidiAssignmentFirstParam + static_cast<int>(k);
      if (va != vb)
        SettingRow(SettingBlock::kMidiAssignments, param, k, Param(param).Name(),
                   SettingValueText(param, va), SettingValueText(param, vb), rows);
    }
  }
  if (off.programMapKnown && ped.programMapKnown) {
    for (size_t k = 0; k < kProgramMapSize; ++k) {
      const int va = off.state.programMap[k], vb = ped.state.programMap[k];
      if (va == vb) continue;
      char what[48];
      std::snprintf(what, sizeof what, "Program change %d", static_cast<int>(k));
      // Program-map rows use the program-change number as both row number and offset, and show
      // plain preset numbers. For example, entry 3 holding 10 offline and 12 on the pedal gives
      // "Program change 3: preset 10 / preset 12".
      SettingRow(SettingBlock::kProgramMap, static_cast<int>(k), k, what,
                 "preset " + std::to_string(va), "preset " + std::to_string(vb), rows);
    }
  }
}

// Copies one setting row's value from `from` into `to`.
void CopySetting(const SyncRow& row, const sim::PedalState& from, sim::PedalState& to) {
  // Only the one value is copied. A global row copies the single byte at the field's dataOffset,
  // so the rest of the target's block stays as it was.
  switch (row.block) {
  case SettingBlock::kGlobal: {
    const size_t at = kGlobalSettingsFields[row.offset].dataOffset;
    to.globalData[at] = from.globalData[at];
    break;
  }
  case SettingBlock::kMidiAssignments:
    to.midiAssignments[row.offset] = from.midiAssignments[row.offset];
    break;
  case SettingBlock::kProgramMap:
    to.programMap[row.offset] = from.programMap[row.offset];
    break;
  }
}

// Tells whether the side a setting row's value would come from holds that block; false for a value
// outside the enumerators.
bool SettingKnown(const PedalImage& image, SettingBlock block) {
  switch (block) {
  case SettingBlock::kGlobal:
    return image.globalKnown;
  case SettingBlock::kMidiAssignments:
    return image.midiAssignmentsKnown;
  case SettingBlock::kProgramMap:
    return image.programMapKnown;
  }
  return false;
}

} // namespace

// Every user IR is marked known, and the three settings flags keep their default of true. irNames
// stay empty, since known blocks never consult them.
std::unique_ptr<PedalImage> WholeImage(const sim::PedalState& state) {
  auto image = std::make_unique<PedalImage>();
  image->state = state;
  image->irKnown.fill(true);
  return image;
}

const char* SyncKindName(SyncKind kind) {
  switch (kind) {
  case SyncKind::kPreset:
    return "preset";
  case SyncKind::kUserIR:
    return "user IR";
  case SyncKind::kSetting:
    return "setting";
  }
  return "";
}

const char* SyncChoiceName(SyncChoice choice) {
  switch (choice) {
  case SyncChoice::kSendToPedal:
    return "send to pedal";
  case SyncChoice::kKeepPedal:
    return "keep pedal's";
  case SyncChoice::kKeepBoth:
    return "keep both";
  }
  return "";
}

// Presets come first in slot order, then user IRs, then global settings, MIDI assignments and the
// program map, each in index order.
std::vector<SyncRow> PlanSync(const PedalImage& offline, const PedalImage& pedal) {
  std::vector<SyncRow> rows;
  for (int slot = 0; slot < kPresetSlotCount; ++slot) ComparePreset(offline, pedal, slot, rows);
  for (int n = 0; n < kUserIRSlotCount; ++n) CompareIR(offline, pedal, n, rows);
  CompareSettings(offline, pedal, rows);
  return rows;
}

std::string DescribeSyncRow(const SyncRow& row) {
  char head[96];
  // For example, preset slot 7 shows as "preset 007", and user IR 0 shows one-based as "user IR
  // 1".
  if (row.kind == SyncKind::kPreset)
    std::snprintf(head, sizeof head, "preset %03d", row.number);
  else if (row.kind == SyncKind::kUserIR)
    std::snprintf(head, sizeof head, "user IR %d", row.number + 1);
  else
    std::snprintf(head, sizeof head, "setting");
  std::string line = head;
  // Setting rows already carry their name in the difference line, so the offline and pedal names
  // are left out.
  if (row.kind != SyncKind::kSetting)
    line += ": offline " + Quoted(row.offlineName) + ", pedal " + Quoted(row.pedalName);
  std::string values;
  for (const std::string& d : row.differences) values += (values.empty() ? "" : "; ") + d;
  // For example, user IR 0 with names A and B gives: user IR 1: offline "A", pedal "B" -- Name:
  // "A" / "B".
  return line + (row.kind == SyncKind::kSetting ? " " : " -- ") + values;
}

// Starts from copies of both states and, for each row, overwrites just the part that row names.
// Copies always come from the input images, never from the outcome being built.
std::unique_ptr<SyncOutcome> ApplySyncPlan(const PedalImage& offline, const PedalImage& pedal,
                                           const std::vector<SyncRow>& rows) {
  auto result = std::make_unique<SyncOutcome>();
  SyncOutcome& out = *result;
  out.offline = offline.state;
  out.pedal = pedal.state;
  for (const SyncRow& row : rows) {
    // kKeepBoth counts as sending here; SyncRun keeps the pedal's version in the collection
    // through KeepInCollection.
    const bool toPedal = row.choice != SyncChoice::kKeepPedal;
    const size_t i = static_cast<size_t>(row.number);
    switch (row.kind) {
    case SyncKind::kPreset:
      if (toPedal) {
        // Preset rows have no known-flag check, so they are never counted in skipped.
        out.pedal.presets[i] = offline.state.presets[i];
        out.presetsToPedal.push_back(row.number);
      } else {
        out.offline.presets[i] = pedal.state.presets[i];
        out.offlineChanged = true;
        // The program that plays now is played as it is stored now.
        if (row.number == out.offline.currentProgram)
          sim::LoadProgram(out.offline, out.offline.currentProgram);
      }
      break;
    case SyncKind::kUserIR: {
      const PedalImage& source = toPedal ? offline : pedal;
      // The side the version comes from must hold the whole block. An IR known only by its name is
      // counted in skipped and changes neither side.
      if (!source.irKnown[i]) {
        ++out.skipped;
        break;
      }
      (toPedal ? out.pedal : out.offline).userIRs[i] = source.state.userIRs[i];
      if (toPedal)
        out.irsToPedal.push_back(row.number);
      else
        out.offlineChanged = true;
      break;
    }
    case SyncKind::kSetting:
      // As with IRs, the block must be known on the side the value comes from, or the row is only
      // counted in skipped.
      if (!SettingKnown(toPedal ? offline : pedal, row.block)) {
        ++out.skipped;
        break;
      }
      if (toPedal) {
        CopySetting(row, offline.state, out.pedal);
        out.settingsToPedal = true;
      } else {
        CopySetting(row, pedal.state, out.offline);
        out.offlineChanged = true;
      }
      break;
    }
  }
  return result;
}

} // namespace zorel
