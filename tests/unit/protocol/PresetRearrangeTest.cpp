// The plans of swap, copy, move and insert from a slot cache, the checks of
// their slots, the words for a read-back that differs, and a preset file's
// preset as a payload.
#include <gtest/gtest.h>

#include "library/PresetFile.h"
#include "protocol/PresetRearrange.h"

namespace zorel {
namespace {

// Slot k holds a payload whose first name byte is k.
PresetPayload Marked(int k) {
  // The slot number goes into the first name byte, so each planned write shows by its mark which
  // slot's payload it carries.
  PresetPayload p{};
  p[kPayloadNameOffset] = static_cast<uint8_t>(k);
  return p;
}

// A reader for a cache that holds every slot, each marked with its own number.
std::optional<PresetPayload> Read(int slot) {
  return Marked(slot);
}

// (slot, mark) of each write.
std::vector<std::pair<int, int>> Writes(const RearrangePlan& plan) {
  // The payloads are reduced to their marks so that whole plans compare as short lists.
  std::vector<std::pair<int, int>> out;
  for (const SlotWrite& w : plan.writes) out.emplace_back(w.slot, w.payload[kPayloadNameOffset]);
  return out;
}

TEST(PresetRearrange, SwapWritesBothSlotsInAscendingOrder) {
  // The arguments come as 40 then 3, yet slot 3 is written first: slot 3 takes slot 40's payload,
  // then slot 40 takes slot 3's.
  const RearrangePlan plan = PlanRearrange(RearrangeKind::kSwap, 40, 3, Read, std::nullopt, 0);
  EXPECT_TRUE(plan.problem.empty());
  EXPECT_EQ(Writes(plan), (std::vector<std::pair<int, int>>{{3, 40}, {40, 3}}));
}

TEST(PresetRearrange, CopyWritesTheTargetOnly) {
  // Slot 100 gets slot 7's payload, and the source slot 7 is not rewritten.
  const RearrangePlan plan = PlanRearrange(RearrangeKind::kCopy, 7, 100, Read, std::nullopt, 0);
  EXPECT_EQ(Writes(plan), (std::vector<std::pair<int, int>>{{100, 7}}));
}

// In each case every slot between the two ends is written once, in ascending order, whichever way
// the preset travels.
TEST(PresetRearrange, MoveIsAListReorderOfTheSlotsBetween) {
  // Down the list: 2 goes to 5, 3..5 move up one place.
  EXPECT_EQ(Writes(PlanRearrange(RearrangeKind::kMove, 2, 5, Read, std::nullopt, 0)),
            (std::vector<std::pair<int, int>>{{2, 3}, {3, 4}, {4, 5}, {5, 2}}));
  // Up the list: 5 goes to 2, 2..4 move down one place.
  EXPECT_EQ(Writes(PlanRearrange(RearrangeKind::kMove, 5, 2, Read, std::nullopt, 0)),
            (std::vector<std::pair<int, int>>{{2, 5}, {3, 2}, {4, 3}, {5, 4}}));
  // Neighbours: a move of one place is a swap.
  EXPECT_EQ(Writes(PlanRearrange(RearrangeKind::kMove, 126, 127, Read, std::nullopt, 0)),
            (std::vector<std::pair<int, int>>{{126, 127}, {127, 126}}));
}

// With 8 → 5, slot 5 takes the file (99), and slots 6..8 each take their lower neighbour's preset.
// Slot 8's old preset is the one given up.
TEST(PresetRearrange, InsertShiftsTowardsTheSlotGivenUp) {
  const std::optional<PresetPayload> file = Marked(99);
  EXPECT_EQ(Writes(PlanRearrange(RearrangeKind::kInsert, 8, 5, Read, file, 0)),
            (std::vector<std::pair<int, int>>{{5, 99}, {6, 5}, {7, 6}, {8, 7}}));
  EXPECT_EQ(Writes(PlanRearrange(RearrangeKind::kInsert, 2, 5, Read, file, 0)),
            (std::vector<std::pair<int, int>>{{2, 3}, {3, 4}, {4, 5}, {5, 99}}));
  // The same slot: a plain replacement.
  EXPECT_EQ(Writes(PlanRearrange(RearrangeKind::kInsert, 5, 5, Read, file, 0)),
            (std::vector<std::pair<int, int>>{{5, 99}}));
  // An insert without a file payload has nothing to put in, so it reports a problem.
  EXPECT_FALSE(PlanRearrange(RearrangeKind::kInsert, 5, 5, Read, std::nullopt, 0).problem.empty());
}

// The last argument is the list's first number: with 1, slot 128 is shown as 129, and slots are
// shown padded to two digits.
TEST(PresetRearrange, BadSlotsAreNamedAsTheListShowsThem) {
  EXPECT_EQ(CheckRearrangeSlots(RearrangeKind::kSwap, 3, 128, 0),
            "There is no preset 128: the pedal's presets are 00..127.");
  EXPECT_EQ(CheckRearrangeSlots(RearrangeKind::kSwap, 3, 128, 1),
            "There is no preset 129: the pedal's presets are 01..128.");
  EXPECT_EQ(CheckRearrangeSlots(RearrangeKind::kMove, 7, 7, 0),
            "Cannot move preset 07 onto itself: please name two different presets.");
  // An empty string means the slots are acceptable.
  EXPECT_EQ(CheckRearrangeSlots(RearrangeKind::kCopy, 0, 127, 0), "");
  // A slot out of range yields no writes at all, only the problem text.
  const RearrangePlan plan = PlanRearrange(RearrangeKind::kCopy, -1, 4, Read, std::nullopt, 0);
  EXPECT_TRUE(plan.writes.empty());
  EXPECT_FALSE(plan.problem.empty());
}

// A move from 2 to 6 has to read slots 2..6, and slot 4 is missing from the cache.
TEST(PresetRearrange, ASlotTheCacheLacksStopsThePlan) {
  const SlotReader gap = [](int slot) -> std::optional<PresetPayload> {
    if (slot == 4) return std::nullopt;
    return Marked(slot);
  };
  const RearrangePlan plan = PlanRearrange(RearrangeKind::kMove, 2, 6, gap, std::nullopt, 0);
  EXPECT_TRUE(plan.writes.empty());
  // rfind with position 0 checks that the problem starts with this sentence.
  EXPECT_EQ(plan.problem.rfind("Preset 04 is not in the library yet.", 0), 0u) << plan.problem;
  // A swap reads only its two slots.
  EXPECT_TRUE(PlanRearrange(RearrangeKind::kSwap, 2, 6, gap, std::nullopt, 0).problem.empty());
}

// The identity map makes followed[k] the slot where the preset that was in k now lives.
TEST(PresetRearrange, TheProgramMapFollowsThePresetsThatMoved) {
  std::array<int, kPresetSlotCount> map{};
  for (int k = 0; k < kPresetSlotCount; ++k) map[static_cast<size_t>(k)] = k;
  auto followed = FollowMovedPresets(RearrangeKind::kMove, 2, 5, map);
  EXPECT_EQ(followed[2], 5);
  EXPECT_EQ(followed[3], 2);
  EXPECT_EQ(followed[5], 4);
  EXPECT_EQ(followed[6], 6);
  followed = FollowMovedPresets(RearrangeKind::kMove, 5, 2, map);
  EXPECT_EQ(followed[5], 2);
  EXPECT_EQ(followed[2], 3);
  EXPECT_EQ(followed[4], 5);
  followed = FollowMovedPresets(RearrangeKind::kSwap, 9, 1, map);
  EXPECT_EQ(followed[9], 1);
  EXPECT_EQ(followed[1], 9);
  EXPECT_EQ(followed[2], 2);
  // A copy moves no preset, so the map comes back unchanged.
  EXPECT_EQ(FollowMovedPresets(RearrangeKind::kCopy, 9, 1, map), map);
  // An insert gives up `from`: its entry stays, the shifted ones follow.
  followed = FollowMovedPresets(RearrangeKind::kInsert, 8, 5, map);
  EXPECT_EQ(followed[8], 8);
  EXPECT_EQ(followed[5], 6);
  EXPECT_EQ(followed[7], 8);
}

// The naming callback turns a parameter index into its label, and nullptr is accepted when nothing
// differs.
TEST(PresetRearrange, ADifferenceIsNamedFieldByField) {
  PresetContent content;
  content.name = "Lead";
  content.values[kParamLevel] = 64;
  const PresetPayload sent = BuildPresetPayload(content);
  PresetPayload read = sent;
  EXPECT_EQ(DescribePayloadDifference(sent, read, nullptr), "");
  read[PayloadParamOffset(kParamLevel)] = 65;
  read[kPayloadNameOffset + 3] = 'f';
  // Byte 150 is neither the name nor a named parameter here, so it is only counted.
  read[150] = 1;
  EXPECT_EQ(
      DescribePayloadDifference(sent, read, [](int i) { return i == kParamLevel ? "Level" : "?"; }),
      "name sent \"Lead\", read back \"Leaf\"; Level sent 64, read back 65; 1 other byte(s)");
}

TEST(PresetRearrange, APresetFileBecomesThePayloadThePedalStores) {
  lib::PresetFileInput input;
  input.liveValues[kParamLevel] = 99;
  input.liveValues[kParamUserIR7Mode] = 1;
  input.liveValues[kParamUserIR7PresetMSB] = 1;
  input.liveValues[kParamUserIR7Preset] = 3;
  input.ir7NameText = "Room";
  const lib::PresetFileHeader header = lib::BuildPresetFileHeader("Inserted", input);
  const auto payload = PayloadFromPresetFile(header);
  ASSERT_TRUE(payload.has_value());
  EXPECT_EQ((*payload)[0], 0x01);
  EXPECT_EQ((*payload)[PayloadParamOffset(kParamLevel)], 99);
  // The MSB of 1 and the low value of 3 combine as 1×128+3.
  EXPECT_EQ(PayloadUserIR7Number(*payload), 131); // the IR number as the file has it
  EXPECT_TRUE(PayloadUserIR7On(*payload));
  const ParsedPreset parsed = ParsePresetPayload(*payload);
  EXPECT_EQ(TrimName(parsed.name), "Inserted");
  EXPECT_EQ(TrimName(parsed.ir7Name), "Room");
  // A buffer that is not a preset file gives no payload rather than a malformed one.
  const std::vector<uint8_t> notAFile(300, 0x41);
  EXPECT_FALSE(PayloadFromPresetFile(notAFile).has_value());
}

} // namespace
} // namespace zorel
