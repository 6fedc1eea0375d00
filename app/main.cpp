#include "app/window/Application.h"
#include "resources/ManualResource.h"
#include "ui/BuildUserInterface.h"

int main(int argc, char** argv) {
  // Help > Read Manual writes the manual from its own table.
  zorel::AddResources(zorel::ManualResources());
  return zorel::window::RunZorelControl(
      argc, argv,
      [](igraphics::IGraphics& graphics,
         zorel::ZorelControl& editor) -> std::unique_ptr<zorel::IControlSurface> {
        return zorel::BuildUserInterface(graphics, editor);
      });
}
