// Building the surface: the context's own parts, the layout tables in their
// order, then the start-up state, the library's start-up work and the scale.
#include "ui/BuildUserInterface.h"

#include "editor/ZorelControl.h"
#include "protocol/codec/ParamIds.h"
#include "resources/ResourceBundle.h"
#include "ui/LayoutTables.h"
#include "ui/SurfaceBuilder.h"

namespace zorel {

using igraphics::Color;

namespace {

constexpr float kDefaultDrawScale = 0.5f;

// What the surface shows before anything is known of the pedal: the IR
// panel with its response graph, the pedal panel greyed until a pedal is
// connected.
void ShowStartUpState(ZorelSurface& surface, ZorelControl& editor) {
  surface.HideAllSections();
  surface.SetGroupHidden(group::kImpulseResponse, false);
  surface.SetGroupHidden(group::kIRDisplay, false);
  // The microphone stands at the cabinet the IR parameter names, not where
  // its own proxy parameter starts.
  if (const iplug::IParam* ir = editor.ParamAt(kParamIR))
    surface.SetTagValue(kTagCabinetSlider, 1.0 - ir->Int() / 127.0);
  if (editor.State().mConnected) return;
  for (const char* g :
       {group::kPedalFixed, group::kPedalLayerA, group::kPedalPostA, group::kPedalLayerB})
    surface.SetGroupDisabled(g, true);
}

} // namespace

igraphics::ResourceLookup SurfaceResources() {
  return [](std::string_view name) -> std::optional<std::span<const uint8_t>> {
    const std::span<const uint8_t> bytes = FindResource(name);
    if (bytes.empty()) return std::nullopt;
    return bytes;
  };
}

std::unique_ptr<ZorelSurface> BuildUserInterface(igraphics::IGraphics& graphics,
                                                 ZorelControl& editor) {
  // The editor's tables (cabinet names, the library) are read while
  // building; the audio side waits its turn meanwhile.
  std::lock_guard<iplug::EditorLock> lock(editor.EditorLock());

  // 1. Once per window.
  if (graphics.ControlCount() > 0) return nullptr;
  graphics.EnableMouseOver(false);
  graphics.EnableTooltips(true);

  // 2. The corner resizer changes the scale; a grey panel behind everything.
  graphics.AddResizeHandle(igraphics::EUIResizerMode::Scale, true, Color(10, 0, 0, 0),
                           igraphics::COLOR_BLACK, 20.f);
  graphics.AttachPanelBackground(Color(255, 127, 127, 127));

  auto surface = std::make_unique<ZorelSurface>(graphics, editor);
  ui::SurfaceBuilder build(graphics, editor, surface->Handles());

  // 3.-16. The tables in building order (BuildOrder.cpp): backgrounds, the
  // pedal, the preset list, the effect panels, the IMPULSE RESPONSE panel
  // and the graphs, the status lines, then the pages over all of them.
  ui::SurfaceBuild steps{graphics, editor, *surface};
  for (const ui::layout::NamedTable& t : ui::layout::AllTables()) {
    build.Attach(t.table, t.group);
    if (t.then != nullptr) t.then(steps);
  }

  // 17. Start-up visibility.
  ShowStartUpState(*surface, editor);

  // 18. From here the editor talks to the surface: the library's start-up
  // work fills the preset list and the IR names. On a first start the
  // factory IRs are installed only now, so the cabinet list reads their
  // names again.
  editor.AttachSurface(surface.get());
  editor.InstallLibraryContent();
  surface->RefreshCabinetNames();

  // 19. The saved draw scale.
  const float scale = editor.mLoadDrawScale ? editor.mLoadDrawScale() : kDefaultDrawScale;
  graphics.Resize(kUIWidth, kUIHeight, scale);
  return surface;
}

} // namespace zorel
