// Dragging a preset row onto another on the real surface, connected to the
// in-process virtual pedal: the drop menu, a move made from it, the list
// scrolling under a long drag, and Cancel sending nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "render/OffscreenSurface.h"

#include "controls/SpecialControls.h"
#include "editor/SurfaceIds.h"
#include "protocol/codec/Frame.h"
#include "tests/ui/PedalSurface.h"
#include "ui/ListSelectControl.h"

using namespace zorel;
using namespace zorel::test;

namespace {

constexpr float kListX = 130.f;

// The middle of the row of `slot` while the list shows `top` first.
float RowY(int slot, int top = 0) {
  return presetlist::kTop + presetlist::kRowHeight * static_cast<float>(slot - top) + 25.f;
}

struct DragSurface : PedalSurface {
  DragSurface() {
    for (auto& p : pedal.Model().MutableState().presets) p[2] = 'A';
    link.Run(3000);
    link.log.clear();
    before = pedal.State().presets;
  }
  // Press on one row, move in steps to `toY` (and `wiggles` small moves
  // about it, as a hand held at the list's edge makes), release.
  void DragRow(float fromY, float toY, int steps = 6, int wiggles = 0) {
    const igraphics::MouseModifiers mod{.L = true};
    h.graphics.OnMouseDown(kListX, fromY, mod);
    float y = fromY;
    for (int i = 1; i <= steps; ++i) {
      const float next = fromY + (toY - fromY) * static_cast<float>(i) / static_cast<float>(steps);
      h.graphics.OnMouseDrag(kListX, next, 0.f, next - y, mod);
      y = next;
    }
    for (int i = 0; i < wiggles; ++i) {
      const float next = toY + (i % 2 == 0 ? 3.f : 0.f);
      h.graphics.OnMouseDrag(kListX, next, 0.f, next - y, mod);
      y = next;
    }
    h.graphics.OnMouseUp(kListX, toY, mod);
  }
  igraphics::IPopupMenuControl* Menu() { return h.graphics.PopupMenuControl(); }
  // With ZOREL_SURFACE_DIR set, the surface as it is now goes there as
  // NAME-0.5.png (docs/surface keeps them).
  void Render(const std::string& name) {
    igraphics::OffscreenSurface image(kUIWidth, kUIHeight, 0.5f);
    h.graphics.DrawTo(image);
    ASSERT_TRUE(image.IsValid());
    const char* dir = std::getenv("ZOREL_SURFACE_DIR");
    if (dir == nullptr) return;
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(image.WritePNG(std::string(dir) + "/" + name + "-0.5.png"));
  }
  void Choose(int item) {
    const igraphics::Rect r = Menu()->ItemBounds(item);
    h.Click(r.MW(), r.MH());
  }
  std::array<PresetPayload, kPresetSlotCount> before{};
};

TEST(PresetDrag, DroppingARowOnAnotherOffersMoveSwapCopyAndMovesIt) {
  DragSurface d;
  for (int k = 0; k < kPresetSlotCount; ++k)
    d.pedal.Model().MutableState().presets[static_cast<size_t>(k)][3] =
        static_cast<uint8_t>('a' + k % 26);
  d.h.Editor().Reconnect();
  d.link.Run(4000);
  d.before = d.pedal.State().presets;
  d.link.log.clear();
  const uint64_t results = d.h.Editor().RearrangeResultCount();

  d.DragRow(RowY(2), RowY(5));
  ASSERT_TRUE(d.Menu() != nullptr && d.Menu()->IsOpen());
  ASSERT_EQ(d.Menu()->Menu().NItems(), 4);
  const char* expected[] = {"Move here", "Swap", "Copy here", "Cancel"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(d.Menu()->Menu().GetItem(i).text, expected[i]);
  d.Render("preset-drag-menu");
  d.Choose(0);
  EXPECT_FALSE(d.Menu()->IsOpen());
  for (int i = 0; i < 100 && d.h.Editor().RearrangeResultCount() == results; ++i) d.link.Run(100);
  ASSERT_TRUE(d.h.Editor().LastRearrangeResult().has_value());
  EXPECT_EQ(d.h.Editor().LastRearrangeResult()->status, RearrangeStatus::kSucceeded)
      << d.h.Editor().LastRearrangeResult()->text;
  const auto& now = d.pedal.State().presets;
  EXPECT_EQ(now[5], d.before[2]);
  EXPECT_EQ(now[2], d.before[3]);
  EXPECT_EQ(now[4], d.before[5]);
  EXPECT_EQ(now[6], d.before[6]);
  EXPECT_EQ(d.link.Commands(kCmdWritePreset).size(), 4u);
  // The rows name what the slots hold now.
  d.link.Run(500);
  const auto& rows = d.h.surface->Handles().presetRows;
  EXPECT_EQ(rows[5]->GetText().substr(0, 6), " 05 A" + std::string(1, static_cast<char>('a' + 2)));
}

TEST(PresetDrag, ALongDragScrollsTheListAndCancelSendsNothing) {
  DragSurface d;
  ASSERT_EQ(d.h.Editor().View().mListTopRow, 0);
  // Held at the bottom edge, every movement scrolls a row further.
  d.DragRow(RowY(1), 1165.f, 12, 20);
  const int top = d.h.Editor().View().mListTopRow;
  EXPECT_EQ(top, 21);
  ASSERT_TRUE(d.Menu() != nullptr && d.Menu()->IsOpen());
  d.Choose(3); // Cancel
  d.link.Run(1000);
  EXPECT_TRUE(d.link.Commands(kCmdWritePreset).empty());
  EXPECT_EQ(d.pedal.State().presets, d.before);
  // A short movement is a click, not a drag: no menu.
  d.DragRow(RowY(3, top), RowY(3, top) + 5.f, 1);
  EXPECT_FALSE(d.Menu()->IsOpen());
}

} // namespace
