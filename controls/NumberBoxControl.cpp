/*
 * Implements a number box that holds a real value within a minimum and maximum and shows it
 * through a child label. The value can be changed by dragging, the wheel, the keyboard, the "+"
 * and "-" buttons or typed text. Each of these edit paths changes mRealValue and then calls
 * OnValueChanged. That call cleans up and clamps the value, rewrites the label, stores the
 * normalized value, and either marks the linked parameter changed or only redraws. Until Attached
 * has created the child controls, OnValueChanged only clamps and stores. When a parameter is
 * linked, its range and its Normalize/Denormalize replace the linear mapping over
 * mMinValue..mMaxValue.
 */
#include "controls/NumberBoxControl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "controls/IGraphics.h"
#include "controls/ParamValues.h"

namespace igraphics {

// Counts the conversions in a printf format: flags, width and precision are allowed, and only
// f/F/e/E/g/G may end a conversion. For example, "%5.2f dB" gives true, while "%d", "%lf", "%f %f"
// and "" all give false.
bool IsSafeNumberFormat(const std::string& format) {
  int conversions = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    // "%%" prints a literal percent, so it is skipped and not counted.
    if (i + 1 < format.size() && format[i + 1] == '%') {
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < format.size() && std::strchr("-+ #0", format[j]) != nullptr) ++j;
    while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j]))) ++j;
    if (j < format.size() && format[j] == '.') {
      ++j;
      while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j]))) ++j;
    }
    // A trailing '%', a length modifier or any other conversion letter rejects the whole format.
    if (j >= format.size() || std::strchr("fFeEgG", format[j]) == nullptr) return false;
    ++conversions;
    i = j;
  }
  // A format with no conversion at all is rejected too.
  return conversions == 1;
}

// Limits passed in reverse order are swapped, so (100, 1) gives 1..100. The default is not clamped
// here; that first happens in the OnValueChanged call at the end of Attached.
IVNumberBoxControl::IVNumberBoxControl(const Rect& bounds, int paramIdx, IActionFunction action,
                                       std::string label, const VectorStyle& style,
                                       bool showButtons, double defaultValue, double minValue,
                                       double maxValue, std::string format, bool drawTriangle)
    : IContainerBase(bounds, paramIdx, std::move(action)), IVectorBase(this, style, false, true),
      mRealValue(defaultValue), mMinValue(std::min(minValue, maxValue)),
      mMaxValue(std::max(minValue, maxValue)),
      mFormat(IsSafeNumberFormat(format) ? std::move(format) : "%0.0f"), mShowButtons(showButtons),
      mDrawTriangle(drawTriangle) {
  mLabelStr = std::move(label);
  mHideCursorOnDrag = style.hideCursor;
  // Computes mWidgetBounds, which LabelRect and TriangleRect depend on.
  MakeRects(mBounds);
}

void IVNumberBoxControl::SetIncrements(double large, double fine) {
  // A non-finite increment is ignored and the previous one is kept.
  if (std::isfinite(large)) mLargeIncrement = large;
  if (std::isfinite(fine)) mFineIncrement = fine;
}

std::string IVNumberBoxControl::FormatNumber(double value) const {
  // The buffer is zeroed, and snprintf truncates longer text to kMaxTextLength characters.
  char text[kMaxTextLength + 1] = {};
  std::snprintf(text, sizeof text, mFormat.c_str(), value);
  return text;
}

double IVNumberBoxControl::ToReal(double normalized) const {
  if (const iplug::IParam* param = GetParam()) return param->Denormalize(normalized);
  // Without a parameter the mapping is linear; for example, 0.5 over 1..100 gives 50.5.
  return mMinValue + normalized * (mMaxValue - mMinValue);
}

double IVNumberBoxControl::ToNormalized(double real) const {
  if (const iplug::IParam* param = GetParam()) return param->Normalize(real);
  // An empty range maps to 0 so the division never divides by zero.
  return mMaxValue > mMinValue ? (real - mMinValue) / (mMaxValue - mMinValue) : 0.0;
}

Rect IVNumberBoxControl::LabelRect() const {
  const float t = mStyle.drawFrame ? std::max(0.f, mStyle.frameThickness) : 0.f;
  Rect inner = FaceBounds(mWidgetBounds, false).Padded(-t).Padded(-1.f);
  // With buttons, the label keeps the left three quarters; an inner width of 80 leaves 60.
  if (mShowButtons) inner.R = inner.L + 0.75f * inner.W();
  return inner;
}

void IVNumberBoxControl::Attached() {
  IContainerBase::Attached();
  const VectorStyle labelStyle = mStyle.WithDrawFrame(false)
                                     .WithDrawShadows(false)
                                     .WithColor(kBG, COLOR_TRANSPARENT)
                                     .WithValueText(mStyle.valueText.WithVAlign(EVAlign::Middle));
  // The label starts with the unclamped default; the OnValueChanged call below corrects it.
  auto label = std::make_unique<IVLabelControl>(LabelRect(), FormatNumber(mRealValue), labelStyle);
  mLabelControl = static_cast<IVLabelControl*>(AddChildControl(std::move(label)));
  if (mShowButtons) {
    // Each button click moves the value by one large increment, up or down.
    auto step = [this](double direction) {
      return [this, direction](IControl*) {
        mRealValue += direction * mLargeIncrement;
        OnValueChanged(true);
      };
    };
    // The buttons always show their "+" and "-", whatever the box shows.
    const VectorStyle buttonStyle = mStyle.WithShowLabel(true).WithShowValue(false).WithLabelText(
        mStyle.labelText.WithVAlign(EVAlign::Middle));
    mIncButton = static_cast<IVButtonControl*>(
        AddChildControl(std::make_unique<IVButtonControl>(Rect(), step(1.0), "+", buttonStyle)));
    mDecButton = static_cast<IVButtonControl*>(
        AddChildControl(std::make_unique<IVButtonControl>(Rect(), step(-1.0), "-", buttonStyle)));
  }
  // Gives the label and both buttons their real rectangles, since the buttons were created with an
  // empty Rect.
  BoundsChanged();
  OnValueChanged(false);
}

void IVNumberBoxControl::BoundsChanged() {
  MakeRects(mBounds);
  const Rect label = LabelRect();
  if (mLabelControl != nullptr) mLabelControl->SetBounds(label);
  // The buttons fill the area 2 units right of the label, "+" on the top half and "-" on the
  // bottom half.
  if (mIncButton != nullptr && mDecButton != nullptr) {
    const float t = mStyle.drawFrame ? std::max(0.f, mStyle.frameThickness) : 0.f;
    const Rect inner = FaceBounds(mWidgetBounds, false).Padded(-t);
    const Rect right(label.R + 2.f, inner.T, inner.R, inner.B);
    mIncButton->SetBounds(Rect(right.L, right.T, right.R, right.MH()));
    mDecButton->SetBounds(Rect(right.L, right.MH(), right.R, right.B));
  }
}

void IVNumberBoxControl::ScaleChanged() {
  if (const iplug::IParam* param = GetParam()) {
    mMinValue = param->Min();
    mMaxValue = param->Max();
    // The parameter's current value rather than its default: the box may be
    // created or rescaled long after the value was set, and must show it.
    mRealValue = param->Current();
    // mMinValue and mMaxValue are replaced before the value is set, so the clamp in OnValueChanged
    // uses the parameter's range.
    SetValue(param->NormalizedCurrent());
  }
  if (mLabelControl != nullptr) OnValueChanged(false);
}

void IVNumberBoxControl::OnValueChanged(bool notify) {
  // A NaN would pass through std::clamp unchanged, so it becomes the minimum first.
  if (std::isnan(mRealValue)) mRealValue = mMinValue;
  mRealValue = std::clamp(mRealValue, mMinValue, mMaxValue);
  if (mLabelControl != nullptr) mLabelControl->SetText(FormatNumber(mRealValue));
  // The normalized value is clamped again in case the mapping gives a result outside 0..1.
  SetValue(std::clamp(ToNormalized(mRealValue), 0.0, 1.0));
  // Without notify or without a linked parameter, only the control is redrawn.
  if (notify && LinkedParam() >= 0) {
    MarkChanged(true);
  } else {
    Redraw();
  }
}

void IVNumberBoxControl::MouseDown(float x, float y, const MouseModifiers& mod) {
  if (mHideCursorOnDrag && GetUI() != nullptr) GetUI()->HideMouseCursor(true);
  mMouseIsDown = true;
  Redraw();
}

void IVNumberBoxControl::MouseUp(float x, float y, const MouseModifiers& mod) {
  if (GetUI() != nullptr) GetUI()->HideMouseCursor(false);
  mMouseIsDown = false;
  Redraw();
  if (mAction) mAction(this);
}

void IVNumberBoxControl::MouseDrag(float x, float y, float dX, float dY,
                                   const MouseModifiers& mod) {
  // Upward drags have negative dY; a dY of -3 with a large increment of 1 adds 3.
  if (dY == 0.f || !std::isfinite(dY)) return;
  mRealValue -= dY * (mod.Fine() ? mFineIncrement : mLargeIncrement);
  OnValueChanged(true);
}

void IVNumberBoxControl::MouseWheel(float x, float y, const MouseModifiers& mod, float delta) {
  if (delta == 0.f || !std::isfinite(delta)) return;
  // Each wheel event moves by exactly one increment, whatever the size of delta.
  mRealValue += (mod.Fine() ? mFineIncrement : mLargeIncrement) * (delta > 0 ? 1.0 : -1.0);
  OnValueChanged(true);
}

void IVNumberBoxControl::MouseDoubleClick(float x, float y, const MouseModifiers& mod) {
  if (IsDisabled() || mLabelControl == nullptr || GetUI() == nullptr) return;
  // A double click outside the label, on the buttons for instance, opens nothing.
  if (!mLabelControl->Bounds().Contains(x, y)) return;
  GetUI()->OpenTextEntry(this, mLabelControl->GetTextStyle(), mLabelControl->Bounds(),
                         mLabelControl->GetText(), 0);
}

bool IVNumberBoxControl::KeyboardMove(EKeyMove move, const MouseModifiers& mod) {
  // One page is ten increments: 10 with the default large increment, or 1 with fine.
  const double page = kPageSteps * (mod.Fine() ? mFineIncrement : mLargeIncrement);
  switch (move) {
  case EKeyMove::kHome:
    mRealValue = mMinValue;
    break;
  case EKeyMove::kEnd:
    mRealValue = mMaxValue;
    break;
  case EKeyMove::kPageUp:
    mRealValue += page;
    break;
  case EKeyMove::kPageDown:
    mRealValue -= page;
    break;
  default:
    // Any other move reports false and leaves the value untouched.
    return false;
  }
  OnValueChanged(true);
  return true;
}

void IVNumberBoxControl::KeyboardActivate(const MouseModifiers& mod) {
  if (mLabelControl != nullptr)
    MouseDoubleClick(mLabelControl->Bounds().MW(), mLabelControl->Bounds().MH(), mod);
}

void IVNumberBoxControl::TextEntered(const std::string& text, int valueIndex) {
  // Text without a leading number counts as 0 and is then clamped; "abc" over 1..100 gives 1.
  mRealValue = LeadingNumber(text).value_or(0.0);
  OnValueChanged(true);
}

void IVNumberBoxControl::ApplyParamValue(double value, int valueIndex) {
  // While the pointer holds the control, incoming parameter values are dropped so they cannot
  // overwrite the value being dragged.
  if (HoldsMouse() || valueIndex != 0) return;
  mRealValue = ToReal(value);
  OnValueChanged(false);
}

void IVNumberBoxControl::ApplyUserValue(double value, int valueIndex) {
  if (valueIndex != 0) return;
  mRealValue = ToReal(value);
  OnValueChanged(true);
}

void IVNumberBoxControl::Draw(DrawContext& g) {
  DrawBackground(g, mBounds);
  DrawLabel(g);
  DrawPressableRectangle(g, mWidgetBounds, mMouseIsDown, mPointerOver);
  if (mDrawTriangle) {
    const Rect r = TriangleRect();
    if (!r.Empty())
      g.FillTriangle(mStyle.valueText.fgColor, r.L, r.T, r.L + (r.B - r.T), r.MH(), r.L, r.B);
  }
}

// The label's rectangle inset by 2 units, but no taller than the number's
// figures: a box taller than its text otherwise gets a triangle that
// dwarfs the number beside it. All in surface units, so it keeps its size
// to the number at every scale.
Rect IVNumberBoxControl::TriangleRect() const {
  const Rect r = LabelRect().Padded(-2.f);
  if (r.Empty()) return {};
  const float figures = kFigureHeight * mStyle.valueText.size;
  // A text size of 14 gives figures 10.08 high, so a 20-unit rectangle shrinks to 10.08 around its
  // middle.
  const float side = figures > 0.f ? std::min(r.H(), figures) : r.H();
  return Rect(r.L, r.MH() - 0.5f * side, r.R, r.MH() + 0.5f * side);
}

} // namespace igraphics
