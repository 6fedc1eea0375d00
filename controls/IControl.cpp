/*
 * Implements the base control's shared behaviour: value slots of normalized values, each
 * optionally linked to a parameter looked up through the owning delegate. Changes funnel into
 * MarkChanged, which clamps to 0..1 and flags a redraw; for user changes it also sends each linked
 * value to the graphics context and runs the action. Values from the parameter side come in
 * through ApplyParamValue, which never runs the action. User changes come through ApplyUserValue,
 * ValueFromPointer, ResetToDefault and MenuItemChosen. Prompts, parameter lookup, capture and the
 * clock need SetOwners first; until then they answer false, null or 0.
 */
#include "controls/IControl.h"

#include <algorithm>
#include <cmath>

#include "controls/IGraphics.h"
#include "controls/IPopupMenu.h"
#include "controls/ParamValues.h"
#include "plugin/IPlugAPIBase.h"

namespace igraphics {

namespace {
// Size of the text prompt opened for parameters without display texts.
constexpr float kPromptWidth = 40.f;
constexpr float kPromptHeight = 16.f;
} // namespace

IControl::IControl(const Rect& bounds, int paramIdx, IActionFunction action)
    : mBounds(bounds), mHitBounds(bounds), mAction(std::move(action)) {
  // A single-parameter control always gets exactly one slot, even when paramIdx is kNoParameter.
  mValueSlots.push_back({paramIdx, 0.0});
}

IControl::IControl(const Rect& bounds, const std::vector<int>& params, IActionFunction action)
    : mBounds(bounds), mHitBounds(bounds), mAction(std::move(action)) {
  // One slot per listed parameter, in list order.
  for (int p : params) mValueSlots.push_back({p, 0.0});
  // An empty list still gets one unlinked slot, so slot 0 always exists and NValues() is never 0.
  if (mValueSlots.empty()) mValueSlots.push_back({kNoParameter, 0.0});
}

IControl::~IControl() = default;

// The graphics context calls this twice while attaching: first with an empty group before
// Initialise, then with the real group.
void IControl::SetOwners(IGraphics* graphics, iplug::IPlugAPIBase* delegate, std::string group) {
  mOwnerGraphics = graphics;
  mOwnerDelegate = delegate;
  mGroup = std::move(group);
}

// ---- mouse ----------------------------------------------------------------

void IControl::MouseDown(float x, float y, const MouseModifiers& mod) {
  // Only the right button opens a prompt; with several slots the slot passed is kAllValues rather
  // than a real index.
  if (mod.R) PromptForSlot(ValueSlotAt(x, y));
  Redraw();
}

bool IControl::PromptForSlot(int valueIndex) {
  // mPromptDisabled starts true, so a control must call SetPromptDisabled(false) before any prompt
  // opens.
  if (mPromptDisabled || mOwnerGraphics == nullptr) return false;
  const iplug::IParam* param = GetParam(valueIndex);
  if (param == nullptr) return false;
  // Parameters with display texts get the control's whole rectangle; the others get a 40 x 16 box
  // centred in it.
  const Rect rect =
      param->NValueTexts() > 0 ? mBounds : mBounds.CentredInside(kPromptWidth, kPromptHeight);
  return mOwnerGraphics->PromptParameterValue(this, rect, valueIndex);
}

void IControl::MouseDoubleClick(float x, float y, const MouseModifiers& mod) {
  // Resets whatever slot ValueSlotAt picks, so with several slots the index passed is kAllValues.
  ResetToDefault(ValueSlotAt(x, y));
}

void IControl::MouseOver(float x, float y, const MouseModifiers& mod) {
  // Redraws only on entering, not on every move while the pointer stays inside.
  if (!mPointerOver) Redraw();
  mPointerOver = true;
}

void IControl::MouseLeave() {
  if (mPointerOver) Redraw();
  mPointerOver = false;
}

void IControl::FilesDropped(const std::vector<std::string>& paths) {
  // Only the first path is passed on; any further dropped files are ignored.
  if (!paths.empty()) FileDropped(paths.front());
}

bool IControl::MessageReceived(int key, int size, const void* data) {
  const auto it = mMessageHandlers.find(key);
  // With a handler present, its own return value is the result.
  return it != mMessageHandlers.end() && it->second(size, data);
}

void IControl::SetMessageHandler(int key, std::function<bool(int, const void*)> handler) {
  // An empty function removes the key instead of storing a handler that would throw when called.
  if (handler) {
    mMessageHandlers[key] = std::move(handler);
  } else {
    mMessageHandlers.erase(key);
  }
}

void IControl::MenuItemChosen(IPopupMenu* menu, int valueIndex) {
  if (menu == nullptr || menu->ChosenItem() == nullptr) return;
  const iplug::IParam* param = GetParam(valueIndex);
  if (param == nullptr) return;
  const int item = menu->ChosenIndex();
  const double step = param->Step() > 0.0 ? param->Step() : 1.0;
  // The item index becomes Min + item * step, then is normalized: item 3 of a parameter with
  // minimum 0 and step 1 gives 3. A step of 0 or less counts as 1.
  ApplyUserValue(param->Normalize(param->Min() + item * step), valueIndex);
}

void IControl::DrawParamHighlight(DrawContext& g) {
  // Slot 0 decides: a control whose first slot is unlinked draws no marker.
  if (LinkedParam(0) < 0) return;
  const float r = 5.f;
  g.FillCircle(Color(255, 255, 140, 0), mBounds.R - r, mBounds.T + r, r);
}

// ---- values ---------------------------------------------------------------

void IControl::LinkParam(int paramIdx, int valueIndex) {
  // An out-of-range slot is ignored without a redraw.
  if (valueIndex < 0 || valueIndex >= NValues()) return;
  mValueSlots[static_cast<size_t>(valueIndex)].paramIdx = paramIdx;
  Redraw();
}

int IControl::ValueSlotAt(float x, float y) const {
  return NValues() == 1 ? 0 : kAllValues;
}

double IControl::Value(int valueIndex) const {
  if (valueIndex < 0 || valueIndex >= NValues()) return 0.0;
  return mValueSlots[static_cast<size_t>(valueIndex)].value;
}

int IControl::LinkedParam(int valueIndex) const {
  if (valueIndex < 0 || valueIndex >= NValues()) return kNoParameter;
  return mValueSlots[static_cast<size_t>(valueIndex)].paramIdx;
}

const iplug::IParam* IControl::GetParam(int valueIndex) const {
  const int idx = LinkedParam(valueIndex);
  if (idx < 0 || mOwnerDelegate == nullptr) return nullptr;
  return mOwnerDelegate->ParamAt(idx);
}

void IControl::SetValue(double value, int valueIndex) {
  // kAllValues writes every slot; any other index outside the slots is ignored.
  if (valueIndex == kAllValues) {
    for (ValueSlot& slot : mValueSlots) slot.value = value;
  } else if (valueIndex >= 0 && valueIndex < NValues()) {
    mValueSlots[static_cast<size_t>(valueIndex)].value = value;
  }
}

void IControl::ApplyParamValue(double value, int valueIndex) {
  // The user's drag wins over values coming back from the parameter side.
  if (HoldsMouse()) return;
  // kAllValues is rejected here, and an equal value is dropped, so an echo of the current value
  // causes no redraw.
  if (valueIndex < 0 || valueIndex >= NValues() || Value(valueIndex) == value) return;
  SetValue(value, valueIndex);
  // No action and no send back: SendParameterValueFromUI calls this on the other linked controls,
  // so triggering here would bounce values between them.
  MarkChanged(false, valueIndex);
}

void IControl::ApplyUserValue(double value, int valueIndex) {
  // Unlike ApplyParamValue, this goes through even while the control holds the mouse.
  if (valueIndex < 0 || valueIndex >= NValues() || Value(valueIndex) == value) return;
  SetValue(value, valueIndex);
  MarkChanged(true, valueIndex);
}

void IControl::ResetToDefault(int valueIndex) {
  const iplug::IParam* param = GetParam(valueIndex);
  if (param == nullptr) return;
  // Passed on as a user change even when the slot already held the default.
  SetValue(param->DefaultValue(true), valueIndex);
  MarkChanged(true, valueIndex);
}

void IControl::MarkChanged(bool triggerAction, int valueIndex) {
  // first and last are worked out before the range check. For kAllValues they span all slots;
  // std::max only keeps a negative index from wrapping in the cast before the early return rejects
  // it.
  const size_t first = valueIndex == kAllValues ? 0 : static_cast<size_t>(std::max(valueIndex, 0));
  const size_t last = valueIndex == kAllValues ? mValueSlots.size() : first + 1;
  if (valueIndex != kAllValues && (valueIndex < 0 || valueIndex >= NValues())) return;
  for (size_t i = first; i < last; ++i) {
    double& v = mValueSlots[i].value;
    // A NaN would pass any clamp unchanged and end up as a parameter value.
    v = std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0);
  }
  // The redraw flag is set even without triggerAction.
  mChanged = true;
  if (!triggerAction) return;
  for (size_t i = first; i < last; ++i) {
    // Each linked slot is sent separately; unlinked slots and a control without a context send
    // nothing.
    const ValueSlot slot = mValueSlots[i];
    if (slot.paramIdx >= 0 && mOwnerGraphics != nullptr)
      mOwnerGraphics->SendParameterValueFromUI(this, slot.paramIdx, slot.value);
  }
  // The action runs once per call, after all slots were sent, even when no slot is linked.
  if (mAction) mAction(this);
}

void IControl::ValueFromPointer(float x, float y, EDirection direction, const Rect& bounds,
                                int valueIndex, double scalar, double minimum, double maximum) {
  const double extent = direction == EDirection::Vertical ? bounds.H() : bounds.W();
  // The negated comparison also rejects a NaN extent.
  if (!(extent > 0.0)) return;
  // Vertical bounds T 0 and B 100 with y 25 give (100 - 25) / 100 = 0.75. A pointer below the
  // bottom gives a negative value, which the clamp raises to the minimum.
  double v = direction == EDirection::Vertical ? (bounds.B - y) / extent : (x - bounds.L) / extent;
  v = std::round(v / 0.001) * 0.001 * scalar;
  // Minimum and maximum may come in either order.
  v = std::clamp(v, std::min(minimum, maximum), std::max(minimum, maximum));
  SetValue(v, valueIndex);
  MarkChanged(true, valueIndex);
}

// ---- geometry and state ----------------------------------------------------

void IControl::SetBounds(const Rect& bounds) {
  mBounds = bounds;
  // The hit area is reset to the new bounds, dropping any area set through SetHitBounds.
  mHitBounds = bounds;
  BoundsChanged();
  Redraw();
}

void IControl::MoveTo(float x, float y) {
  // Both rectangles move by the same offset, so a separate hit area keeps its place relative to
  // the control.
  const float dx = x - mBounds.L;
  const float dy = y - mBounds.T;
  mBounds = mBounds.Translated(dx, dy);
  mHitBounds = mHitBounds.Translated(dx, dy);
  BoundsChanged();
  Redraw();
}

void IControl::ResizeTo(float width, float height) {
  // Each rectangle keeps its own top-left corner and takes the new size.
  mBounds = Rect::FromSize(mBounds.L, mBounds.T, width, height);
  mHitBounds = Rect::FromSize(mHitBounds.L, mHitBounds.T, width, height);
  BoundsChanged();
  Redraw();
}

void IControl::SetHidden(bool hidden) {
  mHidden = hidden;
  Redraw();
}

void IControl::SetDisabledState(bool disabled) {
  mDisabled = disabled;
  // A disabled control draws at a quarter opacity; DrawControl applies this through
  // SetGlobalOpacity.
  mOpacity = disabled ? 0.25f : 1.f;
  Redraw();
}

void IControl::SetTextColor(const Color& color) {
  mTextStyle.fgColor = color;
  Redraw();
}

bool IControl::HoldsMouse() const {
  return mOwnerGraphics != nullptr && mOwnerGraphics->HasCapture(this);
}

double IControl::NowMs() const {
  // Without a context the clock reads 0.
  return mOwnerGraphics != nullptr ? mOwnerGraphics->NowMs() : 0.0;
}

// ---- animation --------------------------------------------------------------

void IControl::StartAnimation(IAnimationFunction step, double durationMs) {
  mAnimationStep = std::move(step);
  mAnimationStartMs = NowMs();
  mAnimationDurationMs = durationMs;
  Redraw();
}

// Not clamped: the result passes 1 once the duration is over. A start at 1000 ms with a duration
// of 200 gives 0.5 at 1100 ms.
double IControl::AnimationProgress() const {
  if (!mAnimationStep) return 0.0;
  // A zero duration is over at once rather than a division by zero.
  if (!(mAnimationDurationMs > 0.0)) return 2.0;
  // A duration of 0 or less, or NaN, gives 2, past the end for a step that compares the progress
  // with 1.
  return (NowMs() - mAnimationStartMs) / mAnimationDurationMs;
}

void IControl::Animate() {
  if (!mAnimationStep) return;
  // The step may end the animation (and replace the function), so it runs
  // from a copy.
  IAnimationFunction step = mAnimationStep;
  step(this);
}

void IControl::AnimationEnded() {
  // The step is cleared before the end action runs, so the end action can start a new animation
  // without it being cleared afterwards.
  mAnimationStep = nullptr;
  Redraw();
  if (mAnimationEndAction) mAnimationEndAction(this);
}

// ---- keyboard -------------------------------------------------------------------

bool IControl::TakesKeyboardFocus() const {
  // Only slot 0's link is checked.
  return !mHidden && !mDisabled && !mMouseTransparent && (LinkedParam() >= 0 || mAction);
}

void IControl::KeyboardStep(int direction, const MouseModifiers& mod) {
  // Only the sign of direction counts: any step is exactly one wheel notch at the centre.
  MouseWheel(mBounds.MW(), mBounds.MH(), mod, direction > 0 ? 1.f : -1.f);
}

void IControl::KeyboardActivate(const MouseModifiers& mod) {
  MouseModifiers click = mod;
  // The left flag is forced on; the other modifiers are passed through as given.
  click.L = true;
  MouseDown(mBounds.MW(), mBounds.MH(), click);
  MouseUp(mBounds.MW(), mBounds.MH(), click);
}

} // namespace igraphics
