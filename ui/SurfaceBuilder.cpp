/*
 * Turns the layout tables into IGraphics controls. Attach expands a table under a panel group and
 * hands each placed spec to AttachControl. AttachControl builds the control in Make by switching
 * on its Kind and adds it through Add. It then sets up the graphs, applies the hidden and disabled
 * flags, records the controls the editor needs in the shared SurfaceHandles through KeepHandle,
 * and adds the texts that go with large and small knobs. The builder holds only references to the
 * graphics, the editor and the handles, and adds controls in table order; a refused control is
 * counted in mRefused and skipped.
 */
#include "ui/SurfaceBuilder.h"

#include <cstdio>

#include "controls/Controls.h"
#include "editor/ZorelControl.h"
#include "ui/LayoutRows.h"
#include "ui/ListSelectControl.h"
#include "ui/PictureOnFirstShow.h"
#include "ui/SurfaceStyles.h"

namespace zorel::ui {

using namespace igraphics;

namespace {

// The companion texts of a panel knob, relative to the knob's rectangle.
struct KnobTextPlaces {
  // Captions of small knobs reach 30 units past the knob on either side:
  // the bundled display face is wider than the knob for "OUTPUT GAIN".
  float captionOverhang;
  // Offsets are from the knob's top edge. Negative values put the large knob's caption above it
  // (-40 to -10), and positive ones put the small knob's caption below it (120 to 150).
  float captionTop, captionBottom;
  float readoutTop, readoutBottom;
  float unitTop, unitBottom;
  // Text style of the caption only; the readout always uses TextId::kValue and the unit
  // TextId::kCaption.
  TextId caption;
  float readoutSize;
  float unitSize;
};
// For a large knob whose top is at 300, this puts the caption at 260 to 290, the readout at 375 to
// 415 and the unit at 450 to 484, all as wide as the knob.
constexpr KnobTextPlaces kLargeKnobTexts{0, -40, -10, 75, 115, 150, 184, TextId::kCaption, 40, 34};
// Small-knob captions are 60 units wider than the knob, 30 on each side, while the readout and
// unit keep the knob's width.
constexpr KnobTextPlaces kSmallKnobTexts{30, 120, 150, 45, 75, 90, 120, TextId::kSmallCaption,
                                         0,  0};

// Panel knobs turn from -135 to +135 degrees, their arc anchored at the
// start, dragged vertically with gearing 4.
constexpr float kKnobAngle = 135.f;
// Passed to IVKnobControl as its track size, just after the gearing of 4.
constexpr float kKnobTrack = 18.f;

// Number boxes show whole numbers; the parameter's own range replaces these
// bounds once the box knows its parameter.
constexpr double kNumberDefault = 50.0, kNumberMin = 1.0, kNumberMax = 100.0;

// A link greys while the pointer is over it and once it has been followed.
constexpr Color kLinkVisited{255, 116, 116, 116};

} // namespace

// Stores the three references only; nothing is added until Attach is called.
SurfaceBuilder::SurfaceBuilder(IGraphics& graphics, ZorelControl& editor, SurfaceHandles& handles)
    : mGraphics(graphics), mEditor(editor), mHandles(handles) {}

// Each control's group comes from Expand, which is given panelGroup, and not straight from the
// spec.
void SurfaceBuilder::Attach(LayoutTable table, const char* panelGroup) {
  for (const PlacedControl& placed : Expand(table, panelGroup))
    AttachControl(placed.spec, placed.group, placed.row);
}

// kIndexFormat uses spec.text as a printf format that takes one int: " %02d" for row 4 with
// textBase 1 gives " 05", cut to fit 64 bytes. kCabinetName asks the editor's library for the name
// at this row.
std::string SurfaceBuilder::RowTextOf(const ControlSpec& spec, int row) const {
  switch (spec.rows.text) {
  case RowText::kFromSpec:
    break;
  case RowText::kIndexFormat: {
    char text[64];
    std::snprintf(text, sizeof text, spec.text, row + spec.rows.textBase);
    return text;
  }
  case RowText::kCabinetName:
    return mEditor.Library().CabinetName(row);
  }
  // Reached by kFromSpec; a null text becomes an empty string.
  return spec.text != nullptr ? spec.text : "";
}

// The control is handed to the graphics, and a null group becomes "". A null result is counted in
// mRefused and still returned, so callers check it.
IControl* SurfaceBuilder::Add(std::unique_ptr<IControl> control, int tag, const char* group) {
  IControl* attached = mGraphics.AddControl(std::move(control), tag, group ? group : "");
  if (attached == nullptr) ++mRefused;
  return attached;
}

IControl* SurfaceBuilder::AttachControl(const ControlSpec& spec, const char* group, int row) {
  IControl* c = Add(Make(spec, row), spec.tag, group);
  // A refused control gets no graph setup, flags, handle or knob texts.
  if (c == nullptr) return nullptr;
  if (auto* response = dynamic_cast<IFreqResponseGraph*>(c)) {
    // +30 dB at the top down to -70 dB, the curve drawn as computed.
    response->SetRange(20.0, 20480.0, 100.0, 30.0);
    response->SetNoBallistics(true);
  } else if (auto* dynamics = dynamic_cast<IDynamicsResponseGraph*>(c)) {
    dynamics->SetLowerThreshold(-60.f);
    dynamics->SetLowerSlope(1.f);
    dynamics->SetUpperThreshold(-51.f);
    dynamics->SetUpperSlope(1.f);
  }
  // The flags are set after the control is added, so a hidden control is still kept as a handle
  // and given its knob texts.
  if (spec.hidden) c->SetHidden(true);
  if (spec.disabled) c->SetDisabledState(true);
  KeepHandle(spec, c, row);
  // Progress knobs are built as the same IVKnobControl but get no texts here. The knob texts are
  // added after the knob, so they come later in the add order.
  if (spec.kind == Kind::kLargeKnob || spec.kind == Kind::kSmallKnob) AttachKnobTexts(spec, group);
  return c;
}

// Readout, unit and caption of a panel knob, in that order over the knob.
void SurfaceBuilder::AttachKnobTexts(const ControlSpec& spec, const char* group) {
  // The offsets apply to the knob's top, and each text keeps the knob's left and right edges
  // unless an overhang widens them.
  const KnobTextPlaces& at = spec.kind == Kind::kLargeKnob ? kLargeKnobTexts : kSmallKnobTexts;
  const Rect& k = spec.rect;
  // The unit and caption go to companionGroup when one is set, while the readout always stays in
  // the knob's own group.
  const char* companion = spec.knob.companionGroup ? spec.knob.companionGroup : group;
  auto text = [&](float top, float bottom, const char* content, const Look& look, int tag,
                  const char* inGroup, float overhang = 0.f) {
    Add(std::make_unique<ITextControl>(
            Rect(k.L - overhang, k.T + top, k.R + overhang, k.T + bottom), content, TextFor(look)),
        tag, inGroup);
  };
  // The readout is added for every large and small knob, under readoutTag.
  text(at.readoutTop, at.readoutBottom, spec.knob.readout,
       {.text = TextId::kValue, .size = at.readoutSize}, spec.knob.readoutTag, group);
  if (spec.knob.unit != nullptr)
    text(at.unitTop, at.unitBottom, spec.knob.unit, {.text = TextId::kCaption, .size = at.unitSize},
         kTagNone, companion);
  // Falls back to the spec's text; a null or empty caption adds no control.
  const char* caption = spec.knob.caption != nullptr ? spec.knob.caption : spec.text;
  if (caption != nullptr && caption[0] != '\0')
    text(at.captionTop, at.captionBottom, caption, {.text = at.caption}, kTagNone, companion,
         at.captionOverhang);
}

std::unique_ptr<IControl> SurfaceBuilder::Make(const ControlSpec& spec, int row) {
  const Rect& r = spec.rect;
  const std::string label = spec.text != nullptr ? spec.text : "";
  // Built per row, so a repeated row control gets an action for its own row index.
  IActionFunction action = spec.action.For(mEditor, row);
  auto picture = [&](const char* name) {
    // A null picture name gives an empty Bitmap and loads nothing.
    return name != nullptr ? mGraphics.LoadBitmapResource(name, spec.frames) : Bitmap();
  };
  switch (spec.kind) {
  case Kind::kBackgroundPicture: {
    // A background hidden at first is decoded when it is first shown.
    if (spec.hidden)
      return std::make_unique<PictureOnFirstShow>(Rect(0.f, 0.f,
                                                       static_cast<float>(mGraphics.Width()),
                                                       static_cast<float>(mGraphics.Height())),
                                                  spec.picture, spec.frames);
    const Bitmap bitmap = picture(spec.picture);
    // Centres the first frame across the surface: a 2000-wide surface and a 1900-wide frame give x
    // = 50, and a frame wider than the surface gives a negative x.
    const float x = (static_cast<float>(mGraphics.Width()) - bitmap.FrameWidth()) * 0.5f;
    return std::make_unique<IBitmapControl>(x, 0.f, bitmap);
  }
  case Kind::kPicture:
    // Picture controls use only the rectangle's left and top; the bitmap sets the size.
    return std::make_unique<IBitmapControl>(r.L, r.T, picture(spec.picture));
  case Kind::kPictureButton:
    return std::make_unique<IBButtonControl>(r.L, r.T, picture(spec.picture), std::move(action));
  case Kind::kPedalKnob:
    // The rotating knob takes the whole rectangle and is bound to spec.param.
    return std::make_unique<IBKnobRotaterControl>(r, picture(spec.picture), spec.param);
  case Kind::kText:
    // Only plain text goes through RowTextOf; the other kinds use the spec text directly as their
    // label.
    return std::make_unique<ITextControl>(r, RowTextOf(spec, row), TextFor(spec.look),
                                          spec.background);
  case Kind::kEditableText: {
    auto text =
        std::make_unique<IEditableTextControl>(r, label, TextFor(spec.look), spec.background);
    text->SetAction(std::move(action));
    return text;
  }
  case Kind::kButton:
    return std::make_unique<IVButtonControl>(r, std::move(action), label, StyleFor(spec.look));
  case Kind::kLargeKnob:
  case Kind::kSmallKnob:
  case Kind::kProgressKnob:
    // Large, small and progress knobs all become this one control: the arc runs from -135 to +135,
    // anchored at -135, and is dragged vertically with gearing 4.
    return std::make_unique<IVKnobControl>(r, spec.param, label, StyleFor(spec.look), false, false,
                                           -kKnobAngle, kKnobAngle, -kKnobAngle,
                                           EDirection::Vertical, 4.0, kKnobTrack);
  case Kind::kSlideSwitch:
    return std::make_unique<IVSlideSwitchControl>(r, spec.param, label, StyleFor(spec.look), true,
                                                  EDirection::Horizontal);
  case Kind::kSvgKnob:
    return std::make_unique<ISVGKnobControl>(r, mGraphics.LoadSvgResource(spec.picture, "px", 72),
                                             spec.param);
  case Kind::kPictureSlider:
    return std::make_unique<IBSliderControl>(r, spec.param, picture(spec.picture),
                                             picture(spec.track), EDirection::Vertical, 4.0);
  case Kind::kScrollBar:
    return std::make_unique<IVSliderControl>(r, spec.param, label, StyleFor(spec.look), true,
                                             EDirection::Vertical, 1.0, 12.f, 0.f, true);
  case Kind::kSelect:
    return std::make_unique<IInvisibleSelectControl3>(r, spec.param);
  case Kind::kListSelect:
    return std::make_unique<ListSelectControl>(r, spec.param, mEditor);
  case Kind::kPanel:
    return std::make_unique<IPanelControl>(r, spec.background);
  case Kind::kCaption:
    return std::make_unique<ICaptionControl>(r, spec.param, TextFor(spec.look), spec.background);
  case Kind::kResponseGraph:
    // A look without a colour draws in white.
    return std::make_unique<IFreqResponseGraph>(r, spec.look.colour.value_or(COLOR_WHITE));
  case Kind::kDynamicsGraph:
    return std::make_unique<IDynamicsResponseGraph>(r, spec.look.colour.value_or(COLOR_WHITE));
  case Kind::kNumberBox:
    return std::make_unique<IVNumberBoxControl>(r, spec.param, nullptr, label, StyleFor(spec.look),
                                                false, kNumberDefault, kNumberMin, kNumberMax,
                                                "%0.0f", true);
  case Kind::kLink:
    // A null url becomes an empty string, and kLinkVisited serves as both the hover colour and the
    // visited colour.
    return std::make_unique<IURLControl>(r, label, spec.url != nullptr ? spec.url : "",
                                         TextFor(spec.look), spec.background, kLinkVisited,
                                         kLinkVisited);
  }
  // Reached only by a Kind value outside the cases above, and Add then receives a null control.
  return nullptr;
}

void SurfaceBuilder::KeepHandle(const ControlSpec& spec, IControl* control, int row) {
  // A negative row wraps to a huge size_t and so fails every bounds check below.
  const auto index = static_cast<size_t>(row);
  switch (spec.keep) {
  case Keep::kNone:
    break;
  case Keep::kPresetRow:
    // Rows beyond the handle array are skipped, and dynamic_cast leaves the slot null if the
    // control is not an ITextControl.
    if (index < mHandles.presetRows.size())
      mHandles.presetRows[index] = dynamic_cast<ITextControl*>(control);
    break;
  case Keep::kCabinetRow:
    if (index < mHandles.cabinetRows.size())
      mHandles.cabinetRows[index] = dynamic_cast<ITextControl*>(control);
    break;
  case Keep::kIRNameRow:
    if (index < mHandles.irNameRows.size())
      mHandles.irNameRows[index] = dynamic_cast<ITextControl*>(control);
    break;
  case Keep::kIRListHint:
    // Each single handle is overwritten by the last control attached with that Keep.
    mHandles.irListHint = dynamic_cast<ITextControl*>(control);
    break;
  case Keep::kPresetListSelect:
    mHandles.presetListSelect = control;
    break;
  case Keep::kCabinetListSelect:
    mHandles.cabinetListSelect = control;
    break;
  case Keep::kResponseGraph:
    mHandles.responseGraph = dynamic_cast<IFreqResponseGraph*>(control);
    break;
  case Keep::kDynamicsGraph:
    mHandles.dynamicsGraph = dynamic_cast<IDynamicsResponseGraph*>(control);
    break;
  }
}

} // namespace zorel::ui
