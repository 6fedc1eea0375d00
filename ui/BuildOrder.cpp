// The building order of the surface, table by table. Attach order is
// drawing order (later on top), so the tables keep their order; what
// happens between two tables is the `then` of the first.
#include <vector>

#include "editor/ZorelControl.h"
#include "library/SlotCache.h"
#include "ui/LayoutTables.h"
#include "ui/SurfaceStyles.h"
#include "ui/ZorelSurface.h"

namespace zorel::ui::layout {

namespace {

// The text entry, popup menu and value bubble drawn on the surface, and the
// fonts; the styles are derived from them as controls ask.
void AddOverlaysAndFonts(SurfaceBuild& b) {
  b.graphics.AddTextEntryField();
  b.graphics.AddPopupMenu(igraphics::TextStyle(), igraphics::Rect());
  b.graphics.AddValueBubble(igraphics::TextStyle());
  RegisterFonts(b.graphics);
}

void ShowKnobLayerInUse(SurfaceBuild& b) {
  b.surface.UpdateKnobLayer(b.editor.View().mMidPre, b.editor.View().mFilterSwitchOn);
}

// For the cabinet list: the names of the factory IRs already in the library.
void ReadFactoryIRNames(SurfaceBuild& b) {
  lib::SlotCache& slots = b.editor.Library().Slots();
  for (int i = 0; i < lib::kFactoryIRCount; ++i)
    if (slots.FactoryIRSlotExists(i)) slots.ReadFactoryIRName(i);
}

void Hide(SurfaceBuild& b, std::initializer_list<const char*> groups) {
  for (const char* g : groups) b.surface.SetGroupHidden(g, true);
}

void HideFirmwarePage(SurfaceBuild& b) {
  Hide(b, {group::kFirmwareBackground, group::kFirmwareUpdate, group::kFirmwareProgress});
}

void HideCustomIRPage(SurfaceBuild& b) {
  Hide(b, {group::kCustomIR});
}

// The global settings page and its two sub-pages close together. The
// program-change map starts as "each program selects itself" until the
// pedal reports its own.
void HideSettingsPages(SurfaceBuild& b) {
  Hide(b, {group::kGlobalSettings, group::kMidiCC, group::kMidiProgram, group::kMidiProgramOffset0,
           group::kMidiProgramOffset1});
  for (size_t i = 0; i < b.editor.State().mProgramMap.size(); ++i)
    b.editor.State().mProgramMap[i] = static_cast<int>(i);
}

void HideAboutPage(SurfaceBuild& b) {
  Hide(b, {group::kAbout});
}

void HideProgressOverlay(SurfaceBuild& b) {
  Hide(b, {group::kProgress});
}

// The effect panels' titles, on top of all panels, with their panels' groups.
std::vector<ControlSpec> Titles() {
  std::vector<ControlSpec> titles;
  for (const PanelSpec& panel : kEffectPanels) {
    titles.push_back(panel.title);
    titles.back().group = panel.group;
  }
  return titles;
}

} // namespace

std::span<const NamedTable> AllTables() {
  static const std::vector<ControlSpec> titles = Titles();
  static const std::vector<NamedTable> order = [] {
    std::vector<NamedTable> tables = {
        {"backgrounds", kBackgrounds, nullptr, &AddOverlaysAndFonts},
        {"pedal knobs", kPedalKnobs, nullptr, &ShowKnobLayerInUse},
        {"preset display", kPresetDisplay},
        {"preset list", kPresetList},
    };
    for (const PanelSpec& panel : kEffectPanels)
      tables.push_back({panel.group, panel.controls, panel.group});
    const NamedTable rest[] = {
        {"section titles", titles},
        {"pedal buttons", kPedalButtons},
        {"impulse response", kImpulseResponsePanel},
        {"graph area", kGraphArea, nullptr, &ReadFactoryIRNames},
        {"cabinet list", kCabinetList},
        {"preset name and device", kPresetNameAndDevice},
        // The pages over the main surface, each closed as it is built.
        {"firmware page", kFirmwarePage, nullptr, &HideFirmwarePage},
        {"custom IR page", kCustomIRPage, nullptr, &HideCustomIRPage},
        {"global settings page", kGlobalSettingsPage},
        {"MIDI CC page", kMidiCCPage},
        {"program map page", kProgramMapPage, nullptr, &HideSettingsPages},
        {"about page", kAboutPage, nullptr, &HideAboutPage},
        {"progress overlay", kProgressOverlay, nullptr, &HideProgressOverlay},
    };
    tables.insert(tables.end(), std::begin(rest), std::end(rest));
    return tables;
  }();
  return order;
}

} // namespace zorel::ui::layout
