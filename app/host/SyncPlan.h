#pragma once

// What differs between the offline copy and the real pedal, row by row, and
// the image of each side after the user chose per row which version stays.
// Pure: no files, no messages; the callers fetch both images.
//
// A side may not know everything: the real pedal's image is built from the
// library cache after a connection, which holds every preset but only the
// user IRs it has read (the others by the names the pedal reported) and the
// settings blocks it has read. What one side does not know is compared as
// far as it is known and never counted as a difference on its own.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/PedalState.h"

namespace zorel {

struct PedalImage {
  sim::PedalState state;
  // User IRs whose whole block is known; for the others only irNames is.
  std::array<bool, kUserIRSlotCount> irKnown{};
  std::array<std::optional<std::string>, kUserIRSlotCount> irNames; // "" = empty slot
  bool globalKnown = true;
  bool midiAssignmentsKnown = true;
  bool programMapKnown = true;
};

// Everything of `state` known. Images and outcomes hold whole pedals (some
// 650 KB each): they live on the heap, not on a thread's stack.
std::unique_ptr<PedalImage> WholeImage(const sim::PedalState& state);

enum class SyncKind { kPreset, kUserIR, kSetting };

enum class SyncChoice {
  kSendToPedal, // the offline version goes to the pedal
  kKeepPedal,   // the pedal's version goes to the offline copy
  kKeepBoth,    // the pedal's goes to the collection, the offline one to the pedal
};

// One setting of the sync plan: which value, where it lives.
enum class SettingBlock { kGlobal, kMidiAssignments, kProgramMap };

struct SyncRow {
  SyncKind kind = SyncKind::kPreset;
  // Preset slot 0..127, user IR 0..255, or the setting's parameter index
  // (global settings and MIDI assignments) / program-change number (map).
  int number = 0;
  SettingBlock block = SettingBlock::kGlobal;
  size_t offset = 0; // settings: index into the block's values
  std::string offlineName;
  std::string pedalName;
  // "Gain: 5 / 7" style lines: the value's name, the offline value, the
  // pedal's value, as the surface shows them.
  std::vector<std::string> differences;
  SyncChoice choice = SyncChoice::kSendToPedal;
};

std::vector<SyncRow> PlanSync(const PedalImage& offline, const PedalImage& pedal);

// One line per row, as `zorelctl sync --dry-run` and the sync view list them.
std::string DescribeSyncRow(const SyncRow& row);
const char* SyncKindName(SyncKind kind);
// "send to pedal", "keep pedal's", "keep both", as the sync view shows them.
const char* SyncChoiceName(SyncChoice choice);

// What each side holds once the plan is applied: `offline` with the
// pedal's version of every kKeepPedal row, and `pedal` with the offline
// version of every kSendToPedal and kKeepBoth row. Rows whose version is not
// known on the side it comes from are left out and counted in `skipped`.
struct SyncOutcome {
  sim::PedalState offline;
  sim::PedalState pedal;
  std::vector<int> presetsToPedal; // slots whose content the pedal gets
  std::vector<int> irsToPedal;     // user IRs the pedal gets
  bool settingsToPedal = false;
  bool offlineChanged = false;
  int skipped = 0;
};
std::unique_ptr<SyncOutcome> ApplySyncPlan(const PedalImage& offline, const PedalImage& pedal,
                                           const std::vector<SyncRow>& rows);

} // namespace zorel
