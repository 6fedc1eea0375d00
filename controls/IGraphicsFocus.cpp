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
  // A control hidden or disabled since it took the focus no longer has it.
  return mKeyFocus != nullptr && mKeyFocus->TakesKeyboardFocus() ? mKeyFocus : nullptr;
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
    if (c->TakesKeyboardFocus()) chain.push_back(c.get());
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
  case kVK_LEFT: {
    const int direction = key.VK == kVK_UP || key.VK == kVK_RIGHT ? 1 : -1;
    if (mDelegate != nullptr) mDelegate->BeginEditGesture();
    c->KeyboardStep(direction, mod);
    if (mDelegate != nullptr) mDelegate->EndEditGesture();
    return true;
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
