// The main surface: backgrounds, the pedal with its knobs, display and
// switches, the preset list, the graph area, the preset name and the device
// status. Positions match the artwork (tools/artwork/Layout.h), which draws
// the knob markings and labels under them.
#include "editor/FileOperations.h"
#include "editor/PresetSelector.h"
#include "formats/DataFormats.h"
#include "protocol/codec/ParamIds.h"
#include "ui/ControlActions.h"
#include "ui/LayoutTables.h"

namespace zorel::ui::layout {

namespace {

using enum Kind;
// Shared by the response and dynamics graphs, the edit hint, the preset name and the status notes,
// so a change here recolours all of them at once.
constexpr Color kCyan{255, 100, 255, 255};

// A pedal knob: its picture turns with the value.
constexpr ControlSpec PedalKnob(Rect rect, int param, const char* group) {
  // Make turns kPedalKnob into an IBKnobRotaterControl that covers the whole rectangle and is
  // bound to param. Every pedal knob except LEVEL comes through here and shares knobrotate.png.
  return {.kind = kPedalKnob,
          .rect = rect,
          .param = param,
          .group = group,
          .picture = "knobrotate.png"};
}

// Each knob spot is a 106 by 106 square (716.5 to 822.5 across, 136 to 242 down), and the top row
// steps about 144 units to the right. kPedalKnobSpecs stacks one knob per layer or variant group
// in the same spot, so which one shows depends on which group is shown.
constexpr Rect kDrivePreamp{716.5f, 136, 822.5f, 242};
constexpr Rect kLowFilter{860.5f, 136, 966.5f, 242};
constexpr Rect kMidFreq{1005, 136, 1111, 242};
constexpr Rect kHighQ{1150, 136, 1256, 242};
constexpr Rect kPresenceAmbiance{1295, 136, 1401, 242};
// The lower row uses the same 106-unit squares at 294.5 to 400.5, its two spots 144 apart and to
// the right of the big LEVEL knob at 701.5 to 837.5.
constexpr Rect kCompRatio{933.5f, 294.5f, 1039.5f, 400.5f};
constexpr Rect kBlendChorus{1077.5f, 294.5f, 1183.5f, 400.5f};

// Neither entry gives a rectangle, because Make places a background itself, centred across the
// surface by its bitmap width. The red one starts hidden, so Make builds it as a
// PictureOnFirstShow, and its tag is how it is reached later.
const ControlSpec kBackgroundSpecs[] = {
    {.kind = kBackgroundPicture, .group = group::kBackground, .picture = "background.png"},
    {.kind = kBackgroundPicture,
     .tag = kTagRedBackground,
     .group = group::kBackground,
     .picture = "backgroundred.png",
     .hidden = true},
};

// Layer A: FILTER switch off; layer B: on. The MID, FREQ and Q positions
// depend on the amp model's mid variant (pre: punch filter, post: mid filter).
const ControlSpec kPedalKnobSpecs[] = {
    PedalKnob(kDrivePreamp, kParamDrive, group::kPedalLayerA),
    PedalKnob(kDrivePreamp, kParamGain, group::kPedalLayerB),
    PedalKnob(kLowFilter, kParamLow, group::kPedalLayerA),
    PedalKnob(kLowFilter, kParamAutoFilterLevel, group::kPedalLayerB),
    PedalKnob(kMidFreq, kParamMid, group::kPedalPostA),
    PedalKnob(kMidFreq, kParamPunch, group::kPedalPreA),
    PedalKnob(kMidFreq, kParamMidShift, group::kPedalPostB),
    PedalKnob(kMidFreq, kParamPunchFreq, group::kPedalPreB),
    PedalKnob(kHighQ, kParamHigh, group::kPedalLayerA),
    PedalKnob(kHighQ, kParamMidQ, group::kPedalPostB),
    PedalKnob(kHighQ, kParamPunchQ, group::kPedalPreB),
    PedalKnob(kPresenceAmbiance, kParamCrunch, group::kPedalLayerA),
    PedalKnob(kPresenceAmbiance, kParamReverb, group::kPedalLayerB),
    PedalKnob(kCompRatio, kParamDynamics, group::kPedalLayerA),
    PedalKnob(kCompRatio, kParamCompressorRatio, group::kPedalLayerB),
    PedalKnob(kBlendChorus, kParamBlendLevel, group::kPedalLayerA),
    PedalKnob(kBlendChorus, kParamChorusModDepth, group::kPedalLayerB),
    {.kind = kPedalKnob,
     .rect = {701.5f, 279, 837.5f, 415},
     .param = kParamLevel,
     .group = group::kPedalFixed,
     .picture = "knobrotatebig.png"},
};

// Two and a half digits: preset numbers and values reach 127 (128 with the
// patch offset). The bundled seven-segment face gives "1" a whole digit's
// width, so the three digits take the display's full glass at a slightly
// smaller size.
constexpr Rect kDisplay{1212, 319, 1390, 399};
// Equal to the display's height (399 - 319 = 80).
constexpr float kDisplayDigits = 80;
// Both entries share one rectangle. The unlit "188" is listed first and so is added first, and the
// tagged readout added after it draws over it, starting as "00".
const ControlSpec kPresetDisplaySpecs[] = {
    {.kind = kText,
     .rect = kDisplay,
     .group = group::kPedalFixed,
     .look = {.text = TextId::kDisplayGhost, .size = kDisplayDigits},
     .text = "188"},
    {.kind = kText,
     .rect = kDisplay,
     .tag = kTagPresetDisplay,
     .group = group::kPedalFixed,
     .look = {.text = TextId::kDisplay, .size = kDisplayDigits},
     .text = "00"},
};

// Each row formats " %02d" with its row index plus textBase 1, so row 0 shows " 01" and row 11
// shows " 12". Each row is kept in the preset row handles. The list select spans 228 to 1178,
// covering the rows, and the scroll bar beside it drives kParamScroll.
const ControlSpec kPresetListSpecs[] = {
    {.kind = kText,
     .rect = {1, 228, 261, 276},
     .look = {.text = TextId::kListRow},
     .text = " %02d",
     .background = {255, 38, 38, 38},
     .keep = Keep::kPresetRow,
     .rows = {.count = kPresetSlotCount,
              .stepY = presetlist::kRowHeight,
              .text = RowText::kIndexFormat,
              .textBase = 1}},
    {.kind = kListSelect,
     .rect = {1, 228, 261, 1178},
     .param = kParamPresetListRow,
     .keep = Keep::kPresetListSelect},
    {.kind = kScrollBar,
     .rect = {260, 230, 300, 1170},
     .param = kParamScroll,
     .group = group::kMain,
     .look = {.style = StyleId::kScrollBar},
     .text = "IVSliderControl"},
};

// The foot switches, filter switch and save key give only a corner through At, because Make's
// picture cases read just the left and top and let the two-frame bitmap set the size. The filter
// lamp starts hidden in its own group.
const ControlSpec kPedalButtonSpecs[] = {
    {.kind = kButton,
     .rect = {15, 170, 130, 215},
     .group = group::kMain,
     .look = {.style = StyleId::kButton, .size = 18},
     .text = "IMPORT",
     .action = OnClick<&FileOperations::LoadPresetFile>()},
    {.kind = kButton,
     .rect = {135, 170, 250, 215},
     .group = group::kMain,
     .look = {.style = StyleId::kButton, .size = 18},
     .text = "EXPORT",
     .action = OnClick<&FileOperations::SavePresetFile>()},
    {.kind = kPictureButton,
     .rect = At(1460, 510),
     .tag = kTagFootUp,
     .group = group::kPedalFixed,
     .picture = "fswitch.png",
     .frames = 2,
     .action = OnPressAndRelease<&PresetSelector::PresetUp>()},
    {.kind = kPictureButton,
     .rect = At(1100, 510),
     .tag = kTagFootCentre,
     .group = group::kPedalFixed,
     .picture = "fswitch.png",
     .frames = 2,
     .action = OnPressAndRelease<&PresetSelector::RecallPress>()},
    {.kind = kPictureButton,
     .rect = At(733, 510),
     .tag = kTagFootDown,
     .group = group::kPedalFixed,
     .picture = "fswitch.png",
     .frames = 2,
     .action = OnPressAndRelease<&PresetSelector::PresetDown>()},
    {.kind = kPictureButton,
     .rect = At(1459, 322),
     .tag = kTagFilterSwitch,
     .group = group::kPedalFixed,
     .picture = "fswitch.png",
     .frames = 2,
     .action = OnPressAndRelease<&ZorelControl::FilterSwitchPress>()},
    {.kind = kPicture,
     .rect = At(1170, 256),
     .tag = kTagFilterLamp,
     .group = group::kFilterLed,
     .picture = "led.png",
     .hidden = true},
    {.kind = kPictureButton,
     .rect = At(869, 314),
     .tag = kTagSave,
     .group = group::kPedalFixed,
     .picture = "save.png",
     .frames = 2,
     .action = OnPressAndRelease<&PresetSelector::StorePress>()},
};

// The dynamics graph starts hidden, almost on top of the response graph; both are kept as handles
// and set up in AttachControl. The invisible select comes last and its rectangle encloses both
// graphs and the hint, so it lies above them all.
const ControlSpec kGraphAreaSpecs[] = {
    {.kind = kResponseGraph,
     .rect = {1200, 685, 1872, 1135},
     .group = group::kIRDisplay,
     .look = {.colour = kCyan},
     .keep = Keep::kResponseGraph},
    {.kind = kDynamicsGraph,
     .rect = {1200, 700, 1865, 1130},
     .group = group::kMain,
     .look = {.colour = kCyan},
     .keep = Keep::kDynamicsGraph,
     .hidden = true},
    {.kind = kText,
     .rect = {1350, 658, 1817, 678},
     .tag = kTagClickToEditHint,
     .group = group::kMain,
     .look = {.text = TextId::kDark, .size = 24, .colour = kCyan},
     .text = "CLICK HERE TO EDIT IMPULSE RESPONSE",
     .hidden = true},
    {.kind = kSelect, .rect = {1180, 650, 1880, 1160}, .param = kParamReserved83},
};

// The three device rows are 24 units tall but step by 22 (5, 27, 49), so neighbouring rows overlap
// by 2 units.
constexpr Look kStatusLook{.text = TextId::kDark, .size = 22, .valign = igraphics::EVAlign::Middle};
// Left-aligned for the three status notes, whose 820-wide rows start at 1080 and use the same
// 22-unit step as the device rows.
constexpr Look kNoteLook{.text = TextId::kDark,
                         .size = 20,
                         .colour = kCyan,
                         .align = igraphics::EAlign::Near,
                         .valign = igraphics::EVAlign::Middle};
// Make gives the editable preset name its commit action after building it. The device texts start
// empty except the version row, which holds the connecting message. RECONNECT ends at 655, just
// left of the device texts at 660, and is in the same kDevice group.
const ControlSpec kPresetNameAndDeviceSpecs[] = {
    {.kind = kEditableText,
     .rect = {20, 120, 260, 144},
     .tag = kTagPresetName,
     .group = group::kMain,
     .look = {.text = TextId::kDark,
              .size = 24,
              .colour = kCyan,
              .align = igraphics::EAlign::Near,
              .valign = igraphics::EVAlign::Middle},
     .text = "Movrant Zorel Default Preset Name",
     .action = OnTextCommit<&ZorelControl::CommitPresetName>()},
    {.kind = kText,
     .rect = {660, 5, 1060, 29},
     .tag = kTagDeviceName,
     .group = group::kDevice,
     .look = kStatusLook,
     .text = ""},
    {.kind = kText,
     .rect = {660, 27, 1060, 51},
     .tag = kTagDeviceVersion,
     .group = group::kDevice,
     .look = kStatusLook,
     .text = "Connecting to the device..."},
    {.kind = kText,
     .rect = {660, 49, 1060, 73},
     .tag = kTagDeviceSerial,
     .group = group::kDevice,
     .look = kStatusLook,
     .text = ""},
    {.kind = kText,
     .rect = {1080, 5, 1900, 29},
     .tag = kTagStatusNote,
     .group = group::kDevice,
     .look = kNoteLook,
     .text = ""},
    {.kind = kText,
     .rect = {1080, 27, 1900, 51},
     .tag = kTagStatusNote2,
     .group = group::kDevice,
     .look = kNoteLook,
     .text = ""},
    {.kind = kText,
     .rect = {1080, 49, 1900, 73},
     .tag = kTagStatusNote3,
     .group = group::kDevice,
     .look = kNoteLook,
     .text = ""},
    {.kind = kButton,
     .rect = {540, 18, 655, 63},
     .group = group::kDevice,
     .look = {.style = StyleId::kButton, .size = 18},
     .text = "RECONNECT",
     .action = OnClick<&ZorelControl::Reconnect>()},
};

} // namespace

// These tables are the only way out of the unnamed namespace. SurfaceBuilder::Attach runs each one
// through Expand and attaches every placed control in table order, so later entries are added
// later.
const LayoutTable kBackgrounds = kBackgroundSpecs;
const LayoutTable kPedalKnobs = kPedalKnobSpecs;
const LayoutTable kPresetDisplay = kPresetDisplaySpecs;
const LayoutTable kPresetList = kPresetListSpecs;
const LayoutTable kPedalButtons = kPedalButtonSpecs;
const LayoutTable kGraphArea = kGraphAreaSpecs;
const LayoutTable kPresetNameAndDevice = kPresetNameAndDeviceSpecs;

} // namespace zorel::ui::layout
