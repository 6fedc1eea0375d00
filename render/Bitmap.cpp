/*
 * Wraps a picture, either an already decoded cairo image surface or a LazyPng decoded on demand,
 * and records its pixel size and frame count. Frame indices and normalized control values are
 * mapped to pixel rectangles of the frame strip. Both constructors leave the bitmap empty, with
 * size 0 and one frame, when the source is missing or has no pixels.
 */
#include "render/Bitmap.h"

#include <algorithm>
#include <cmath>

namespace igraphics {

Bitmap::Bitmap(SurfaceRef surface, int frames, bool framesAreHorizontal, int scale,
               std::string name)
    : mName(std::move(name)), mHorizontal(framesAreHorizontal), mScale(std::max(1, scale)) {
  // Only image surfaces have pixel dimensions to query, so any other kind leaves the bitmap empty.
  if (surface == nullptr || cairo_surface_get_type(surface.get()) != CAIRO_SURFACE_TYPE_IMAGE)
    return;
  const int w = cairo_image_surface_get_width(surface.get());
  const int h = cairo_image_surface_get_height(surface.get());
  if (w <= 0 || h <= 0) return;
  mSurface = std::move(surface);
  SetSize(w, h, frames);
}

Bitmap::Bitmap(std::shared_ptr<LazyPng> png, int frames, bool framesAreHorizontal, int scale,
               std::string name)
    : mName(std::move(name)), mHorizontal(framesAreHorizontal), mScale(std::max(1, scale)) {
  if (png == nullptr || png->Width() <= 0 || png->Height() <= 0) return;
  const int w = png->Width(), h = png->Height();
  mLazy = std::move(png);
  SetSize(w, h, frames);
}

void Bitmap::SetSize(int w, int h, int frames) {
  mPixelW = w;
  mPixelH = h;
  // More frames than pixels along the strip would make every frame empty.
  mFrames = std::clamp(frames, 1, mHorizontal ? w : h);
}

cairo_surface_t* Bitmap::Surface() const {
  if (mSurface != nullptr) return mSurface.get();
  // For a lazy picture this asks LazyPng for its pixels, which may decode them here.
  return mLazy != nullptr ? mLazy->Pixels().get() : nullptr;
}

SurfaceRef Bitmap::ScaledFor(double factor) const {
  // The negated test also rejects a NaN factor, as well as factors of 1 or more and multi-frame or
  // surface-backed bitmaps.
  if (mLazy == nullptr || mFrames != 1 || !(factor > 0.0 && factor < 1.0)) return nullptr;
  const double w = mPixelW * factor, h = mPixelH * factor;
  // Only where the scaled size is whole: otherwise the copy would be drawn
  // filtered again, and the picture would shift by part of a pixel.
  if (std::fabs(w - std::round(w)) > 1e-6 || std::fabs(h - std::round(h)) > 1e-6) return nullptr;
  return mLazy->ScaledPixels(static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h)));
}

int Bitmap::ClampFrame(int k) const {
  // mFrames is at least 1, so the range is never empty.
  return std::clamp(k, 0, mFrames - 1);
}

Bitmap::PixelRect Bitmap::FramePixels(int k) const {
  k = ClampFrame(k);
  const int fw = FramePixelWidth();
  const int fh = FramePixelHeight();
  // A horizontal 400 x 100 strip of 4 frames gives frame 2 as x 200, width 100.
  return mHorizontal ? PixelRect{k * fw, 0, fw, fh} : PixelRect{0, k * fh, fw, fh};
}

int Bitmap::FrameForValue(double value) const {
  if (!std::isfinite(value)) return 0;
  const double f = value * (mFrames - 1) + 0.5;
  // With 5 frames, value 0.5 gives 2.5 and frame 2. Clamping to -1..frames before the int
  // conversion keeps huge values in range, and the outer clamp then brings -1 to 0.
  return ClampFrame(static_cast<int>(std::clamp(f, -1.0, static_cast<double>(mFrames))));
}

} // namespace igraphics
