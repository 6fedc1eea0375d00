/*
 * Buttons and switches for the vector UI. A button has no parameter: a click sets its value to 1,
 * and the end of its animation sets it back to 0. A switch spreads its states evenly over the
 * values 0 to 1. A click steps to the next state and wraps around; a key step stops at either end.
 * The switch's value text is refreshed on every SetValue, and the slide switch draws a handle over
 * one of n equal cells of its track.
 */
#include "controls/ButtonControls.h"

#include <algorithm>
#include <cmath>

#include "controls/ParamValues.h"

namespace igraphics {

// ---- IButtonControlBase ------------------------------------------------------

IButtonControlBase::IButtonControlBase(const Rect& bounds, IActionFunction action)
    : IControl(bounds, kNoParameter, std::move(action)) {}

void IButtonControlBase::MouseDown(float x, float y, const MouseModifiers& mod) {
  // The value stays 1, and so reads as pressed, until AnimationEnded puts it back to 0.
  SetValue(1.0);
  MarkChanged(true);
}

void IButtonControlBase::MouseDoubleClick(float x, float y, const MouseModifiers& mod) {
  // Resetting a button to a default means nothing; the second click of a
  // fast pair is still a click.
  MouseDown(x, y, mod);
}

void IButtonControlBase::AnimationEnded() {
  // Reset before the base call, so the button reads released once its animation is over.
  SetValue(0.0);
  IControl::AnimationEnded();
}

// ---- IVButtonControl ------------------------------------------------------------

IVButtonControl::IVButtonControl(const Rect& bounds, IActionFunction action, std::string label,
                                 const VectorStyle& style, bool labelInButton, bool valueInButton)
    : IButtonControlBase(bounds, SplashClickAction),
      IVectorBase(this, style, labelInButton, valueInButton) {
  // The click action is SplashClickAction; the caller's action is installed as the action run when
  // the animation ends.
  SetAnimationEndAction(std::move(action));
  mLabelStr = std::move(label);
  MakeRects(mBounds);
}

void IVButtonControl::MouseDown(float x, float y, const MouseModifiers& mod) {
  // The splash point is set before the base MouseDown so the splash starts where the pointer is.
  SetSplashPoint(x, y);
  IButtonControlBase::MouseDown(x, y, mod);
}

void IVButtonControl::Draw(DrawContext& g) {
  DrawBackground(g, mBounds);
  // Pressed while the value is 1, which lasts from the click to the end of the animation.
  DrawPressableRectangle(g, mWidgetBounds, Value() > 0.5, mPointerOver);
  DrawSplash(g);
  DrawLabel(g);
  DrawValue(g);
}

// ---- ISwitchControlBase ----------------------------------------------------------

ISwitchControlBase::ISwitchControlBase(const Rect& bounds, int paramIdx, IActionFunction action,
                                       int numStates)
    : IControl(bounds, paramIdx, std::move(action)), mNumStates(std::max(numStates, 2)) {}

// A stepped parameter gives the count of its steps, never below 2; otherwise the constructor's
// count, also at least 2, is used. So n - 1 is never zero in the divisions below.
int ISwitchControlBase::NumStates() const {
  const iplug::IParam* param = GetParam();
  if (param != nullptr && param->Stepped()) return std::max(2, SteppedValueCount(*param));
  return mNumStates;
}

int ISwitchControlBase::State() const {
  const int n = NumStates();
  // Rounds to the nearest state, and the clamp keeps values outside 0..1 in range. With n = 3, a
  // value of 0.5 gives lround(1.0) = 1 and 0.8 gives lround(1.6) = 2.
  return std::clamp(static_cast<int>(std::lround(Value() * (n - 1))), 0, n - 1);
}

void ISwitchControlBase::MouseDown(float x, float y, const MouseModifiers& mod) {
  const int n = NumStates();
  // Wraps around: with n = 3 the states run 0, 1, 2, 0, which are the values 0, 0.5, 1, 0.
  const int next = (State() + 1) % n;
  // Drives the pressed drawing of the derived switches; MouseUp clears it and redraws.
  mMouseDown = true;
  SetValue(static_cast<double>(next) / (n - 1));
  MarkChanged(true);
}

void ISwitchControlBase::MouseUp(float x, float y, const MouseModifiers& mod) {
  mMouseDown = false;
  Redraw();
}

void ISwitchControlBase::MouseDoubleClick(float x, float y, const MouseModifiers& mod) {
  MouseDown(x, y, mod);
}

void ISwitchControlBase::KeyboardStep(int direction, const MouseModifiers& mod) {
  const int n = NumStates();
  // Clamped, not wrapped, so at either end a key step changes nothing.
  const int next = std::clamp(State() + (direction > 0 ? 1 : -1), 0, n - 1);
  // Returning early means no change is marked when the state stays the same.
  if (next == State()) return;
  SetValue(static_cast<double>(next) / (n - 1));
  MarkChanged(true);
}

// ---- IVSwitchControl --------------------------------------------------------------

IVSwitchControl::IVSwitchControl(const Rect& bounds, int paramIdx, std::string label,
                                 const VectorStyle& style, bool valueInButton, int numStates)
    : ISwitchControlBase(bounds, paramIdx, nullptr, numStates),
      IVectorBase(this, style, false, valueInButton) {
  mLabelStr = std::move(label);
  MakeRects(mBounds);
}

void IVSwitchControl::Attached() {
  UpdateValueText();
}

void IVSwitchControl::SetValue(double value, int valueIndex) {
  ISwitchControlBase::SetValue(value, valueIndex);
  // Every path that sets the value also refreshes the text.
  UpdateValueText();
}

void IVSwitchControl::UpdateValueText() {
  if (const iplug::IParam* param = GetParam()) {
    const int n = NumStates();
    // The text is for the rounded state rather than the raw value, and only a control bound to a
    // parameter gets one.
    SetValueStr(ParamDisplayText(*param, static_cast<double>(State()) / (n - 1), false));
  }
}

void IVSwitchControl::Draw(DrawContext& g) {
  DrawBackground(g, mBounds);
  // Pressed only while the mouse is held down, not according to the value.
  DrawPressableRectangle(g, mWidgetBounds, mMouseDown, mPointerOver);
  DrawLabel(g);
  DrawValue(g);
}

// ---- IVSlideSwitchControl -----------------------------------------------------------

IVSlideSwitchControl::IVSlideSwitchControl(const Rect& bounds, int paramIdx, std::string label,
                                           const VectorStyle& style, bool valueInButton,
                                           EDirection direction, int numStates)
    : IVSwitchControl(bounds, paramIdx, std::move(label), style, valueInButton, numStates),
      mDirection(direction) {}

Rect IVSlideSwitchControl::HandleBounds() const {
  const Rect track = FaceBounds(mWidgetBounds, false);
  const int n = NumStates();
  const int k = State();
  if (mDirection == EDirection::Horizontal) {
    // With 3 states on a track 90 wide, state 1 spans L+30 to L+60.
    const float w = track.W() / n;
    return Rect(track.L + k * w, track.T, track.L + (k + 1) * w, track.B);
  }
  // Vertical: the first state at the bottom, as values grow upwards.
  const float h = track.H() / n;
  // With 4 states on a track 80 high, state 0 spans B-20 to B.
  return Rect(track.L, track.B - (k + 1) * h, track.R, track.B - k * h);
}

void IVSlideSwitchControl::Draw(DrawContext& g) {
  DrawBackground(g, mBounds);
  const Rect track = FaceBounds(mWidgetBounds, false);
  const float radius = CornerRadius(track);
  g.FillRoundRect(GetColor(kX2), track, radius);
  if (mStyle.drawFrame && mStyle.frameThickness > 0.f)
    g.DrawRoundRect(GetColor(kFR), track.Padded(-0.5f * mStyle.frameThickness), radius,
                    mStyle.frameThickness);
  const Rect handle = HandleBounds();
  const float handleRadius = CornerRadius(handle);
  if (mStyle.drawShadows) {
    // A negative shadow offset counts as 0, and only half of the offset is used.
    const float off = std::max(0.f, mStyle.shadowOffset) * 0.5f;
    g.FillRoundRect(GetColor(kSH), handle.Translated(off, off), handleRadius);
  }
  g.FillRoundRect(GetColor(mMouseDown ? kPR : kX1), handle, handleRadius);
  if (mPointerOver) g.FillRoundRect(GetColor(kHL), handle, handleRadius);
  // The value is drawn inside the handle when it is shown in the widget; otherwise it goes in its
  // usual place.
  if (ValueShown() && mValueInWidget) {
    g.DrawText(mStyle.valueText.WithVAlign(EVAlign::Middle), mValueStr, handle);
  } else {
    DrawValue(g);
  }
  DrawLabel(g);
}

} // namespace igraphics
