// The preset list and the cabinet list from the keyboard, on the real
// surface connected to the in-process virtual pedal: Tab reaches them in
// the order of the surface's sections, Up and Down move the current row
// (scrolling the preset list) without asking the pedal for anything, Return
// picks the row, and the focus ring goes round it.
#include <gtest/gtest.h>

#include "editor/SurfaceIds.h"
#include "protocol/codec/ParamIds.h"
#include "tests/ui/PedalSurface.h"
#include "ui/ListSelectControl.h"

using namespace zorel;
using namespace zorel::test;
using igraphics::IKeyPress;

namespace {

IKeyPress Key(int vk) {
  IKeyPress k;
  k.VK = vk;
  return k;
}

struct ListKeys : PedalSurface {
  ListKeys() {
    link.Run(3000);
    h.surface->ShowSection(kSectionImpulseResponse);
    h.Advance(20);
  }
  IControl* ListOf(int param) {
    IControl* found = nullptr;
    h.graphics.ForEachControl([&](IControl* c) {
      if (dynamic_cast<ui::ListSelectControl*>(c) && c->LinkedParam() == param) found = c;
    });
    return found;
  }
  // Tabs on until `target` has the focus; the number of Tabs, -1 if never.
  int TabTo(IControl* target) {
    for (int n = 1; n <= 400; ++n) {
      h.graphics.OnKeyDown(0, 0, Key(igraphics::kVK_TAB));
      if (h.graphics.KeyFocus() == target) return n;
    }
    return -1;
  }
  void Press(int vk, int times = 1) {
    for (int i = 0; i < times; ++i) {
      h.graphics.OnKeyDown(0, 0, Key(vk));
      h.graphics.OnKeyUp(0, 0, Key(vk));
    }
    h.Advance(20);
  }
  size_t Sent() {
    link.Pump();
    return link.log.size();
  }
  int CabinetRow() { return h.Editor().ParamAt(kParamIR)->Int() * 8 / 127; }
};

TEST(ListKeyboard, TabReachesThePresetListBeforeTheCabinetList) {
  ListKeys k;
  IControl* presets = k.ListOf(kParamPresetListRow);
  IControl* cabinets = k.ListOf(kParamIRListRow);
  ASSERT_NE(presets, nullptr);
  ASSERT_NE(cabinets, nullptr);
  ASSERT_GT(k.TabTo(presets), 0);
  EXPECT_GT(k.TabTo(cabinets), 0) << "the cabinet list shows with its panel";
  k.h.graphics.SetKeyFocus(nullptr, false);
  const int toPresets = k.TabTo(presets);
  k.h.graphics.SetKeyFocus(nullptr, false);
  EXPECT_LT(toPresets, k.TabTo(cabinets));

  // Hidden with its panel, the cabinet list is passed over.
  k.h.surface->ShowSection(kSectionAmplifier);
  k.h.graphics.SetKeyFocus(nullptr, false);
  EXPECT_EQ(k.TabTo(cabinets), -1);
}

TEST(ListKeyboard, ArrowsMoveThePresetSelectionAndReturnSelectsThePreset) {
  ListKeys k;
  ZorelControl& e = k.h.Editor();
  IControl* presets = k.ListOf(kParamPresetListRow);
  ASSERT_GT(k.TabTo(presets), 0);
  const size_t sentBefore = k.Sent();

  k.Press(igraphics::kVK_UP, 3);
  EXPECT_EQ(e.Selection().SelectedPresetSlot(), 0) << "stops at the first row";
  k.Press(igraphics::kVK_DOWN, 25);
  EXPECT_EQ(e.Selection().SelectedPresetSlot(), 25);
  EXPECT_EQ(e.View().mListTopRow, 25 - 18) << "scrolled just enough to show it";
  EXPECT_EQ(k.Sent(), sentBefore) << "moving the selection asks the pedal nothing";
  EXPECT_NE(e.State().mCurrentPresetSlot, 25);

  // The ring goes round the selected row.
  const igraphics::Rect ring = k.h.graphics.FocusRingBounds();
  const float rowTop = presetlist::kTop + 18 * presetlist::kRowHeight;
  EXPECT_LT(ring.T, rowTop);
  EXPECT_GT(ring.T, rowTop - 10);
  EXPECT_LT(ring.H(), presetlist::kRowHeight + 20);

  // Scrolled away with the wheel, Return brings it back and picks it.
  e.Selection().ShowPresetRow(100);
  ASSERT_GT(e.View().mListTopRow, 25);
  k.Press(igraphics::kVK_RETURN);
  k.link.Run(500);
  EXPECT_EQ(e.State().mCurrentPresetSlot, 25);
  EXPECT_EQ(k.pedal.State().currentProgram, 25);
  EXPECT_EQ(e.Selection().SelectedPresetSlot(), 25);

  k.Press(igraphics::kVK_DOWN, 200);
  EXPECT_EQ(e.Selection().SelectedPresetSlot(), kPresetSlotCount - 1);
  EXPECT_EQ(e.View().mListTopRow, kPresetListLastTopRow);
}

TEST(ListKeyboard, ArrowsMoveACursorOverTheCabinetsAndReturnPicksOne) {
  ListKeys k;
  IControl* cabinets = k.ListOf(kParamIRListRow);
  k.h.Editor().SetParameterValue(kParamIR, 3 * 0.125 + 0.004);
  k.link.Pump();
  ASSERT_EQ(k.CabinetRow(), 3);
  ASSERT_GT(k.TabTo(cabinets), 0);
  // The ring starts on the cabinet playing.
  const float rowTop = cabinets->Bounds().T + 3 * 50.f;
  EXPECT_NEAR(k.h.graphics.FocusRingBounds().MH(), rowTop + 25.f, 1.f);

  const size_t sentBefore = k.Sent();
  k.Press(igraphics::kVK_DOWN, 2);
  EXPECT_EQ(k.CabinetRow(), 3) << "the cursor moves, the cabinet stays";
  EXPECT_EQ(k.Sent(), sentBefore);
  EXPECT_NEAR(k.h.graphics.FocusRingBounds().MH(), rowTop + 125.f, 1.f);
  k.Press(igraphics::kVK_RETURN);
  k.link.Pump();
  EXPECT_EQ(k.CabinetRow(), 5);
  EXPECT_GT(k.Sent(), sentBefore);

  k.Press(igraphics::kVK_DOWN, 20);
  k.Press(igraphics::kVK_RETURN);
  EXPECT_EQ(k.CabinetRow(), 8) << "the last row";
  k.Press(igraphics::kVK_UP, 20);
  k.Press(igraphics::kVK_RETURN);
  EXPECT_EQ(k.CabinetRow(), 0) << "flat curve, the first row";
}

} // namespace
