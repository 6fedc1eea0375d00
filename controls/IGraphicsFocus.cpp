// Keyboard focus of the graphics context: Tab through the controls, keys
// on the focused one, and the ring that shows which it is.
#include <algorithm>

#include "controls/IGraphics.h"
#include "plugin/IPlugAPIBase.h"

namespace igraphics {

namespace {

// Outside the control, so that its own drawing never covers the ring.
constexpr float kRingGap = 3.f;
constexpr float kRingWidth = 2.f;
const Color kRingColor(255, 255, 196, 0);
const Color kRingShadow(160, 0, 0, 0);

} // namespace

IControl* IGraphics::KeyFocus() const {
  // A control hidden, disabled or covered since it took the focus no
  // longer has it.
  return IsTabStop(mKeyFocus) ? mKeyFocus : nullptr;
}

bool IGraphics::IsTabStop(const IControl* c) const {
  return c != nullptr && c->TakesKeyboardFocus() &&
         ControlUnderPointer(c->Bounds().MW(), c->Bounds().MH()) == c;
}

void IGraphics::SetKeyFocus(IControl* control, bool showRing) {
  mKeyFocus = control;
  mFocusVisible = control != nullptr && showRing;
}

Rect IGraphics::FocusRingBounds() const {
  const IControl* c = KeyFocus();
  if (c == nullptr) return {};
  return c->KeyboardFocusBounds()
      .Padded(kRingGap + kRingWidth)
      .Intersect(Rect(0, 0, mWidth, mHeight));
}

bool IGraphics::MoveKeyFocus(int direction) {
  std::vector<IControl*> chain;
  for (const auto& c : mControls)
    if (IsTabStop(c.get())) chain.push_back(c.get());
  if (chain.empty()) {
    SetKeyFocus(nullptr, false);
    return false;
  }
  const auto at = std::find(chain.begin(), chain.end(), KeyFocus());
  size_t next = 0;
  if (at == chain.end()) {
    next = direction >= 0 ? 0 : chain.size() - 1;
  } else {
    const size_t i = static_cast<size_t>(at - chain.begin());
    next = direction >= 0 ? (i + 1) % chain.size() : (i + chain.size() - 1) % chain.size();
  }
  SetKeyFocus(chain[next], true);
  return true;
}

// The arrows always step the control (Left and Right unless it moves
// across its columns); the other moves only where the control has them.
bool IGraphics::StepFocused(IControl& c, int vk, const MouseModifiers& mod) {
  switch (vk) {
  case kVK_UP:
  case kVK_DOWN:
    c.KeyboardStep(vk == kVK_UP ? 1 : -1, mod);
    return true;
  case kVK_LEFT:
  case kVK_RIGHT: {
    const bool right = vk == kVK_RIGHT;
    if (!c.KeyboardMove(right ? EKeyMove::kRight : EKeyMove::kLeft, mod))
      c.KeyboardStep(right ? 1 : -1, mod);
    return true;
  }
  case kVK_PRIOR:
    return c.KeyboardMove(EKeyMove::kPageUp, mod);
  case kVK_NEXT:
    return c.KeyboardMove(EKeyMove::kPageDown, mod);
  case kVK_HOME:
    return c.KeyboardMove(EKeyMove::kHome, mod);
  case kVK_END:
    return c.KeyboardMove(EKeyMove::kEnd, mod);
  default:
    return false;
  }
}

// Keys for the focused control while its ring shows; false leaves the key
// to the control under the pointer, as without a focus.
bool IGraphics::OperateFocused(const IKeyPress& key) {
  IControl* c = KeyFocus();
  if (c == nullptr || !mFocusVisible) return false;
  MouseModifiers mod;
  mod.S = key.S;
  mod.C = key.C;
  mod.A = key.A;
  switch (key.VK) {
  case kVK_UP:
  case kVK_RIGHT:
  case kVK_DOWN:
  case kVK_LEFT:
  case kVK_PRIOR:
  case kVK_NEXT:
  case kVK_HOME:
  case kVK_END: {
    if (mDelegate != nullptr) mDelegate->BeginEditGesture();
    const bool used = StepFocused(*c, key.VK, mod);
    if (mDelegate != nullptr) mDelegate->EndEditGesture();
    return used;
  }
  case kVK_RETURN:
  case ' ':
    // As a click: the control holds the pointer from press to release.
    Capture(c);
    c->KeyboardActivate(mod);
    ReleaseCapture();
    return true;
  case kVK_ESCAPE:
    mFocusVisible = false;
    return true;
  default:
    return false;
  }
}

void IGraphics::DrawFocusRing(DrawContext& g, const Rect& area) const {
  if (!FocusRingShown()) return;
  const Rect ring = FocusRingBounds();
  if (!ring.Intersects(area)) return;
  g.PathClipRegion(area);
  // At least two pixels wide at any scale, with a dark edge inside so that
  // it shows on light faces as well as dark ones.
  const float width = std::max(kRingWidth, 2.f * g.DevicePixel());
  const Rect outer = ring.Padded(-0.5f * width);
  g.PathClear();
  g.PathRoundRect(outer.Padded(-0.5f * width), 4.f);
  g.PathStroke(kRingShadow, 0.5f * width);
  g.PathClear();
  g.PathRoundRect(outer, 4.f);
  g.PathStroke(kRingColor, width);
}

} // namespace igraphics
