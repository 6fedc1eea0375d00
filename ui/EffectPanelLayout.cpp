// The effect panels below the pedal, one at a time on screen, and the
// custom IR list page. Knobs bring their caption, readout and unit
// (KnobTexts); entries without a group belong to their panel's group.
#include <array>

#include "library/LibraryTables.h"
#include "protocol/codec/ParamIds.h"
#include "ui/ControlActions.h"
#include "ui/LayoutTables.h"

namespace zorel::ui::layout {

namespace {

using enum Kind;

// Builds a square knob spec at (left, top) whose side depends on the kind; for example,
// LargeKnob(380, 890, …) gives the rect {380, 890, 580, 1090} and SmallKnob(395, 750, …) gives
// {395, 750, 515, 870}. The label becomes the control's text, and the tag goes to the knob's
// readout rather than to the knob itself.
constexpr ControlSpec Knob(Kind kind, float left, float top, int param, const char* label, int tag,
                           const char* readout, const char* unit) {
  // Any kind other than kLargeKnob gets the 120-unit side, so only the two wrappers below should
  // call this.
  const float side = kind == kLargeKnob ? 200.f : 120.f;
  // Fields left out, such as group and tag, keep ControlSpec's defaults, so a knob joins its
  // panel's group unless WithGroups sets one.
  return {.kind = kind,
          .rect = {left, top, left + side, top + side},
          .param = param,
          .look = {.style = StyleId::kKnob},
          .text = label,
          .knob = {.readout = readout, .unit = unit, .readoutTag = tag}};
}
constexpr ControlSpec LargeKnob(float left, float top, int param, const char* label, int tag,
                                const char* readout, const char* unit) {
  return Knob(kLargeKnob, left, top, param, label, tag, readout, unit);
}
constexpr ControlSpec SmallKnob(float left, float top, int param, const char* label, int tag,
                                const char* readout, const char* unit) {
  return Knob(kSmallKnob, left, top, param, label, tag, readout, unit);
}
// Takes the spec by value, so it returns an altered copy and leaves the spec it was given alone.
// The group overrides the panel's group; the companion may be nullptr, as for the ambience TIME
// knob.
constexpr ControlSpec WithGroups(ControlSpec spec, const char* group, const char* companion) {
  spec.group = group;
  spec.knob.companionGroup = companion;
  return spec;
}
// Replaces only the caption; the label stays in .text. For example, the chorus FREQUENCY knob
// shows "MOD. FREQ", and the FILTER knob gets "" because a tagged text above it takes that place.
constexpr ControlSpec WithCaption(ControlSpec spec, const char* caption) {
  spec.knob.caption = caption;
  return spec;
}

// The two long titles reach to the panel's right edge: the bundled display
// face sets them wider than 400 units.
constexpr ControlSpec Title(const char* text, int tag = kTagNone, bool wide = false) {
  // Every title spans 664 to 734 from x 400; a narrow one ends at 700 and a wide one at 1080. Only
  // GATE & MASTER LEVEL passes wide, and only COMPRESSOR passes a tag, so it is the one title the
  // surface can reach by tag.
  return {.kind = kText,
          .rect = {400, 664, wide ? 1080.f : 700.f, 734},
          .tag = tag,
          .look = {.text = TextId::kSectionTitle},
          .text = text};
}

// An untagged caption with no group, so it belongs to whichever panel or table lists it.
constexpr ControlSpec SmallCaption(Rect rect, const char* text) {
  return {.kind = kText, .rect = rect, .look = {.text = TextId::kSmallCaption}, .text = text};
}

// The two rows of model and type buttons share their columns; the rows are
// 35 units apart, the pictures' faces fill the top of their frames.
constexpr std::array<float, 5> kChoiceColumns = {354, 517, 657, 798, 938};
// One picture per amplifier-model button, in row order. The array is sized by kAmpModelButtons, so
// listing more names than that fails to compile, and listing fewer leaves the remaining entries
// null.
constexpr const char* kAmpModelPictures[kAmpModelButtons] = {
    "amp-lowdriver.png", "amp-qsbass.png", "amp-duodriver.png", "amp-vintage.png",
    "amp-modern.png",    "amp-lid.png",    "amp-qsstack.png",   "amp-darkface.png",
    "amp-isle.png",      "amp-razor.png"};
// The seven ambience-type pictures, in the same row order as the ambience buttons.
constexpr const char* kAmbiencePictures[kAmbienceButtons] = {
    "radio-room.png",   "radio-hall.png", "radio-spring.png",  "radio-plate.png",
    "radio-chorus.png", "radio-echo.png", "radio-echoverb.png"};

// A single row-template spec standing for `count` two-frame picture buttons. The first sits at
// column 0, y 730, and each line holds five, at the x of kChoiceColumns and 35 units apart.
// Worked: the 10 amp models fill two lines at y 730 and 765; the 7 ambience types fill five
// buttons, then two more at x 354 and 517 on y 765. firstTag is the first button's tag.
constexpr ControlSpec ChoiceButtons(int firstTag, int count, std::span<const char* const> pictures,
                                    Action action) {
  return {.kind = kPictureButton,
          .rect = At(kChoiceColumns[0], 730),
          .tag = firstTag,
          .frames = 2,
          .action = action,
          .rows = {.count = count,
                   .perLine = 5,
                   .lineStepY = 35,
                   .lineXs = kChoiceColumns,
                   .pictures = pictures}};
}

// Only the TIME knob leaves the panel's group for group::kAmbienceTime, with no companion, so that
// knob can be hidden or disabled apart from the rest of AMBIENCE. The knobs at y 890 leave room
// for both lines of type buttons above.
const ControlSpec kAmbienceSpecs[] = {
    ChoiceButtons(kTagAmbienceButtonFirst, kAmbienceButtons, kAmbiencePictures,
                  OnPressOfRow<&ZorelControl::ChooseAmbienceType>()),
    LargeKnob(380, 890, kParamReverb, "LEVEL", kTagAmbienceLevel, "50.00", "%"),
    LargeKnob(630, 890, kParamReverbDecayTime, "DECAY", kTagAmbienceDecay, "0.00", "%"),
    WithGroups(LargeKnob(880, 890, kParamReverbRoomSize, "TIME", kTagAmbienceTime, "0.00", "ms"),
               group::kAmbienceTime, nullptr),
};

// The tagged caption above the FILTER knob names the smoothing direction;
// it takes the place of the knob's own caption.
const ControlSpec kAnalogSimSpecs[] = {
    {.kind = kText,
     .rect = {630, 780, 830, 810},
     .tag = kTagAnalogSimCaption,
     .look = {.text = TextId::kCaption},
     .text = "SMOOTHING"},
    WithCaption(LargeKnob(630, 820, kParamAnalogSim, "FILTER", kTagAnalogSimValue, "Bypass", "%"),
                ""),
};

// The MAIN LEVEL value is a plain tagged text with no parameter, so its "0%" changes only when the
// surface writes to kTagMainLevel. Its caption lies directly beneath it across the same 605 to 855
// span. The RATIO unit is a single space, where the compressor's ratio passes nullptr.
const ControlSpec kLevelSpecs[] = {
    LargeKnob(380, 820, kParamGate, "THRESHOLD", kTagGateThreshold, "0.00", "dB"),
    LargeKnob(630, 820, kParamGateRatio, "RATIO", kTagGateRatio, "1:1", " "),
    LargeKnob(880, 820, kParamGateRelease, "RELEASE", kTagGateRelease, "50", "ms"),
    {.kind = kText,
     .rect = {605, 1040, 855, 1100},
     .tag = kTagMainLevel,
     .look = {.text = TextId::kBigValue},
     .text = "0%"},
    SmallCaption({605, 1100, 855, 1130}, "MAIN LEVEL"),
};

// Same layout as AMBIENCE: choice buttons from y 730, knobs at y 890. The captions are the user's
// words and differ from the parameters they drive: PRE-AMP works kParamGain and PRESENCE works
// kParamCrunch.
const ControlSpec kAmplifierSpecs[] = {
    ChoiceButtons(kTagAmpModelButtonFirst, kAmpModelButtons, kAmpModelPictures,
                  OnPressOfRow<&ZorelControl::ChooseAmpModel>()),
    LargeKnob(380, 890, kParamGain, "PRE-AMP", kTagPreAmp, "50.00", "%"),
    LargeKnob(630, 890, kParamDrive, "DRIVE", kTagDrive, "0.00", "%"),
    LargeKnob(880, 890, kParamCrunch, "PRESENCE", kTagPresence, "0.00", "%"),
};

// Knobs and readouts in "compcontrols", their captions, units and the rest
// in the panel's "dynamicscontrols". The threshold is the pedal's COMP knob.
constexpr ControlSpec CompressorKnob(ControlSpec knob) {
  // The knob goes into kCompressor and names kDynamics as its companion, which is also the panel's
  // group in kPanels. That is why the captions and switches below, which name no group, land in
  // kDynamics.
  return WithGroups(knob, group::kCompressor, group::kDynamics);
}
// The four small knobs sit 180 units apart at y 750, leaving 60-unit gaps between them. The
// THRESHOLD readout has no parameter and sits between the two switches, in kCompressor like the
// knobs. Each switch also carries its own text, even though a caption is drawn beneath it.
const ControlSpec kCompressorSpecs[] = {
    CompressorKnob(
        SmallKnob(395, 750, kParamCompressorRatio, "RATIO", kTagCompressorRatio, "1:1", nullptr)),
    CompressorKnob(SmallKnob(575, 750, kParamCompressorOutputGain, "OUTPUT GAIN",
                             kTagCompressorOutputGain, "0.00", "dB")),
    CompressorKnob(
        SmallKnob(755, 750, kParamCompressorAttack, "ATTACK", kTagCompressorAttack, "5", "ms")),
    CompressorKnob(
        SmallKnob(935, 750, kParamCompressorRelease, "RELEASE", kTagCompressorRelease, "50", "ms")),
    {.kind = kSlideSwitch,
     .rect = {495, 940, 575, 980},
     .param = kParamAutoGain,
     .look = {.style = StyleId::kSwitch},
     .text = "AUTO GAIN"},
    SmallCaption({475, 990, 595, 1020}, "AUTO GAIN"),
    {.kind = kSlideSwitch,
     .rect = {855, 940, 935, 980},
     .param = kParamLookahead,
     .look = {.style = StyleId::kSwitch},
     .text = "LOOKAHEAD"},
    SmallCaption({815, 990, 975, 1020}, "LOOKAHEAD"), // wider than the switch, like the font
    {.kind = kText,
     .rect = {595, 930, 845, 990},
     .tag = kTagCompressorThreshold,
     .group = group::kCompressor,
     .look = {.text = TextId::kBigValue},
     .text = "Bypass"},
    SmallCaption({595, 990, 845, 1020}, "THRESHOLD"),
};

// The four equaliser bands share one layout.
constexpr std::array<ControlSpec, 3> BandKnobs(int gain, int gainTag, int frequency,
                                               int frequencyTag, int quality, int qualityTag) {
  // All four bands put GAIN, FREQUENCY and QUALITY at x 380, 630 and 880 on y 820. They differ
  // only in the parameter ids and readout tags passed in.
  return {LargeKnob(380, 820, gain, "GAIN", gainTag, "0.00", "dB"),
          LargeKnob(630, 820, frequency, "FREQUENCY", frequencyTag, "0.00", "Hz"),
          LargeKnob(880, 820, quality, "QUALITY", qualityTag, "0.00", "Level")};
}
// The mid band's FREQUENCY knob works kParamMidShift; the other bands use their own frequency
// parameters.
const auto kPunchFilterSpecs = BandKnobs(kParamPunch, kTagPunchFilterGain, kParamPunchFreq,
                                         kTagPunchFilterFreq, kParamPunchQ, kTagPunchFilterQ);
const auto kLowFilterSpecs = BandKnobs(kParamLow, kTagLowFilterGain, kParamLowFreq,
                                       kTagLowFilterFreq, kParamLowQ, kTagLowFilterQ);
const auto kMidFilterSpecs = BandKnobs(kParamMid, kTagMidFilterGain, kParamMidShift,
                                       kTagMidFilterFreq, kParamMidQ, kTagMidFilterQ);
const auto kHighFilterSpecs = BandKnobs(kParamHigh, kTagHighFilterGain, kParamHighFreq,
                                        kTagHighFilterFreq, kParamHighQ, kTagHighFilterQ);

// All three readouts are in percent, including ATTACK and RELEASE.
const ControlSpec kAutoFilterSpecs[] = {
    LargeKnob(380, 820, kParamAutoFilterLevel, "LEVEL", kTagAutoFilterLevel, "0.00", "%"),
    LargeKnob(630, 820, kParamAutoFilterAttack, "ATTACK", kTagAutoFilterAttack, "0.00", "%"),
    LargeKnob(880, 820, kParamAutoFilterRelease, "RELEASE", kTagAutoFilterRelease, "0.00", "%"),
};

// Four small knobs in the compressor's row positions, then LEVEL as a large knob centred under
// them at y 960.
const ControlSpec kChorusSpecs[] = {
    WithCaption(
        SmallKnob(395, 750, kParamChorusModFreq, "FREQUENCY", kTagChorusModFreq, "0.00", "Hz"),
        "MOD. FREQ"),
    SmallKnob(575, 750, kParamChorusModDepth, "MOD. DEPTH", kTagChorusModDepth, "0.00", "%"),
    SmallKnob(755, 750, kParamChorusDelaySize, "DELAY SIZE", kTagChorusDelaySize, "0.00", "%"),
    SmallKnob(935, 750, kParamChorusFeedback, "FEEDBACK", kTagChorusFeedback, "0", "%"),
    LargeKnob(630, 960, kParamChorusLevel, "LEVEL", kTagChorusLevel, "Bypass", "%"),
};

// AllTables attaches these panels in this order, after the preset list and with each panel's group
// passed as its table's group. Because they share one area, a later panel draws over an earlier
// one. Titles() copies each .title with the panel's group into the section-titles table, which is
// attached after all panels, so every title draws on top.
const PanelSpec kPanels[] = {
    {group::kAmbience, kAmbienceSpecs, Title("AMBIENCE")},
    {group::kAnalogSim, kAnalogSimSpecs, Title("ANALOG SIM.")},
    {group::kLevel, kLevelSpecs, Title("GATE & MASTER LEVEL", kTagNone, true)},
    {group::kDrive, kAmplifierSpecs, Title("AMPLIFIER")},
    {group::kDynamics, kCompressorSpecs, Title("COMPRESSOR", kTagCompressorTitle)},
    {group::kPunchFilter, kPunchFilterSpecs, Title("MID FILTER")},
    {group::kLowFilter, kLowFilterSpecs, Title("LOW FILTER")},
    {group::kMidFilter, kMidFilterSpecs, Title("MID FILTER")},
    {group::kHighFilter, kHighFilterSpecs, Title("HIGH FILTER")},
    {group::kAutoFilter, kAutoFilterSpecs, Title("AUTO FILTER")},
    {group::kChorus, kChorusSpecs, Title("CHORUS")},
};

// The IMPULSE RESPONSE panel: the cabinet position slider, the panel picture
// with the row marks and the GAIN boxes of IR 7 and 8, and their controls.
constexpr const char* kIR = group::kImpulseResponse;
// Shared by the two IMPORT buttons; the IR 7 and IR 8 LIST buttons set their own look, size 16.
constexpr Look kImportLook{.style = StyleId::kButton, .size = 18};
// This table is attached with no group, so every entry names kIR itself, which ShowStartUpState
// unhides. The IR 7 controls sit near y 1070 and the IR 8 controls 50 units lower. The IMPORT,
// LIST and GAIN-knob controls start disabled. The slider follows kParamIR2, but at start-up its
// tag value is set from kParamIR as 1 − value/127.
const ControlSpec kImpulseResponseSpecs[] = {
    {.kind = kText,
     .rect = {400, 664, 1080, 734},
     .group = kIR,
     .look = {.text = TextId::kSectionTitle},
     .text = "IMPULSE RESPONSE"},
    {.kind = kPicture, .rect = At(429, 705), .group = kIR, .picture = "irbg.png"},
    {.kind = kButton,
     .rect = {984, 1068, 1054, 1106},
     .tag = kTagIR7Import,
     .group = kIR,
     .look = kImportLook,
     .text = "IMPORT",
     .action = OnClick<&ZorelControl::ImportWavForIR7>(),
     .disabled = true},
    {.kind = kButton,
     .rect = {984, 1118, 1054, 1156},
     .tag = kTagIR8Import,
     .group = kIR,
     .look = kImportLook,
     .text = "IMPORT",
     .action = OnClick<&ZorelControl::ImportWavForIR8>(),
     .disabled = true},
    // The custom IR list for IR 7 / IR 8, usable while that IR is on.
    {.kind = kButton,
     .rect = {864, 672, 968, 708},
     .tag = kTagIR7List,
     .group = kIR,
     .look = {.style = StyleId::kButton, .size = 16},
     .text = "IR 7 LIST",
     .action = OnClick<&ZorelControl::OpenUserIRList, true>(),
     .disabled = true},
    {.kind = kButton,
     .rect = {976, 672, 1080, 708},
     .tag = kTagIR8List,
     .group = kIR,
     .look = {.style = StyleId::kButton, .size = 16},
     .text = "IR 8 LIST",
     .action = OnClick<&ZorelControl::OpenUserIRList, false>(),
     .disabled = true},
    {.kind = kSlideSwitch,
     .rect = {740, 1072, 800, 1100},
     .param = kParamUserIR7Mode,
     .tag = kTagIR7ModeSwitch,
     .group = kIR,
     .look = {.style = StyleId::kSwitch},
     .text = "MODE"},
    {.kind = kSlideSwitch,
     .rect = {740, 1122, 800, 1150},
     .param = kParamUserIR8Mode,
     .tag = kTagIR8ModeSwitch,
     .group = kIR,
     .look = {.style = StyleId::kSwitch},
     .text = "MODE"},
    {.kind = kSvgKnob,
     .rect = {815, 1070, 845, 1100},
     .param = kParamUserIR7Gain,
     .tag = kTagIR7GainKnob,
     .group = kIR,
     .picture = "vector-knob.svg",
     .disabled = true},
    {.kind = kSvgKnob,
     .rect = {815, 1120, 845, 1150},
     .param = kParamUserIR8Gain,
     .tag = kTagIR8GainKnob,
     .group = kIR,
     .picture = "vector-knob.svg",
     .disabled = true},
    {.kind = kText,
     .rect = {905, 1077, 955, 1127},
     .tag = kTagIR7Gain,
     .group = kIR,
     .look = {.text = TextId::kIRGain},
     .text = "0.00"},
    {.kind = kText,
     .rect = {905, 1127, 955, 1161},
     .tag = kTagIR8Gain,
     .group = kIR,
     .look = {.text = TextId::kIRGain},
     .text = "0.00"},
    {.kind = kPictureSlider,
     .rect = {380, 717, 430, 1149},
     .param = kParamIR2,
     .tag = kTagCabinetSlider,
     .group = kIR,
     .picture = "mic.png",
     .track = "micbg.png"},
};

// Row 0 is "no cabinet"; rows 7 and 8 name the preset's user IRs when on.
const ControlSpec kCabinetListSpecs[] = {
    {.kind = kText,
     .rect = {495, 713, 725, 756},
     .tag = kTagCabinetRowFirst,
     .group = kIR,
     .look = {.text = TextId::kCabinetRow},
     .background = {0, 38, 38, 38},
     .keep = Keep::kCabinetRow,
     .rows = {.count = lib::kCabinetCount,
              .stepY = 50,
              .text = RowText::kCabinetName,
              .firstTaggedRow = 1}},
    {.kind = kListSelect,
     .rect = {445, 713, 695, 1163},
     .param = kParamIRListRow,
     .group = kIR,
     .keep = Keep::kCabinetListSelect},
};

// 32 names of one bank in two columns of 16, each column with its selector.
constexpr const char* kCustom = group::kCustomIR;
// The backdrop button covers the whole 1920 × 1200 surface and is attached after the dark panel
// but before the bank menu, name rows and selectors. So it draws above the panel and under them,
// and its action hides every control in kCustomIR, itself included. The rows split into two lines,
// 310 units apart, at x 460 and 770, matching the two list selects. With 32 rows, 16 steps of 30
// span y 550 to 1030, each selector's height. textBase 1 numbers the rows from 1.
const ControlSpec kCustomIRPageSpecs[] = {
    {.kind = kPanel,
     .rect = {314, 470, 1164, 1070},
     .group = kCustom,
     .background = {223, 16, 16, 16}},
    {.kind = kButton,
     .rect = {0, 0, 1920, 1200},
     .group = kCustom,
     .look = {.style = StyleId::kBackdrop},
     .text = "",
     .action = HideOwnGroup<&group::kCustomIR>()},
    // Wide enough for "Custom Bank 8" and "Factory Bank" with the menu mark.
    {.kind = kCaption,
     .rect = {654, 490, 874, 520},
     .param = kParamCustomIRBank,
     .group = kCustom,
     .look = {.size = 24, .colour = igraphics::COLOR_BLACK},
     .background = {255, 200, 200, 200}},
    {.kind = kText,
     .rect = {460, 550, 760, 578},
     .group = kCustom,
     .look = {.text = TextId::kCabinetRow},
     .text = "Empty Slot %d",
     .background = {255, 38, 38, 38},
     .keep = Keep::kIRNameRow,
     .rows = {.count = kIRNameRows,
              .perLine = kIRNameRows / 2,
              .stepY = 30,
              .lineStepX = 310,
              .text = RowText::kIndexFormat,
              .textBase = 1}},
    {.kind = kText,
     .rect = {314, 1036, 1164, 1064},
     .group = kCustom,
     .look = {.text = TextId::kLightBase, .size = 20, .colour = Color{255, 170, 170, 170}},
     .text = kIRListHint,
     // Once a row is lit, it also names the other presets that play it.
     .keep = Keep::kIRListHint},
    {.kind = kListSelect,
     .rect = {460, 550, 760, 1030},
     .param = kParamCustomIRListLeft,
     .group = kCustom},
    {.kind = kListSelect,
     .rect = {770, 550, 1070, 1030},
     .param = kParamCustomIRListRight,
     .group = kCustom},
};

} // namespace

// The names BuildOrder.cpp reads. kEffectPanels yields one table per panel, plus the section
// titles. The next three are attached by AllTables in the order impulse response, cabinet list
// (after the graph area), then custom IR page (after the firmware page, whose step closes it).
const std::span<const PanelSpec> kEffectPanels = kPanels;
const LayoutTable kImpulseResponsePanel = kImpulseResponseSpecs;
const LayoutTable kCabinetList = kCabinetListSpecs;
const LayoutTable kCustomIRPage = kCustomIRPageSpecs;

} // namespace zorel::ui::layout
