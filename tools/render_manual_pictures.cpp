// Renders the user manual's pictures from the real control surface: the
// surface built offscreen on a headless editor, connected to the in-process
// virtual pedal (its factory presets), shown as the manual's sections
// describe it. Each picture is an opaque RGB PNG, which the manual's
// typesetter embeds without decoding.
//
//   render_manual_pictures OUTPUT_DIR
//
// A picture is written only when its bytes change, and OUTPUT_DIR/
// pictures.stamp only when one did, so that an unchanged surface leaves the
// manual alone.

#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "editor/SurfaceIds.h"
#include "protocol/codec/ParamIds.h"
#include "tests/ui/PedalSurface.h"

using namespace zorel;

namespace {

struct Picture {
  const char* file;
  igraphics::Rect part; // in surface units
  float scale;          // pixels per unit
  std::function<void(test::PedalSurface&)> show;
};

const igraphics::Rect kWhole{0, 0, kUIWidth, kUIHeight};
const igraphics::Rect kPedal{648, 84, 1592, 630};
const igraphics::Rect kEffectPanel{340, 630, 1110, 1185};
const igraphics::Rect kLowerHalf{340, 630, 1890, 1185};

void ShowSection(test::PedalSurface& c, int section) {
  c.h.surface->ShowSection(section);
  c.link.Pump();
}

// In the order of the manual.
const Picture kPictures[] = {
    {"main-window.png", kWhole, 0.5f, [](auto& c) { ShowSection(c, kSectionAmplifier); }},
    {"pedal-panel.png", kPedal, 0.7f, [](auto& c) { ShowSection(c, kSectionAmplifier); }},
    {"effect-panel.png", kEffectPanel, 0.6f, [](auto& c) { ShowSection(c, kSectionAmbience); }},
    {"dynamics-graph.png", kLowerHalf, 0.5f,
     [](auto& c) {
       // A ratio of 4:1, so that the curve bends at the threshold.
       c.h.Editor().SetParameterValue(kParamCompressorRatio, 20 / 127.0);
       ShowSection(c, kSectionCompressor);
     }},
    {"ir-panel.png", kLowerHalf, 0.5f, [](auto& c) { ShowSection(c, kSectionImpulseResponse); }},
    {"settings-page.png", kWhole, 0.5f,
     [](auto& c) {
       c.h.Editor().Pages().OpenGlobalSettings();
       c.link.Pump();
     }},
    {"firmware-page.png", kWhole, 0.5f,
     [](auto& c) {
       c.h.Editor().Pages().CloseGlobalSettings();
       c.link.Pump();
       c.h.Editor().Pages().OpenFirmwarePage();
     }},
};

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// `part` of the surface at `scale`, on black, as RGB PNG bytes.
std::vector<uint8_t> Render(igraphics::IGraphics& graphics, const igraphics::Rect& part,
                            float scale) {
  igraphics::OffscreenSurface image(kUIWidth, kUIHeight, scale);
  graphics.DrawTo(image);
  const int w = static_cast<int>(part.W() * scale), h = static_cast<int>(part.H() * scale);
  cairo_surface_t* rgb = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(rgb);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  cairo_set_source_surface(cr, image.Surface(), -part.L * scale, -part.T * scale);
  cairo_paint(cr);
  cairo_destroy(cr);
  std::vector<uint8_t> png;
  if (cairo_surface_write_to_png_stream(rgb, Append, &png) != CAIRO_STATUS_SUCCESS) png.clear();
  cairo_surface_destroy(rgb);
  return png;
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code error;
  std::filesystem::create_directories(dir, error);

  test::PedalSurface connected;
  if (!connected.h.Editor().State().mConnected) {
    std::fprintf(stderr, "%s: the virtual pedal did not connect\n", argv[0]);
    return 1;
  }
  bool changed = !std::filesystem::exists(dir / "pictures.stamp");
  std::string stamp;
  for (const Picture& picture : kPictures) {
    picture.show(connected);
    connected.h.Advance(20);
    const std::vector<uint8_t> png = Render(connected.h.graphics, picture.part, picture.scale);
    if (png.empty()) {
      std::fprintf(stderr, "%s: cannot encode %s\n", argv[0], picture.file);
      return 1;
    }
    stamp += std::string(picture.file) + " " + std::to_string(png.size()) + "\n";
    if (ReadFile(dir / picture.file) == png) continue;
    if (!WriteFile(dir / picture.file, png)) {
      std::fprintf(stderr, "%s: cannot write %s\n", argv[0], (dir / picture.file).c_str());
      return 1;
    }
    changed = true;
  }
  if (changed && !WriteFile(dir / "pictures.stamp", {stamp.begin(), stamp.end()})) {
    std::fprintf(stderr, "%s: cannot write the stamp in %s\n", argv[0], dir.c_str());
    return 1;
  }
  return 0;
}
