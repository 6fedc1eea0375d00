#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "render/SurfaceRef.h"

namespace igraphics {

// A PNG kept compressed until its pixels are first drawn. Most pictures of
// the surface belong to pages and panels that are hidden at start, and
// decoding them all cost a window hundreds of milliseconds before its first
// frame and tens of megabytes it might never show.
//
// Made only from data whose every chunk is complete and matches its CRC, so
// a damaged picture is refused when it is loaded (and a lower resolution
// can stand in), not found out when it is drawn. Decoding happens once,
// on whichever thread asks first.
class LazyPng {
public:
  // Null unless the data is a whole PNG within the limits of DecodePng.
  static std::shared_ptr<LazyPng> Make(std::span<const uint8_t> png);

  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  // The decoded pixels; null when the compressed data inside the intact
  // chunks still does not decode.
  const SurfaceRef& Pixels() const;
  bool Decoded() const { return mDecoded.load(std::memory_order_acquire); }
  // The decoded pixels scaled to `width` x `height` as cairo draws them
  // scaled (CAIRO_FILTER_GOOD), made once and kept for the last size asked
  // for: a surface drawn at half size then paints a full-window picture
  // pixel for pixel instead of filtering it again at every redraw. Null
  // for a picture that does not decode or a size that is not smaller.
  SurfaceRef ScaledPixels(int width, int height) const;

  LazyPng(std::vector<uint8_t> bytes, int width, int height)
      : mBytes(std::move(bytes)), mWidth(width), mHeight(height) {}

private:
  mutable std::once_flag mOnce;
  mutable std::vector<uint8_t> mBytes; // released once decoded
  mutable SurfaceRef mSurface;
  mutable std::atomic<bool> mDecoded{false};
  mutable std::mutex mScaledLock;
  mutable SurfaceRef mScaled;
  int mWidth;
  int mHeight;
};

// The CRC-32 of PNG chunks (and of zip, gzip, ...).
uint32_t Crc32(std::span<const uint8_t> data, uint32_t crc = 0);

// Width and height of a PNG whose chunks are all whole and intact, from the
// signature to IEND, within the limits of DecodePng; false otherwise.
bool CheckPngChunks(std::span<const uint8_t> png, int& width, int& height);

} // namespace igraphics
