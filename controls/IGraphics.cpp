// The graphics context: attaching, finding, resizing and drawing controls.
// Input routing is in IGraphicsInput.cpp, prompts and dialogs in
// IGraphicsPrompts.cpp.
#include "controls/IGraphics.h"

#include <algorithm>
#include <cmath>

#include "controls/BitmapControls.h"
#include "controls/PanelControls.h"
#include "controls/SliderControls.h"
#include "controls/SpecialControls.h"
#include "plugin/IPlugAPIBase.h"
#include "render/TextLayout.h"

namespace igraphics {

namespace {
// Beyond this many units per side no window or offscreen image can be made;
// a size from a damaged editor state is held inside it.
constexpr int kMaxLogicalSide = 16384;

// NaN and infinities become the fallback; finite values pass through unclamped.
float FiniteOr(float v, float fallback) {
  return std::isfinite(v) ? v : fallback;
}
} // namespace

// The size is held to 1..kMaxLogicalSide and the scale to the default limits, with a non-finite
// scale taking the minimum. A missing resource lookup is replaced by one that finds nothing.
// mAlive holds a shared pointer to this context until the destructor resets it.
IGraphics::IGraphics(iplug::IPlugAPIBase* delegate, int width, int height, float scale, Clock clock,
                     ResourceLookup resources)
    : mDelegate(delegate), mWidth(std::clamp(width, 1, kMaxLogicalSide)),
      mHeight(std::clamp(height, 1, kMaxLogicalSide)),
      mDrawScale(std::clamp(FiniteOr(scale, kDefaultMinScale), kDefaultMinScale, kDefaultMaxScale)),
      mClock(std::move(clock)),
      mResources(resources ? std::move(resources)
                           : [](std::string_view) -> std::optional<std::span<const uint8_t>> {
        return std::nullopt;
      }),
      mAlive(std::make_shared<IGraphics*>(this)) {}

IGraphics::~IGraphics() {
  // Waits for the decode-ahead thread so it cannot outlive the context.
  if (mDecodeAhead.joinable()) mDecodeAhead.join();
  // Answers that arrive from now on find nothing to go to.
  mAlive.reset();
  mPrompt.reset();
  // The capture and hover pointers are cleared before the controls they point to are destroyed.
  mCapture = nullptr;
  mMouseOver = nullptr;
  mControls.clear();
}

// ---- attaching ----------------------------------------------------------------

bool IGraphics::ClaimTag(int tag, IControl* control) {
  // A negative tag claims nothing and counts as success. A tag already taken returns false and
  // keeps the first control.
  if (tag < 0) return true;
  return mTags.emplace(tag, control).second;
}

void IGraphics::Attach(std::unique_ptr<IControl> control, const std::string& group) {
  IControl* c = control.get();
  // Owners first, with an empty group, so GetParam can reach the delegate in the loop below.
  c->SetOwners(this, mDelegate, {});
  // A control linked to a parameter starts from the parameter's value, not
  // from 0: the surface may open long after the values arrived.
  for (int i = 0; i < c->NValues(); ++i) {
    if (const iplug::IParam* p = c->GetParam(i)) c->SetValue(p->NormalizedCurrent(), i);
  }
  // Order of calls: ScaleChanged, BoundsChanged and Initialise all see the empty group. The real
  // group is set only after them, and Attached runs once the control is in the list.
  c->ScaleChanged();
  c->BoundsChanged();
  c->Initialise();
  c->SetOwners(this, mDelegate, group);
  // After the move, control is empty; c stays valid because the list now owns the object.
  mControls.push_back(std::move(control));
  c->Attached();
}

void IGraphics::AttachSpecial(IControl& control) {
  // A special gets no group and no parameter values, and is not in mControls; its own member owns
  // it.
  control.SetOwners(this, mDelegate, {});
  control.ScaleChanged();
  control.BoundsChanged();
  control.Initialise();
  control.Attached();
}

void IGraphics::SetBackgroundColor(const Color& color) {
  mBackgroundColor = color;
  RedrawAll();
}

IPanelControl* IGraphics::AttachPanelBackground(const Color& color) {
  // The background covers the whole surface and ignores the mouse; a second call replaces and
  // destroys the previous one.
  mBackground = std::make_unique<IPanelControl>(Rect(0, 0, mWidth, mHeight), color);
  mBackground->SetMouseTransparent(true);
  AttachSpecial(*mBackground);
  return mBackground.get();
}

ICornerResizerControl* IGraphics::AddResizeHandle(EUIResizerMode mode, bool layoutOnResize,
                                                  const Color& normal, const Color& active,
                                                  float size) {
  // The resizer is given the full surface as its bounds.
  mResizer = std::make_unique<ICornerResizerControl>(Rect(0, 0, mWidth, mHeight), size, mode,
                                                     layoutOnResize, normal, active);
  AttachSpecial(*mResizer);
  return mResizer.get();
}

ITextEntryControl* IGraphics::AddTextEntryField() {
  mTextEntry = std::make_unique<ITextEntryControl>();
  AttachSpecial(*mTextEntry);
  return mTextEntry.get();
}

IPopupMenuControl* IGraphics::AddPopupMenu(const TextStyle& style, const Rect& bounds) {
  mPopup = std::make_unique<IPopupMenuControl>(style, bounds);
  AttachSpecial(*mPopup);
  return mPopup.get();
}

IBubbleControl* IGraphics::AddValueBubble(const TextStyle& style) {
  mBubble = std::make_unique<IBubbleControl>(style);
  AttachSpecial(*mBubble);
  return mBubble.get();
}

std::vector<IControl*> IGraphics::Specials() const {
  std::vector<IControl*> out;
  // This order is the drawing order, so the resizer is drawn over the popup, the text entry and
  // the bubble; null members are skipped.
  for (IControl* c : std::initializer_list<IControl*>{mBubble.get(), mTextEntry.get(), mPopup.get(),
                                                      mResizer.get()}) {
    if (c != nullptr) out.push_back(c);
  }
  return out;
}

// ---- finding ----------------------------------------------------------------

IControl* IGraphics::FindControlByTag(int tag) const {
  const auto it = mTags.find(tag);
  return it == mTags.end() ? nullptr : it->second;
}

int IGraphics::TagOf(const IControl* control) const {
  // A linear search over the tag map; kNoTag when the control has no tag.
  for (const auto& [tag, c] : mTags)
    if (c == control) return tag;
  return kNoTag;
}

IControl* IGraphics::GetControl(int index) const {
  if (index < 0 || index >= ControlCount()) return nullptr;
  return mControls[static_cast<size_t>(index)].get();
}

void IGraphics::ForEachControl(const std::function<void(IControl*)>& fn) const {
  // By index: fn may attach controls, which moves the list's storage.
  for (size_t i = 0; i < mControls.size(); ++i) fn(mControls[i].get());
}

void IGraphics::ForEachInGroup(std::string_view group,
                               const std::function<void(IControl*)>& fn) const {
  // An empty group matches nothing, so controls attached without a group are never visited.
  if (group.empty()) return;
  for (size_t i = 0; i < mControls.size(); ++i) {
    IControl* c = mControls[i].get();
    if (c->Group() == group) fn(c);
  }
}

void IGraphics::ForEachLinkedToParam(int paramIdx,
                                     const std::function<void(IControl*, int)>& fn) const {
  if (paramIdx < 0) return;
  for (size_t i = 0; i < mControls.size(); ++i) {
    IControl* c = mControls[i].get();
    for (int v = 0; v < c->NValues(); ++v) {
      // The break makes fn run at most once per control, for its first slot linked to the
      // parameter, even when several slots link to it.
      if (c->LinkedParam(v) == paramIdx) {
        fn(c, v);
        break;
      }
    }
  }
}

void IGraphics::SetParamControlsDisabled(int paramIdx, bool disable) {
  ForEachLinkedToParam(paramIdx, [disable](IControl* c, int) { c->SetDisabledState(disable); });
}

// ---- values from and to the plug-in base --------------------------------------

void IGraphics::SetControlValuesFromParam(int paramIdx, double normalized) {
  // Each linked control ignores the value while it holds the mouse; see IControl::ApplyParamValue.
  ForEachLinkedToParam(paramIdx,
                       [normalized](IControl* c, int v) { c->ApplyParamValue(normalized, v); });
}

void IGraphics::ForwardMidiToControls(const iplug::MidiMessage& msg) {
  ForEachControl([&msg](IControl* c) {
    if (c->WantsMidi()) c->MidiReceived(msg);
  });
}

void IGraphics::SendParameterValueFromUI(IControl* sender, int paramIdx, double normalized) {
  // The host gets the value first, then every other linked control. The sender is skipped because
  // it already holds the value, and ApplyParamValue never runs an action, so nothing loops.
  if (mDelegate != nullptr) mDelegate->SetParameterValue(paramIdx, normalized);
  ForEachLinkedToParam(paramIdx, [sender, normalized](IControl* c, int v) {
    if (c != sender) c->ApplyParamValue(normalized, v);
  });
}

bool IGraphics::SendControlMessage(int tag, int key, int size, const void* data) {
  IControl* c = FindControlByTag(tag);
  return c != nullptr && c->MessageReceived(key, size, data);
}

// ---- size and scale -----------------------------------------------------------

void IGraphics::Resize(int width, int height, float scale) {
  // Sizes and scales come from saved editor state too; a damaged one must
  // not make an unusable window.
  if (width <= 0) width = mWidth;
  // A size of 0 or less keeps the current one, an oversized one is cut to kMaxLogicalSide, and a
  // non-finite scale takes mMinScale.
  if (height <= 0) height = mHeight;
  width = std::min(width, kMaxLogicalSide);
  height = std::min(height, kMaxLogicalSide);
  scale = std::clamp(FiniteOr(scale, mMinScale), mMinScale, mMaxScale);
  // No change means no window resize, no layout and no redraw.
  if (width == mWidth && height == mHeight && scale == mDrawScale) return;
  mWidth = width;
  mHeight = height;
  mDrawScale = scale;
  // The window is sized in device terms: 600 units at scale 1.5 gives 900.
  if (mWindow != nullptr) mWindow->ResizeWindow(mWidth * mDrawScale, mHeight * mDrawScale);
  const Rect full(0, 0, static_cast<float>(mWidth), static_cast<float>(mHeight));
  if (mBackground) mBackground->SetBounds(full);
  if (mResizer) mResizer->SurfaceResized(full);
  ForEachControl([](IControl* c) { c->BoundsChanged(); });
  RedrawAll();
  // Runs the layout function only when one exists and the resizer asks for layout on resize, after
  // every control has seen the new bounds.
  if (mLayout && mResizer && mResizer->LayoutOnResize()) mLayout(*this);
}

void IGraphics::SetScaleConstraints(float minScale, float maxScale) {
  if (!std::isfinite(minScale) || !std::isfinite(maxScale) || minScale <= 0.f || maxScale <= 0.f)
    return;
  // Limits given the wrong way round are swapped; the Resize call then holds the current scale
  // inside them.
  mMinScale = std::min(minScale, maxScale);
  mMaxScale = std::max(minScale, maxScale);
  Resize(mWidth, mHeight, mDrawScale);
}

void IGraphics::SetScreenScale(float scale) {
  if (!std::isfinite(scale) || scale <= 0.f || scale == mScreenScale) return;
  mScreenScale = scale;
  mResources.SetScreenScale(scale);
  ForEachControl([](IControl* c) { c->ScaleChanged(); });
  // Specials are notified separately, because ForEachControl only covers mControls.
  for (IControl* c : Specials()) c->ScaleChanged();
  RedrawAll();
}

// ---- drawing ------------------------------------------------------------------

void IGraphics::CollectDirty(const std::function<void(const Rect&)>& add) {
  // The ring lies outside its control: where it was and where it goes are
  // drawn again whenever it moves, appears or goes.
  const Rect ring = FocusRingShown() ? FocusRingBounds() : Rect();
  // When the ring changed, both the old and the new ring areas are added; empty ones are skipped.
  if (!(ring == mFocusRingDrawn)) {
    if (!mFocusRingDrawn.Empty()) add(mFocusRingDrawn);
    if (!ring.Empty()) add(ring);
    mFocusRingDrawn = ring;
  }
  // Recomputed on each pass: true while any control is still animating after its step.
  mAnimating = false;
  auto visit = [&](IControl* c) {
    if (c->IsAnimating()) {
      // The step runs before NeedsRedraw, so a step that calls AnimationEnded still gets its final
      // frame through the Redraw there.
      c->Animate();
      mAnimating = mAnimating || c->IsAnimating();
    }
    if (c->NeedsRedraw()) add(c->Bounds());
  };
  if (mBackground) visit(mBackground.get());
  for (size_t i = 0; i < mControls.size(); ++i) visit(mControls[i].get());
  for (IControl* c : Specials()) visit(c);
}

bool IGraphics::IsDirty(Rect& area) {
  area = {};
  bool dirty = false;
  CollectDirty([&](const Rect& r) {
    dirty = true;
    area = area.Union(r);
  });
  return dirty;
}

bool IGraphics::IsDirty(std::vector<Rect>& areas) {
  areas.clear();
  bool dirty = false;
  CollectDirty([&](const Rect& bounds) {
    dirty = true;
    // An empty rectangle still makes the result dirty but adds no area.
    if (bounds.Empty()) return;
    Rect r = bounds;
    // A new rectangle absorbs every area it overlaps. For example, with A (0,0,10,10), B
    // (20,0,30,10) and a new (5,0,25,10): it grows to (0,0,25,10) through A, then to (0,0,30,10)
    // through B, leaving one area.
    for (size_t i = 0; i < areas.size();) {
      if (areas[i].Intersects(r)) {
        r = r.Union(areas[i]);
        areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(i));
        i = 0; // the grown rectangle may now meet an earlier one
      } else {
        ++i;
      }
    }
    areas.push_back(r);
  });
  // Past kMaxDirtyAreas the areas collapse into their single bounding rectangle.
  if (areas.size() > kMaxDirtyAreas) {
    Rect all;
    for (const Rect& r : areas) all = all.Union(r);
    areas.assign(1, all);
  }
  return dirty;
}

void IGraphics::DrawControl(DrawContext& g, IControl& control, const Rect& area) {
  if (control.IsHidden()) return;
  // Drawing is clipped to where the control meets the area being drawn; hidden and untouched
  // controls are not drawn.
  const Rect clip = control.Bounds().Intersect(area);
  if (clip.Empty()) return;
  g.PathClipRegion(clip);
  g.SetGlobalOpacity(control.Opacity());
  control.Draw(g);
  if (mShowParamHighlights) control.DrawParamHighlight(g);
}

void IGraphics::Draw(DrawContext& g, const Rect& areaIn) {
  // An empty area means the whole surface.
  const Rect area = areaIn.Empty() ? Rect(0, 0, mWidth, mHeight) : areaIn;
  g.SetFonts(&mResources.Fonts());
  g.SetGlobalOpacity(1.f);
  g.PathClipRegion(area);
  g.Clear(mBackgroundColor);
  if (mBackground) DrawControl(g, *mBackground, area);
  for (size_t i = 0; i < mControls.size(); ++i) DrawControl(g, *mControls[i], area);
  for (IControl* c : Specials()) DrawControl(g, *c, area);
  // Reset so the focus ring is not drawn at the last control's opacity.
  g.SetGlobalOpacity(1.f);
  DrawFocusRing(g, area);
  g.ResetClip();
  // Changed flags are cleared only after the whole pass, including the focus ring.
  if (mBackground) mBackground->ClearChanged();
  for (const auto& c : mControls) c->ClearChanged();
  for (IControl* c : Specials()) c->ClearChanged();
}

void IGraphics::DrawTo(OffscreenSurface& surface) {
  Rect area;
  // IsDirty runs for its side effects, the animation steps and focus-ring tracking; its area is
  // discarded and the whole surface is drawn.
  IsDirty(area);
  Draw(surface.Context(), Rect(0, 0, mWidth, mHeight));
}

void IGraphics::RedrawAll() {
  if (mBackground) mBackground->Redraw();
  ForEachControl([](IControl* c) { c->Redraw(); });
  for (IControl* c : Specials()) c->Redraw();
}

void IGraphics::DecodeShownPicturesAhead() {
  // Any earlier decode thread is joined first, so at most one runs at a time.
  if (mDecodeAhead.joinable()) mDecodeAhead.join();
  // Each with the size it is drawn at: a surface drawn smaller paints a
  // copy made to that size (Bitmap::ScaledFor).
  std::vector<std::pair<Bitmap, double>> pictures;
  // Device pixels per logical unit. A draw scale of 1.5 on a screen scale of 2 gives 3, so a
  // bitmap of scale 2 is prepared at factor 1.5.
  const double pixels = static_cast<double>(mDrawScale) * mScreenScale;
  const auto keep = [&](const Bitmap& b) {
    // Only valid bitmaps not yet decoded are queued.
    if (b.IsValid() && !b.Decoded()) pictures.emplace_back(b, pixels / b.Scale());
  };
  ForEachControl([&](IControl* c) {
    if (c->IsHidden()) return;
    // The two casts are independent, so a control matching both queues all three pictures.
    if (const auto* b = dynamic_cast<const IBitmapBase*>(c)) keep(b->GetBitmap());
    if (const auto* slider = dynamic_cast<const IBSliderControl*>(c)) {
      keep(slider->Handle());
      keep(slider->Track());
    }
  });
  if (pictures.empty()) return;
  // The copies share their pictures' pixels: decoding one decodes it for
  // the control too, once, whichever thread gets there first.
  mDecodeAhead = std::thread([pictures = std::move(pictures)] {
    for (const auto& [b, factor] : pictures) {
      b.Surface();
      b.ScaledFor(factor);
    }
  });
}

// ---- resources, pointer, window -----------------------------------------------

Bitmap IGraphics::LoadBitmapResource(std::string_view name, int frames, bool framesAreHorizontal,
                                     int targetScale) {
  return mResources.LoadBitmapResource(name, frames, framesAreHorizontal, targetScale);
}

SvgImage IGraphics::LoadSvgResource(std::string_view name, std::string_view units, float dpi) {
  return mResources.LoadSvgResource(name, units, dpi);
}

bool IGraphics::RegisterFontResource(const std::string& fontID, std::string_view fileName) {
  return mResources.RegisterFontResource(fontID, fileName);
}

float IGraphics::MeasureText(const TextStyle& style, std::string_view text, Rect& bounds) const {
  return igraphics::MeasureText(mResources.Fonts(), style, text, bounds);
}

void IGraphics::HideMouseCursor(bool hide) {
  // A repeated request does not reach the window.
  if (hide == mCursorHidden) return;
  mCursorHidden = hide;
  if (mWindow != nullptr) mWindow->HideCursor(hide);
}

void IGraphics::SetMouseCursor(ECursor cursor) {
  if (cursor == mCursor) return;
  mCursor = cursor;
  if (mWindow != nullptr) mWindow->SetCursor(cursor);
}

bool IGraphics::OpenURL(const std::string& url) {
  // An empty URL, or no window, gives false without calling the window.
  return !url.empty() && mWindow != nullptr && mWindow->OpenURL(url);
}

} // namespace igraphics
