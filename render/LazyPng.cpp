/*
 * Keeps a PNG compressed until its pixels are needed, but only after checking every chunk and its
 * CRC from the signature to IEND. Make copies the checked bytes into a shared LazyPng that holds
 * the header's width and height. The first call to Pixels decodes them once and frees the
 * compressed copy. ScaledPixels builds on Pixels and keeps one smaller copy under its own lock,
 * replaced whenever a different size is asked for.
 */
#include "render/LazyPng.h"

#include <array>
#include <cstring>

#include "render/PngCodec.h"

namespace igraphics {

namespace {

uint32_t BigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// One entry per byte value, built at compile time, so Crc32 handles a whole byte with a single
// lookup and shift.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

} // namespace

// The inversion on entry and exit lets `crc` carry on a running value: Crc32(b, Crc32(a)) equals
// the CRC of a followed by b.
uint32_t Crc32(std::span<const uint8_t> data, uint32_t crc) {
  uint32_t c = crc ^ 0xFFFFFFFFu;
  for (const uint8_t b : data) c = kCrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

bool CheckPngChunks(std::span<const uint8_t> png, int& width, int& height) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The smallest whole PNG is the 8-byte signature, an IHDR chunk of 12 + 13 bytes and an empty
  // IEND chunk of 12 bytes.
  if (png.size() < 8 + 25 + 12 || std::memcmp(png.data(), kSignature, 8) != 0) return false;
  size_t pos = 8;
  bool first = true;
  // A chunk is a 4-byte length, a 4-byte type, its data and a 4-byte CRC, so it spans 12 + length
  // bytes.
  while (png.size() - pos >= 12) {
    const uint32_t length = BigEndian32(png.data() + pos);
    // Written as a subtraction from the remaining size so that a huge length cannot overflow `pos
    // + length`.
    if (length > png.size() - pos - 12) return false; // cut short
    const uint8_t* type = png.data() + pos + 4;
    const std::span<const uint8_t> typeAndData(type, 4 + size_t{length});
    if (Crc32(typeAndData) != BigEndian32(type + 4 + length)) return false;
    // The first chunk must be IHDR with 13 data bytes; width and height are its first two
    // big-endian words.
    if (first) {
      if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) return false;
      const uint32_t w = BigEndian32(type + 4);
      const uint32_t h = BigEndian32(type + 8);
      // The product is taken in 64 bits so that two large sides cannot wrap around below the pixel
      // limit.
      if (w == 0 || h == 0 || w > kMaxPngSide || h > kMaxPngSide || uint64_t{w} * h > kMaxPngPixels)
        return false;
      width = static_cast<int>(w);
      height = static_cast<int>(h);
      first = false;
    }
    // Success needs IEND: bytes after it are ignored, and running out of chunks before it fails.
    if (std::memcmp(type, "IEND", 4) == 0) return true;
    pos += 12 + size_t{length};
  }
  return false;
}

std::shared_ptr<LazyPng> LazyPng::Make(std::span<const uint8_t> png) {
  int w = 0, h = 0;
  if (!CheckPngChunks(png, w, h)) return nullptr;
  return std::make_shared<LazyPng>(std::vector<uint8_t>(png.begin(), png.end()), w, h);
}

const SurfaceRef& LazyPng::Pixels() const {
  // Concurrent callers wait for the one decode; a failed decode leaves mSurface null and is not
  // tried again.
  std::call_once(mOnce, [this] {
    SurfaceRef surface = DecodePng(mBytes);
    // A picture must be as large as its header said: frame layouts were
    // computed from it before the pixels existed.
    if (surface && (cairo_image_surface_get_width(surface.get()) != mWidth ||
                    cairo_image_surface_get_height(surface.get()) != mHeight))
      surface = nullptr;
    mSurface = std::move(surface);
    // Swapping with an empty vector frees the capacity, which clear() would keep.
    std::vector<uint8_t>().swap(mBytes);
    mDecoded.store(true, std::memory_order_release);
  });
  return mSurface;
}

SurfaceRef LazyPng::ScaledPixels(int width, int height) const {
  // Only a strictly smaller size in at least one side is made; the full size is served by Pixels.
  if (width <= 0 || height <= 0 || width > mWidth || height > mHeight ||
      (width == mWidth && height == mHeight))
    return nullptr;
  const SurfaceRef& source = Pixels();
  if (source == nullptr) return nullptr;
  // Held through the paint, so two threads asking for the same new size build it once.
  std::lock_guard<std::mutex> lock(mScaledLock);
  if (mScaled != nullptr && cairo_image_surface_get_width(mScaled.get()) == width &&
      cairo_image_surface_get_height(mScaled.get()) == height)
    return mScaled;
  SurfaceRef scaled = AdoptSurface(
      cairo_image_surface_create(cairo_image_surface_get_format(source.get()), width, height));
  if (scaled == nullptr) return nullptr;
  cairo_t* cr = cairo_create(scaled.get());
  cairo_scale(cr, static_cast<double>(width) / mWidth, static_cast<double>(height) / mHeight);
  cairo_set_source_surface(cr, source.get(), 0, 0);
  // Padding repeats the edge pixels, so the borders of the smaller copy are not blended with
  // transparency.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  // SOURCE copies colour and alpha as they are, rather than compositing over the new surface.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(scaled.get());
  mScaled = std::move(scaled);
  return mScaled;
}

} // namespace igraphics
