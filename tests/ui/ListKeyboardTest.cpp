// The lists and the number boxes from the keyboard, on the real surface
// connected to the in-process virtual pedal: Tab reaches them in the order
// of the surface's sections, and on a page only what the page leaves in
// reach; Up and Down, Home and End, Page Up and Page Down move the current
// row (scrolling the preset list) without asking the pedal for anything,
// Return picks the row, and the focus ring goes round it. The number boxes
// step, jump to their limits and take a typed number.
#include <gtest/gtest.h>

#include "editor/EditorPages.h"
#include "editor/PresetSelector.h"
#include "editor/SurfaceIds.h"
#include "protocol/codec/ParamIds.h"
#include "tests/ui/PedalSurface.h"
#include "ui/ListKeyRows.h"
#include "ui/ListSelectControl.h"

using namespace zorel;
using namespace zorel::test;
using igraphics::IKeyPress;

namespace {

using igraphics::EKeyMove;

IKeyPress Key(int vk, std::string text = {}) {
  IKeyPress k;
  k.VK = vk;
  k.utf8 = std::move(text);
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
  // Every control Tab stops at, once round.
  std::vector<IControl*> TabStops() {
    std::vector<IControl*> stops;
    h.graphics.SetKeyFocus(nullptr, false);
    for (int n = 0; n < 400; ++n) {
      h.graphics.OnKeyDown(0, 0, Key(igraphics::kVK_TAB));
      IControl* c = h.graphics.KeyFocus();
      if (c == nullptr || (!stops.empty() && c == stops.front())) break;
      stops.push_back(c);
    }
    return stops;
  }
  float RingMiddleY() { return h.graphics.FocusRingBounds().MH(); }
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

// The row arithmetic at the edges of a list.
TEST(ListKeyboard, RowsHoldAtTheEdgesAndAnEmptyListHasNone) {
  const ui::ListShape presets{128, 128, 19, 0};
  EXPECT_EQ(ui::RowAfterStep(presets, 0, +1), 0) << "Up on the first row";
  EXPECT_EQ(ui::RowAfterStep(presets, 127, -1), 127) << "Down on the last row";
  EXPECT_EQ(ui::RowAfterMove(presets, 5, EKeyMove::kHome), 0);
  EXPECT_EQ(ui::RowAfterMove(presets, 5, EKeyMove::kEnd), 127);
  // A page: first to the last row showing, then on so that it stays in sight.
  EXPECT_EQ(ui::RowAfterMove(presets, 0, EKeyMove::kPageDown), 18);
  EXPECT_EQ(ui::RowAfterMove(presets, 18, EKeyMove::kPageDown), 36);
  EXPECT_EQ(ui::RowAfterMove({128, 128, 19, 109}, 120, EKeyMove::kPageDown), 127)
      << "a page past the end stops at the last row";
  EXPECT_EQ(ui::RowAfterMove({128, 128, 19, 100}, 100, EKeyMove::kPageUp), 82);
  EXPECT_EQ(ui::RowAfterMove({128, 128, 19, 3}, 3, EKeyMove::kPageUp), 0)
      << "a page before the start stops at the first row";
  EXPECT_EQ(ui::RowAfterMove({128, 128, 1, 4}, 4, EKeyMove::kPageDown), 5)
      << "one row showing still moves";
  EXPECT_EQ(ui::RowAfterMove(presets, 500, EKeyMove::kLeft), 127) << "a row out of range";

  const ui::ListShape twoColumns{32, 16, 32, 0};
  EXPECT_EQ(ui::RowAfterMove(twoColumns, 3, EKeyMove::kRight), 19);
  EXPECT_EQ(ui::RowAfterMove(twoColumns, 19, EKeyMove::kRight), 19) << "no third column";
  EXPECT_EQ(ui::RowAfterMove(twoColumns, 19, EKeyMove::kLeft), 3);
  EXPECT_EQ(ui::RowAfterMove(twoColumns, 3, EKeyMove::kLeft), 3);
  EXPECT_EQ(ui::RowAfterStep(twoColumns, 15, -1), 16) << "Down runs on into the next column";

  const ui::ListShape empty{0, 0, 19, 0};
  EXPECT_EQ(ui::RowAfterStep(empty, 0, -1), -1);
  for (EKeyMove move : {EKeyMove::kHome, EKeyMove::kEnd, EKeyMove::kPageUp, EKeyMove::kPageDown,
                        EKeyMove::kLeft, EKeyMove::kRight})
    EXPECT_EQ(ui::RowAfterMove(empty, 0, move), -1);
}

TEST(ListKeyboard, HomeEndAndPagesMoveThePresetSelectionAndScrollIt) {
  ListKeys k;
  ZorelControl& e = k.h.Editor();
  ASSERT_GT(k.TabTo(k.ListOf(kParamPresetListRow)), 0);
  k.Press(igraphics::kVK_HOME);
  const size_t sentBefore = k.Sent();
  const int playing = e.State().mCurrentPresetSlot;

  k.Press(igraphics::kVK_END);
  EXPECT_EQ(e.Selection().SelectedPresetSlot(), kPresetSlotCount - 1);
  EXPECT_EQ(e.View().mListTopRow, kPresetListLastTopRow);
  EXPECT_NEAR(k.RingMiddleY(), presetlist::kTop + 18.5f * presetlist::kRowHeight, 1.f)
      << "the ring on the last row, at the list's foot";
  k.Press(igraphics::kVK_NEXT);
  EXPECT_EQ(e.Selection().SelectedPresetSlot(), kPresetSlotCount - 1) << "no page past the end";

  k.Press(igraphics::kVK_HOME);
  EXPECT_EQ(e.Selection().SelectedPresetSlot(), 0);
  EXPECT_EQ(e.View().mListTopRow, 0);
  k.Press(igraphics::kVK_NEXT);
  EXPECT_EQ(e.Selection().SelectedPresetSlot(), 18) << "first to the foot of what shows";
  EXPECT_EQ(e.View().mListTopRow, 0);
  k.Press(igraphics::kVK_NEXT);
  EXPECT_EQ(e.Selection().SelectedPresetSlot(), 36);
  EXPECT_EQ(e.View().mListTopRow, 18) << "the row left is now the top one";
  k.Press(igraphics::kVK_PRIOR);
  EXPECT_EQ(e.Selection().SelectedPresetSlot(), 18);
  k.Press(igraphics::kVK_PRIOR, 3);
  EXPECT_EQ(e.Selection().SelectedPresetSlot(), 0);
  EXPECT_EQ(e.View().mListTopRow, 0);
  EXPECT_EQ(k.Sent(), sentBefore) << "moving the selection asks the pedal nothing";
  EXPECT_EQ(e.State().mCurrentPresetSlot, playing);

  // The cabinet list shows all its rows: a page is the whole list.
  ASSERT_GT(k.TabTo(k.ListOf(kParamIRListRow)), 0);
  k.Press(igraphics::kVK_NEXT);
  k.Press(igraphics::kVK_RETURN);
  k.link.Pump();
  EXPECT_EQ(k.CabinetRow(), 8);
  k.Press(igraphics::kVK_HOME);
  k.Press(igraphics::kVK_RETURN);
  k.link.Pump();
  EXPECT_EQ(k.CabinetRow(), 0);
}

// The custom IR list is one stop for both columns; with it open, Tab
// passes over everything the page covers.
TEST(ListKeyboard, TheCustomIRListTakesTheKeysOverBothColumnsAndItsBanks) {
  ListKeys k;
  ZorelControl& e = k.h.Editor();
  e.SetParameterValue(kParamUserIR7Mode, 1.0);
  e.State().mUserIR7Number = 32 + 5; // bank 2, row 5
  e.OpenUserIRList(true);
  k.h.Advance(20);
  k.link.Pump();
  ASSERT_TRUE(k.h.GroupShown(group::kCustomIR));
  IControl* list = k.ListOf(kParamCustomIRListLeft);
  IControl* right = k.ListOf(kParamCustomIRListRight);
  for (IControl* c : k.TabStops())
    EXPECT_EQ(c->Group(), group::kCustomIR)
        << "a stop under the page, at " << c->Bounds().L << "," << c->Bounds().T;
  ASSERT_GT(k.TabTo(list), 0);
  EXPECT_EQ(k.TabTo(right), -1) << "the right column is no stop of its own";
  ASSERT_GT(k.TabTo(list), 0);
  const float rowHeight = 30.f;
  EXPECT_NEAR(k.RingMiddleY(), list->Bounds().T + 5.5f * rowHeight, 1.f)
      << "the ring starts on the lit row";

  const size_t sentBefore = k.Sent();
  k.Press(igraphics::kVK_DOWN, 12); // row 17: the right column's second
  const igraphics::Rect ring = k.h.graphics.FocusRingBounds();
  EXPECT_GT(ring.MW(), right->Bounds().L);
  EXPECT_NEAR(ring.MH(), right->Bounds().T + 1.5f * rowHeight, 1.f);
  k.Press(igraphics::kVK_LEFT);
  EXPECT_LT(k.h.graphics.FocusRingBounds().MW(), right->Bounds().L);
  k.Press(igraphics::kVK_LEFT);
  EXPECT_NEAR(k.RingMiddleY(), list->Bounds().T + 1.5f * rowHeight, 1.f) << "no column left of it";
  k.Press(igraphics::kVK_END);
  EXPECT_NEAR(k.RingMiddleY(), right->Bounds().T + 15.5f * rowHeight, 1.f);
  EXPECT_EQ(e.State().mUserIR7Number, 37) << "moving picks nothing";
  EXPECT_EQ(k.Sent(), sentBefore);

  // Page Down and Page Up turn the banks, the row kept.
  k.Press(igraphics::kVK_NEXT);
  k.link.Pump();
  EXPECT_EQ(e.ParamAt(kParamCustomIRBank)->Int(), 2);
  k.Press(igraphics::kVK_NEXT, 20);
  EXPECT_EQ(e.ParamAt(kParamCustomIRBank)->Int(), e.ParamAt(kParamCustomIRBank)->Max())
      << "no bank past the last";
  k.Press(igraphics::kVK_PRIOR, 20);
  EXPECT_EQ(e.ParamAt(kParamCustomIRBank)->Int(), 0);
  k.Press(igraphics::kVK_PRIOR);
  EXPECT_NEAR(k.RingMiddleY(), list->Bounds().T + 0.5f * rowHeight, 1.f)
      << "before the first bank, its first row";
  k.link.Pump();
  EXPECT_EQ(e.State().mUserIR7Number, 37);

  // Return picks the row: user IR 19 for IR 7.
  k.Press(igraphics::kVK_DOWN, 19);
  k.Press(igraphics::kVK_RETURN);
  k.link.Pump();
  EXPECT_EQ(e.State().mUserIR7Number, 19);
  EXPECT_EQ(e.State().mUploadIRNumber, 19);
  EXPECT_NEAR(k.h.graphics.FocusRingBounds().MH(), right->Bounds().T + 3.5f * rowHeight, 1.f)
      << "the ring stays on the picked row";
}

// The number boxes of the MIDI controller page: Tab reaches each, and
// nothing of the settings behind the page.
TEST(ListKeyboard, TheNumberBoxesStepJumpAndTakeATypedNumber) {
  ListKeys k;
  ZorelControl& e = k.h.Editor();
  e.Pages().OpenGlobalSettings();
  e.Pages().OpenMidiCCPage();
  k.link.Run(500); // the pedal's controller numbers arrive
  k.h.Advance(20);
  std::vector<IControl*> boxes;
  for (IControl* c : k.TabStops()) {
    // Only the strip below the page's picture is left uncovered.
    if (c->Group() != group::kMidiCC) {
      EXPECT_GT(c->Bounds().MH(), 1080.f);
    }
    if (dynamic_cast<igraphics::IVNumberBoxControl*>(c)) boxes.push_back(c);
  }
  ASSERT_EQ(boxes.size(), 8u);
  EXPECT_EQ(boxes[0]->LinkedParam(), kParamMidiCCDrive);

  auto* box = dynamic_cast<igraphics::IVNumberBoxControl*>(boxes[2]);
  ASSERT_GT(k.TabTo(box), 0);
  const double low = box->MinValue(), high = box->MaxValue();
  ASSERT_GT(high - low, 20.0);
  k.Press(igraphics::kVK_HOME);
  EXPECT_EQ(box->RealValue(), low);
  k.Press(igraphics::kVK_DOWN);
  EXPECT_EQ(box->RealValue(), low) << "held at the minimum";
  k.Press(igraphics::kVK_UP);
  EXPECT_EQ(box->RealValue(), low + 1);
  k.Press(igraphics::kVK_PRIOR);
  EXPECT_EQ(box->RealValue(), low + 11);
  EXPECT_EQ(e.ParamAt(kParamMidiCCDrive + 2)->Int(), low + 11);
  k.Press(igraphics::kVK_END);
  EXPECT_EQ(box->RealValue(), high);
  k.Press(igraphics::kVK_PRIOR);
  EXPECT_EQ(box->RealValue(), high) << "held at the maximum";
  k.Press(igraphics::kVK_NEXT);
  EXPECT_EQ(box->RealValue(), high - 10);

  // Return opens the text entry over the number; Return there takes it.
  k.Press(igraphics::kVK_RETURN);
  ASSERT_TRUE(k.h.graphics.PromptOpen());
  k.h.graphics.OnKeyDown(0, 0, Key(igraphics::kVK_NONE, "42"));
  k.h.graphics.OnKeyDown(0, 0, Key(igraphics::kVK_RETURN));
  k.h.Advance(20);
  EXPECT_FALSE(k.h.graphics.PromptOpen());
  EXPECT_EQ(box->RealValue(), 42.0);
  EXPECT_EQ(e.ParamAt(kParamMidiCCDrive + 2)->Int(), 42);
  EXPECT_EQ(k.h.graphics.KeyFocus(), box) << "the focus stays on the box";
}

} // namespace
