// The graphics context: attaching, tags, groups, hit testing and capture,
// resizing, and the value flow between controls and the plug-in base.
#include <cmath>
#include <cstring>
#include <tuple>

#include "ControlsTestSupport.h"

using namespace controlstest;

namespace {

// A control that logs its notifications and the clicks it gets.
class Probe : public IControl {
public:
  // The log is owned by the caller and may be null, in which case Note records nothing; when
  // given, it must outlive the probe.
  explicit Probe(const Rect& r, int param = kNoParameter, std::vector<std::string>* log = nullptr)
      : IControl(r, param), mLog(log) {}
  void Draw(DrawContext& g) override { g.FillRect(COLOR_RED, mBounds); }
  // Each press is counted and logged as "down"; releases below are counted and logged as "up".
  void MouseDown(float x, float y, const MouseModifiers& m) override { ++presses, Note("down"); }
  void MouseUp(float x, float y, const MouseModifiers& m) override { ++releases, Note("up"); }
  // Drags are only counted, never logged, so a log shows presses and releases but not the moves
  // between them.
  void MouseDrag(float x, float y, float dX, float dY, const MouseModifiers& m) override {
    ++drags;
  }
  void ScaleChanged() override { Note("scale"); }
  void BoundsChanged() override {
    ++boundsChanges;
    Note("bounds");
  }
  void Initialise() override { Note("init"); }
  // The entry records the control count, the group and whether a delegate is set at the moment of
  // attaching; the attach test expects "attached:1:grp:delegate", so the control is already
  // counted by the time Attached runs.
  void Attached() override {
    Note("attached:" + std::to_string(GetUI()->ControlCount()) + ":" + Group() + ":" +
         (GetDelegate() ? "delegate" : "none"));
  }
  void Note(const std::string& s) {
    if (mLog) mLog->push_back(s);
  }
  // Public counters that the tests read directly after synthetic mouse events.
  int presses = 0, releases = 0, drags = 0, boundsChanges = 0;

private:
  std::vector<std::string>* mLog;
};

using GraphicsContextTest = SurfaceTest;

TEST_F(GraphicsContextTest, ADuplicateTagIsRefusedAndTheCallerKeepsTheControl) {
  Probe* first = Add(std::make_unique<Probe>(Rect(0, 0, 10, 10)), 5);
  ASSERT_NE(first, nullptr);
  auto second = std::make_unique<Probe>(Rect(0, 0, 10, 10));
  EXPECT_EQ(ui->AddControl(std::move(second), 5, "g"), nullptr);
  // AddControl receives the pointer as an rvalue reference, so `second` still owning its control
  // shows that a refused control is never moved from, and it has no UI because it was never
  // attached.
  ASSERT_NE(second, nullptr); // not consumed
  EXPECT_EQ(second->GetUI(), nullptr);
  EXPECT_EQ(ui->FindControlByTag(5), first);
  EXPECT_EQ(ui->ControlCount(), 1);
  EXPECT_EQ(ui->FindControlByTag(6), nullptr);
  // Untagged controls never collide, and the refused one can go elsewhere.
  EXPECT_NE(Add(std::make_unique<Probe>(Rect()), kNoTag), nullptr);
  EXPECT_NE(Add(std::make_unique<Probe>(Rect()), kNoTag), nullptr);
  // The same refused control attaches fine under the free tag 6, and tag 5 still belongs to the
  // first.
  IControl* moved = ui->AddControl(std::move(second), 6);
  EXPECT_NE(moved, nullptr);
  EXPECT_EQ(ui->FindControlByTag(6), moved);
  EXPECT_EQ(ui->TagOf(first), 5);
}

// Attaching calls ScaleChanged, BoundsChanged, Initialise and Attached in that order, and the
// control's value is read from the parameter before any change is sent: kGain stored at 75 in its
// 0..100 range gives 0.75.
TEST_F(GraphicsContextTest, AttachingRunsItsStepsInOrderAndStartsFromTheParameterValue) {
  std::vector<std::string> log;
  plugin.ParamAt(kGain)->Store(75);
  Probe* p = Add(std::make_unique<Probe>(Rect(0, 0, 10, 10), kGain, &log), 1, "grp");
  EXPECT_EQ(log, (std::vector<std::string>{"scale", "bounds", "init", "attached:1:grp:delegate"}));
  EXPECT_DOUBLE_EQ(p->Value(), 0.75); // not 0 until the next change arrives
}

// Group names match whole and case-sensitively: "ircontrolsb", "IRcontrols" and "ircontrol" are
// all skipped, and the three matches arrive in the order they were added.
TEST_F(GraphicsContextTest, GroupsMatchExactlyInAttachOrder) {
  std::vector<IControl*> ir;
  ir.push_back(Add(std::make_unique<Probe>(Rect()), kNoTag, "ircontrols"));
  Add(std::make_unique<Probe>(Rect()), kNoTag, "ircontrolsb");
  Add(std::make_unique<Probe>(Rect()), kNoTag, "IRcontrols");
  Add(std::make_unique<Probe>(Rect()));
  ir.push_back(Add(std::make_unique<Probe>(Rect()), kNoTag, "ircontrols"));
  Add(std::make_unique<Probe>(Rect()), kNoTag, "ircontrol");
  ir.push_back(Add(std::make_unique<Probe>(Rect()), kNoTag, "ircontrols"));

  std::vector<IControl*> reached;
  ui->ForEachInGroup("ircontrols", [&](IControl* c) { reached.push_back(c); });
  EXPECT_EQ(reached, ir);
  int ungrouped = 0;
  // An empty name matches nothing, not even the control added without a group.
  ui->ForEachInGroup("", [&](IControl*) { ++ungrouped; });
  EXPECT_EQ(ungrouped, 0);
  int all = 0;
  ui->ForEachControl([&](IControl*) { ++all; });
  EXPECT_EQ(all, 7);
}

// Each linked control is reported once, with the index of its first slot linked to the parameter:
// TwoSlots links kGain at slots 1 and 2 but appears only as {c, 1}.
TEST_F(GraphicsContextTest, LinkedControlsAreFoundByTheirFirstLinkedSlot) {
  auto multi = std::make_unique<Probe>(Rect());
  Probe* a = Add(std::make_unique<Probe>(Rect(), kGain));
  IControl* b = Add(std::make_unique<ICaptionControl>(Rect(0, 0, 50, 20), kMode));
  class TwoSlots : public IControl {
  public:
    TwoSlots() : IControl(Rect(), std::vector<int>{kMode, kGain, kGain}) {}
    void Draw(DrawContext&) override {}
  };
  IControl* c = Add(std::make_unique<TwoSlots>());
  std::vector<std::pair<IControl*, int>> reached;
  ui->ForEachLinkedToParam(kGain, [&](IControl* x, int v) { reached.emplace_back(x, v); });
  EXPECT_EQ(reached, (std::vector<std::pair<IControl*, int>>{{a, 0}, {c, 1}}));

  // Disabling by parameter reaches every control linked to kMode in any slot, here the caption and
  // slot 0 of TwoSlots, and leaves the kGain-only probe alone.
  ui->SetParamControlsDisabled(kMode, true);
  EXPECT_TRUE(b->IsDisabled());
  EXPECT_TRUE(c->IsDisabled());
  EXPECT_FALSE(a->IsDisabled());
}

// Controls added later sit on top, and bounds exclude their right and bottom edges, so (100, 100)
// hits neither probe.
TEST_F(GraphicsContextTest, ThePointerReachesTheTopmostControlThatTakesIt) {
  Probe* bottom = Add(std::make_unique<Probe>(Rect(0, 0, 100, 100)));
  Probe* top = Add(std::make_unique<Probe>(Rect(50, 50, 100, 100)));
  Click(75, 75);
  EXPECT_EQ(top->presses, 1);
  EXPECT_EQ(bottom->presses, 0);
  Click(100, 100); // right and bottom edges are outside
  EXPECT_EQ(top->presses + bottom->presses, 1);

  // Hiding, mouse transparency and the disabled state each let the press fall through to the
  // control below; each is undone before the next, so the bottom probe gets exactly three presses.
  for (auto change : std::vector<std::function<void(bool)>>{
           [&](bool on) { top->SetHidden(on); }, [&](bool on) { top->SetMouseTransparent(on); },
           [&](bool on) { top->SetDisabledState(on); }}) {
    change(true);
    Click(75, 75);
    change(false);
  }
  EXPECT_EQ(bottom->presses, 3);
  EXPECT_EQ(top->presses, 1);

  // A disabled control that asks for the mouse when disabled takes the press again.
  top->SetDisabledState(true);
  top->SetWantsMouseWhenDisabled(true);
  Click(75, 75);
  EXPECT_EQ(top->presses, 2);
}

// After the press, the drag, wheel and release all go to `a` even though the pointer is over `b`;
// the release clears the capture.
TEST_F(GraphicsContextTest, APressCapturesThePointerUntilTheRelease) {
  Probe* a = Add(std::make_unique<Probe>(Rect(0, 0, 50, 50)));
  Probe* b = Add(std::make_unique<Probe>(Rect(50, 0, 100, 50)));
  const MouseModifiers m = Left();
  ui->OnMouseDown(10, 10, m);
  ui->OnMouseDrag(70, 10, 60, 0, m); // over b, still a's
  ui->OnMouseWheel(70, 10, m, 1);
  ui->OnMouseUp(70, 10, m);
  EXPECT_EQ(a->drags, 1);
  EXPECT_EQ(a->releases, 1);
  EXPECT_EQ(b->presses + b->releases + b->drags, 0);
  EXPECT_EQ(ui->MouseCapture(), nullptr);
  // With no capture left, a release over `b` is not delivered to it, because `b` never saw the
  // matching press.
  ui->OnMouseUp(70, 10, m); // a release without a press reaches nobody
  EXPECT_EQ(b->releases, 0);
}

// The resize handle, a 20-unit square in the corner, is hit before the full-size backdrop added
// earlier: 100 units of drag on a 400-wide surface gives scale (400 + 100) / 400 = 1.25, the
// logical width stays 400, and the window becomes 500 wide.
TEST_F(GraphicsContextTest, TheCornerResizerComesBeforeAControlCoveringEverything) {
  Probe* backdrop = Add(std::make_unique<Probe>(Rect(0, 0, 400, 300)));
  ui->AddResizeHandle(EUIResizerMode::Scale, true, Color(10, 0, 0, 0), COLOR_BLACK, 20);
  // Dragging the corner from (395, 295) to the right by a quarter of the
  // width scales the surface up by a quarter.
  Drag(395, 295, 100, 0);
  EXPECT_EQ(backdrop->presses, 0);
  EXPECT_NEAR(ui->GetDrawScale(), 1.25f, 1e-3);
  EXPECT_EQ(ui->Width(), 400);
  ASSERT_FALSE(window.resizes.empty());
  EXPECT_NEAR(window.resizes.back().first, 500.f, 0.5f);
  EXPECT_EQ(ui->Resizer()->Bounds(), Rect(380, 280, 400, 300));
}

// Resize clamps the scale into the constraints and calls BoundsChanged on each control once per
// effective change; the window is told the pixel size, width times scale.
TEST_F(GraphicsContextTest, ResizeClampsTheScaleAndTellsEveryControl) {
  Probe* p = Add(std::make_unique<Probe>(Rect(0, 0, 10, 10)));
  const int before = p->boundsChanges;
  ui->Resize(1920, 1200, 0.f); // a settings text that is not a number
  EXPECT_EQ(ui->GetDrawScale(), IGraphics::kDefaultMinScale);
  EXPECT_EQ(p->boundsChanges, before + 1);
  ASSERT_EQ(window.resizes.size(), 1u);
  EXPECT_FLOAT_EQ(window.resizes[0].first, 1920 * IGraphics::kDefaultMinScale);
  // The identical call changes nothing, so no second window resize is reported.
  ui->Resize(1920, 1200, 0.f); // nothing changed: nothing happens
  EXPECT_EQ(window.resizes.size(), 1u);
  ui->Resize(1920, 1200, 50.f);
  EXPECT_EQ(ui->GetDrawScale(), IGraphics::kDefaultMaxScale);
  // A NaN scale ends at the minimum, like zero.
  ui->Resize(1920, 1200, std::nanf(""));
  EXPECT_EQ(ui->GetDrawScale(), IGraphics::kDefaultMinScale);
  // Non-positive sizes leave width and height as they were, but the scale of 1 is still applied,
  // which is why the new constraints keep it at 1.
  ui->Resize(-5, 0, 1.f); // sizes from damaged state keep the current ones
  EXPECT_EQ(ui->Width(), 1920);
  EXPECT_EQ(ui->Height(), 1200);
  ui->SetScaleConstraints(0.5f, 1.5f);
  EXPECT_EQ(ui->GetDrawScale(), 1.f);
  // A scale below the new 0.5 minimum is raised to it.
  ui->Resize(1920, 1200, 0.1f);
  EXPECT_EQ(ui->GetDrawScale(), 0.5f);
}

// A user change clamps the value first (1.3 becomes 1), sends the parameter 100 with the UI as
// source, updates peers on the same parameter, and only then runs the action, which already sees
// both.
TEST_F(GraphicsContextTest, AUserChangeClampsReachesTheParameterThenPeersThenTheAction) {
  Probe* knob = Add(std::make_unique<Probe>(Rect(0, 0, 10, 10), kGain));
  Probe* peer = Add(std::make_unique<Probe>(Rect(0, 0, 10, 10), kGain));
  double gainSeenByAction = -1, peerSeenByAction = -1;
  knob->SetAction([&](IControl*) {
    gainSeenByAction = plugin.Value(kGain);
    peerSeenByAction = peer->Value();
  });
  plugin.changes.clear();
  knob->SetValue(1.3);
  knob->MarkChanged(true);
  EXPECT_DOUBLE_EQ(knob->Value(), 1.0);
  ASSERT_EQ(plugin.changes.size(), 1u);
  EXPECT_EQ(plugin.changes[0].idx, kGain);
  EXPECT_EQ(plugin.changes[0].source, iplug::kUI);
  EXPECT_DOUBLE_EQ(plugin.changes[0].value, 100.0);
  EXPECT_DOUBLE_EQ(gainSeenByAction, 100.0);
  EXPECT_DOUBLE_EQ(peerSeenByAction, 1.0);

  // NaN becomes 0, and MarkChanged(false) only redraws: no parameter change is recorded.
  knob->SetValue(std::nan(""));
  knob->MarkChanged(false); // a redraw only: no parameter change, no action
  EXPECT_EQ(knob->Value(), 0.0);
  EXPECT_EQ(plugin.changes.size(), 1u);
}

// A value queued by the base and delivered on its tick reaches other linked controls without
// running their actions, but skips the control holding the pointer, which keeps 0.5.
TEST_F(GraphicsContextTest, ValuesFromTheBaseReachControlsWithoutActionsUnlessTheyHoldTheMouse) {
  Probe* held = Add(std::make_unique<Probe>(Rect(0, 0, 10, 10), kGain));
  Probe* other = Add(std::make_unique<Probe>(Rect(20, 0, 30, 10), kGain));
  int actions = 0;
  other->SetAction([&](IControl*) { ++actions; });
  ui->OnMouseDown(5, 5, Left()); // `held` captures the pointer
  plugin.QueueUIParameterUpdate(kGain, 25.0, false);
  plugin.OnBaseTick();
  EXPECT_DOUBLE_EQ(other->Value(), 0.25);
  EXPECT_DOUBLE_EQ(held->Value(), 0.5);
  EXPECT_EQ(actions, 0);
  ui->OnMouseUp(5, 5, Left());
  // Once the pointer is released, the held control takes values from the base again.
  plugin.ApplyParameterToControls(kGain, 0.8, true);
  EXPECT_DOUBLE_EQ(held->Value(), 0.8);
}

// Editor state is 12 bytes: width and height as ints, then the scale as a float, copied in native
// byte order.
TEST_F(GraphicsContextTest, EditorStateFollowsTheOpenSurfaceAndSurvivesItsClosing) {
  ui->Resize(1920, 1200, 0.5f);
  std::vector<uint8_t> chunk;
  plugin.SerializeEditorState(chunk);
  ASSERT_EQ(chunk.size(), 12u);
  int w, h;
  float s;
  std::memcpy(&w, chunk.data(), 4), std::memcpy(&h, chunk.data() + 4, 4);
  std::memcpy(&s, chunk.data() + 8, 4);
  EXPECT_EQ(std::tuple(w, h, s), std::tuple(1920, 1200, 0.5f));

  std::vector<uint8_t> bigger(12);
  const int bw = 1920, bh = 1200;
  const float huge = 9.f;
  std::memcpy(bigger.data(), &bw, 4), std::memcpy(bigger.data() + 4, &bh, 4);
  std::memcpy(bigger.data() + 8, &huge, 4);
  // The return value is the position after the 12 bytes read; a stored scale of 9 is clamped to
  // the maximum.
  EXPECT_EQ(plugin.UnserializeEditorState(bigger, 0), 12);
  EXPECT_EQ(ui->GetDrawScale(), IGraphics::kDefaultMaxScale); // clamped, not 9

  plugin.DetachGraphics();
  // A new surface attached to the plug-in starts at the stored scale, so the state outlives the
  // one it was saved from.
  IGraphics reopened(&plugin, 1920, 1200);
  plugin.AttachGraphics(&reopened);
  EXPECT_EQ(reopened.GetDrawScale(), IGraphics::kDefaultMaxScale);
  plugin.DetachGraphics();
  // Reattaches the fixture's own surface for anything that uses it afterwards.
  plugin.AttachGraphics(ui.get());
}

// Only controls that called SetWantsMidi receive messages; the plain probe gets nothing, and the
// listener sees the status byte 0xB0.
TEST_F(GraphicsContextTest, MidiGoesOnlyToControlsThatAskForIt) {
  class MidiProbe : public IControl {
  public:
    MidiProbe() : IControl(Rect()) { SetWantsMidi(true); }
    void Draw(DrawContext&) override {}
    void MidiReceived(const iplug::MidiMessage& m) override { statuses.push_back(m.mStatus); }
    std::vector<int> statuses;
  };
  auto* listener = Add(std::make_unique<MidiProbe>());
  Add(std::make_unique<Probe>(Rect()));
  ui->ForwardMidiToControls({0, 0xB0, 7, 100});
  EXPECT_EQ(listener->statuses, std::vector<int>{0xB0});
}

} // namespace

namespace {

using KeyboardTest = SurfaceTest;

// Builds a key press from a virtual key code, with shift as the only modifier.
IKeyPress Key(int vk, bool shift = false) {
  IKeyPress k;
  k.VK = vk;
  k.S = shift;
  return k;
}

// The pixels where two pictures of the same size differ, as ink.
Ink Changed(const OffscreenSurface& a, const OffscreenSurface& b, Rect area = {}) {
  // Compares pixel by pixel; an empty area means the whole surface, and a given area is cut to
  // whole pixels by truncating its edges. A count of zero means the two pictures match there.
  Ink ink;
  const int x0 = area.Empty() ? 0 : static_cast<int>(area.L),
            y0 = area.Empty() ? 0 : static_cast<int>(area.T);
  const int x1 = area.Empty() ? a.PixelWidth() : static_cast<int>(area.R);
  const int y1 = area.Empty() ? a.PixelHeight() : static_cast<int>(area.B);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      if (a.PixelAt(x, y) == b.PixelAt(x, y)) continue;
      ++ink.count;
      ink.l = std::min(ink.l, x), ink.r = std::max(ink.r, x);
      ink.t = std::min(ink.t, y), ink.b = std::max(ink.b, y);
    }
  return ink;
}

// Tab stops only at what a user operates, in attach order, and wraps; the
// arrows and Return work the focused control as the wheel and a click do.
TEST_F(KeyboardTest, TabWalksTheOperableControlsAndKeysWorkTheFocusedOne) {
  // Tab skips the panel, the hidden knob, the disabled knob and the invisible selector, so four
  // presses cycle knob, toggle, button and wrap back to the knob.
  Add(std::make_unique<IPanelControl>(Rect(0, 0, 400, 300), Color(255, 40, 40, 40)));
  auto* knob = Add(std::make_unique<IVKnobControl>(Rect(20, 20, 80, 80), kGain));
  auto* hidden = Add(std::make_unique<IVKnobControl>(Rect(100, 20, 160, 80), kLevel));
  hidden->SetHidden(true);
  auto* off = Add(std::make_unique<IVKnobControl>(Rect(180, 20, 240, 80), kCount));
  off->SetDisabledState(true);
  Add(std::make_unique<IInvisibleSelectControl3>(Rect(20, 100, 120, 200), kRow));
  auto* toggle = Add(std::make_unique<IVSlideSwitchControl>(Rect(140, 100, 240, 140), kToggle));
  int clicks = 0;
  auto* button = Add(std::make_unique<IVButtonControl>(
      Rect(260, 100, 360, 140), [&](IControl*) { ++clicks; }, "GO"));
  EXPECT_EQ(ui->KeyFocus(), nullptr);
  // With no focus, an arrow key is not consumed and falls to the older per-pointer handling.
  EXPECT_FALSE(ui->OnKeyDown(0, 0, Key(kVK_UP))); // nothing focused: the old way

  std::vector<IControl*> order;
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(ui->OnKeyDown(0, 0, Key(kVK_TAB)));
    order.push_back(ui->KeyFocus());
  }
  EXPECT_EQ(order, (std::vector<IControl*>{knob, toggle, button, knob}));
  ui->OnKeyDown(0, 0, Key(kVK_TAB, /*shift=*/true));
  EXPECT_EQ(ui->KeyFocus(), button);
  EXPECT_TRUE(ui->FocusRingShown());

  ui->OnKeyDown(0, 0, Key(kVK_TAB));
  ASSERT_EQ(ui->KeyFocus(), knob);
  // On the focused continuous knob, up adds 0.01 and shift-left subtracts 0.001: 0.5 becomes 0.51,
  // then 0.509, which is 50.9 on kGain's 0..100 range.
  EXPECT_TRUE(ui->OnKeyDown(0, 0, Key(kVK_UP)));
  EXPECT_NEAR(knob->Value(), 0.51, 1e-9);
  ui->OnKeyDown(0, 0, Key(kVK_LEFT, /*shift: fine*/ true));
  EXPECT_NEAR(knob->Value(), 0.509, 1e-9);
  EXPECT_NEAR(plugin.Value(kGain), 50.9, 1e-6);
  EXPECT_TRUE(ui->OnKeyUp(0, 0, Key(kVK_UP))); // its release is the focus's too

  ui->OnKeyDown(0, 0, Key(kVK_TAB));
  ASSERT_EQ(ui->KeyFocus(), toggle);
  // Right turns the switch on, a second right leaves it on instead of wrapping, and down turns it
  // off.
  ui->OnKeyDown(0, 0, Key(kVK_RIGHT));
  EXPECT_EQ(plugin.Value(kToggle), 1.0);
  ui->OnKeyDown(0, 0, Key(kVK_RIGHT)); // no wrapping round
  EXPECT_EQ(plugin.Value(kToggle), 1.0);
  ui->OnKeyDown(0, 0, Key(kVK_DOWN));
  EXPECT_EQ(plugin.Value(kToggle), 0.0);

  ui->OnKeyDown(0, 0, Key(kVK_TAB));
  // Return acts as a click on the button; the click ends without leaving the pointer captured.
  ui->OnKeyDown(0, 0, Key(kVK_RETURN));
  now = 200; // the button's action runs when its click animation ends
  Redraw();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(ui->MouseCapture(), nullptr);

  // A control hidden while it has the focus gives it up.
  ui->OnKeyDown(0, 0, Key(kVK_TAB));
  ASSERT_EQ(ui->KeyFocus(), knob);
  // Hiding the focused knob clears the focus, and the next Tab passes over the now hidden knob to
  // the toggle.
  knob->SetHidden(true);
  EXPECT_EQ(ui->KeyFocus(), nullptr);
  ui->OnKeyDown(0, 0, Key(kVK_TAB));
  EXPECT_EQ(ui->KeyFocus(), toggle);
}

// The ring is drawn outside the focused control, goes with Escape and with
// the mouse, and the areas it leaves are drawn again.
TEST_F(KeyboardTest, TheFocusRingShowsWhileTheKeyboardIsInUse) {
  // Both surfaces are drawn from the same state, so afterwards any differing pixel comes from the
  // focus ring.
  ui->SetBackgroundColor(Color(255, 40, 40, 40));
  auto* knob = Add(std::make_unique<IVKnobControl>(Rect(50, 50, 110, 110), kGain));
  auto* toggle = Add(std::make_unique<IVSlideSwitchControl>(Rect(200, 50, 300, 90), kToggle));
  OffscreenSurface plain(400, 300), s(400, 300);
  ui->DrawTo(plain);
  ui->DrawTo(s);

  ui->OnKeyDown(0, 0, Key(kVK_TAB));
  Rect dirty;
  // The dirty area after Tab covers the ring's bounds, so drawing only that area is enough to show
  // the ring.
  ASSERT_TRUE(ui->IsDirty(dirty));
  EXPECT_TRUE(dirty.Contains(ui->FocusRingBounds()));
  ui->Draw(s.Context(), dirty);
  const Ink ring = Changed(plain, s);
  EXPECT_GT(ring.count, 200);
  EXPECT_LT(ring.l, 50); // around the knob, outside it
  EXPECT_GT(ring.r, 110);
  EXPECT_LT(ring.t, 50);
  EXPECT_EQ(Changed(plain, s, knob->Bounds()).count, 0);
  s.WritePNG(OutputPath("keyboard_focus.png"));

  // Moving the focus marks the old ring's area dirty too, so the knob's surroundings return to the
  // plain picture.
  ui->OnKeyDown(0, 0, Key(kVK_TAB));
  ASSERT_TRUE(ui->IsDirty(dirty));
  ui->Draw(s.Context(), dirty);
  EXPECT_EQ(Changed(plain, s, Rect(30, 30, 130, 130)).count, 0); // gone from the knob
  EXPECT_GT(Changed(plain, s, Rect(180, 30, 320, 110)).count, 200);

  // Escape is consumed and hides the ring, but keeps the focus so the next Tab goes on from the
  // toggle.
  EXPECT_TRUE(ui->OnKeyDown(0, 0, Key(kVK_ESCAPE)));
  EXPECT_FALSE(ui->FocusRingShown());
  ASSERT_TRUE(ui->IsDirty(dirty));
  ui->Draw(s.Context(), dirty);
  EXPECT_EQ(Changed(plain, s).count, 0);
  EXPECT_EQ(ui->KeyFocus(), toggle); // still where Tab goes on from

  // A press moves the focus to what it pressed, without a ring; the arrows
  // then go to the control under the pointer, as before.
  ui->OnKeyDown(0, 0, Key(kVK_TAB));
  // A click sets the focus to the knob without a ring; the arrow at (250, 70) then goes to the
  // control under the pointer and is not consumed, while the next Tab continues from the knob and
  // shows the ring again.
  Click(80, 80);
  EXPECT_EQ(ui->KeyFocus(), knob);
  EXPECT_FALSE(ui->FocusRingShown());
  EXPECT_FALSE(ui->OnKeyDown(250, 70, Key(kVK_UP)));
  ui->OnKeyDown(0, 0, Key(kVK_TAB));
  EXPECT_EQ(ui->KeyFocus(), toggle);
  EXPECT_TRUE(ui->FocusRingShown());
}

} // namespace

namespace {

// Encodes a 20 by 20 single-colour picture as PNG and wraps it so that it stays compressed until
// decoded.
std::shared_ptr<LazyPng> CompressedPicture(const Color& color) {
  std::vector<uint8_t> png;
  EXPECT_TRUE(EncodePng(Bands(20, 20, {color}).get(), png));
  return LazyPng::Make(png);
}

// Before the first frame, a thread decodes the pictures of what is shown;
// what is hidden stays compressed until it is shown.
TEST_F(GraphicsContextTest, PicturesOfShownControlsAreDecodedAheadOfTheFirstFrame) {
  const auto shown = CompressedPicture(COLOR_RED);
  const auto hidden = CompressedPicture(COLOR_BLUE);
  Add(std::make_unique<IBitmapControl>(0.f, 0.f, Bitmap(shown, 1, false, 1)));
  Add(std::make_unique<IBitmapControl>(50.f, 0.f, Bitmap(hidden, 1, false, 1)))->SetHidden(true);
  // The second call waits for the decoding thread started by the first, so the checks below see
  // its finished result.
  ui->DecodeShownPicturesAhead();
  ui->DecodeShownPicturesAhead(); // waits for the first
  EXPECT_TRUE(shown->Decoded());
  EXPECT_FALSE(hidden->Decoded());
  OffscreenSurface s(400, 300);
  ui->DrawTo(s);
  EXPECT_EQ(s.PixelAt(10, 10), COLOR_RED);
  // Even a full draw does not decode the hidden control's picture.
  EXPECT_FALSE(hidden->Decoded());
}

} // namespace
