// The edit history with rearrangements of the pedal's presets among the
// edits of the current preset.
#include <gtest/gtest.h>

#include "editor/EditHistory.h"

namespace zorel {
namespace {

PresetSnapshot Level(int v) {
  PresetSnapshot s;
  s.values[kParamLevel] = v;
  return s;
}

EditStep SlotsOf(const std::string& what) {
  auto step = std::make_shared<SlotsStep>();
  step->what = what;
  step->before.push_back({3, PresetPayload{}});
  step->after.push_back({3, PresetPayload{}});
  return {Level(0), Level(0), StepKind::kPedalSlots, step};
}

TEST(EditHistory, AnotherPresetForgetsItsEditsButNotTheRearrangements) {
  EditHistory h;
  h.Push(SlotsOf("move of preset 01 to 05"));
  h.Begin(Level(1));
  EXPECT_TRUE(h.End(Level(2)));
  ASSERT_EQ(h.UndoCount(), 2u);
  EXPECT_EQ(h.NextUndo()->kind, StepKind::kParameters);
  h.Clear(Level(2));
  ASSERT_EQ(h.UndoCount(), 1u);
  EXPECT_EQ(h.NextUndo()->kind, StepKind::kPedalSlots);
  EXPECT_EQ(h.NextUndo()->slots->what, "move of preset 01 to 05");
  // Taken back, it waits to be made again, also across another preset.
  ASSERT_TRUE(h.TakeUndo().has_value());
  h.Clear(Level(7));
  ASSERT_EQ(h.RedoCount(), 1u);
  EXPECT_EQ(h.NextRedo()->kind, StepKind::kPedalSlots);
  EXPECT_EQ(h.NextUndo(), nullptr);
}

} // namespace
} // namespace zorel
