// Column spans on the drawing context: a coverage mask built by hand.
#include <algorithm>
#include <cmath>

#include "render/DrawContext.h"
#include "render/DrawGuards.h"

namespace igraphics {

using detail::Finite;

// User-space size of one device pixel: 1 / (mScale × device scale); with mScale 1 and a device
// scale of 2 it is 0.5. The device scale is floored at 1e-3 against division by zero.
float DrawContext::DevicePixel() const {
  double sx = 1.0, sy = 1.0;
  if (mCr != nullptr) cairo_surface_get_device_scale(cairo_get_target(mCr), &sx, &sy);
  const double perUnit = static_cast<double>(mScale) * std::max(sx, 1e-3);
  return static_cast<float>(1.0 / perUnit);
}

// Column k is one mask pixel, `step` units wide, starting at x0 + k × step; a span's partial rows
// get fractional alpha. Spans that are not finite or not top < bottom are skipped, and extra
// entries of the longer array are ignored.
void DrawContext::FillColumnSpans(const Color& color, float x0, float step,
                                  std::span<const float> tops, std::span<const float> bottoms) {
  const size_t n = std::min(tops.size(), bottoms.size());
  if (mCr == nullptr || n == 0 || !Finite(x0, step) || !(step > 0.f)) return;
  float minTop = INFINITY, maxBottom = -INFINITY;
  for (size_t k = 0; k < n; ++k) {
    if (!Finite(tops[k], bottoms[k]) || tops[k] >= bottoms[k]) continue;
    minTop = std::min(minTop, tops[k]);
    maxBottom = std::max(maxBottom, bottoms[k]);
  }
  // Every span was skipped, so there is nothing to draw.
  if (!(minTop < maxBottom)) return;
  // Mask pixels are `step` units square; rows start on the grid of `step`
  // so that a mask of device pixels lands on device pixels.
  const float y0 = std::floor(minTop / step) * step;
  const double rows = std::ceil((maxBottom - y0) / step);
  // Caps the A8 mask at 65536 pixels a side.
  if (!(rows >= 1.0) || rows > 65536.0 || n > 65536) return;
  cairo_surface_t* mask =
      cairo_image_surface_create(CAIRO_FORMAT_A8, static_cast<int>(n), static_cast<int>(rows));
  if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(mask);
    return;
  }
  // Pending drawing is flushed before the bytes are written directly; mark_dirty afterwards tells
  // cairo they changed.
  cairo_surface_flush(mask);
  unsigned char* data = cairo_image_surface_get_data(mask);
  const int stride = cairo_image_surface_get_stride(mask);
  const int height = static_cast<int>(rows);
  for (size_t k = 0; k < n; ++k) {
    if (!Finite(tops[k], bottoms[k]) || tops[k] >= bottoms[k]) continue;
    // With step 1, y0 10, top 10.25 and bottom 12.5: a 0.25, b 2.5, rows 0 to 2 get cover 0.75, 1
    // and 0.5, stored as 191, 255 and 128.
    const float a = (tops[k] - y0) / step, b = (bottoms[k] - y0) / step;
    const int from = std::max(0, static_cast<int>(std::floor(a)));
    const int to = std::min(height, static_cast<int>(std::ceil(b)));
    for (int y = from; y < to; ++y) {
      const float cover =
          std::min(b, static_cast<float>(y + 1)) - std::max(a, static_cast<float>(y));
      // Rows no span reaches keep the zero alpha of the new surface.
      data[static_cast<size_t>(y) * static_cast<size_t>(stride) + k] =
          static_cast<unsigned char>(std::lround(std::clamp(cover, 0.f, 1.f) * 255.f));
    }
  }
  cairo_surface_mark_dirty(mask);

  cairo_save(mCr);
  SetSourceColor(color);
  // Maps each mask pixel onto a step × step square whose origin is (x0, y0).
  cairo_translate(mCr, x0, y0);
  cairo_scale(mCr, step, step);
  cairo_mask_surface(mCr, mask, 0, 0);
  cairo_restore(mCr);
  cairo_surface_destroy(mask);
}

} // namespace igraphics
