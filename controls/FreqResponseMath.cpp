/*
 * Numeric helpers for the frequency graph: window functions, an in-place radix-2 FFT, cubic
 * resampling, the log-frequency and decibel mappings, ballistics, polyline simplification, stroke
 * rasterizing into column spans, and readout text and placement. The graph calls them in order:
 * window, transform, LogBinPositions with ResampleAt, LevelColumns, ApplyBallistics, ClampColumns,
 * SimplifyPolyline, and StrokeSpansOf when drawing. None keeps state except RadixTwoFft, whose
 * tables are built once per size and then only read.
 */
#include "controls/FreqResponseMath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace igraphics {

namespace {

// 20 * log10(0.00001) = -100. Smaller magnitudes, including 0, are raised to this before taking
// the logarithm.
constexpr double kFloorMagnitude = 0.00001; // -100 dB

// j runs from 0 to m, so a = 2πj/m spans one full period. Type 1 is Blackman, 3 Hamming, 4 Hann, 5
// sine, 6 sine cubed, 7 Hann squared, and the default is flat.
double WindowCoefficient(int type, double j, double m) {
  const double a = 2.0 * std::numbers::pi * j / m;
  switch (type) {
  case 1:
    return 0.42 - 0.5 * std::cos(a) + 0.08 * std::cos(2.0 * a);
  case 2: {
    const double b = 2.0 * std::numbers::pi * (j + 0.5) / m;
    return 0.35875 - 0.48829 * std::cos(b) + 0.14128 * std::cos(2.0 * b) -
           0.01168 * std::cos(3.0 * b);
  }
  case 3:
    return 0.54 - 0.46 * std::cos(a);
  case 4:
    return (1.0 - std::cos(a)) / 2.0;
  case 5:
    return std::sin(std::numbers::pi * j / m);
  case 6:
    return std::pow(std::sin(std::numbers::pi * j / m), 3.0);
  case 7: {
    const double hann = (1.0 - std::cos(a)) / 2.0;
    return hann * hann;
  }
  default:
    return 1.0;
  }
}

std::string Format(const char* format, double value) {
  char text[64];
  // snprintf truncates anything longer than 63 characters and always terminates, so the copy into
  // the string is bounded.
  std::snprintf(text, sizeof text, format, value);
  return text;
}

} // namespace

void FillWindow(int type, std::span<double> window) {
  const double m = static_cast<double>(window.size()) - 1.0;
  for (size_t j = 0; j < window.size(); ++j)
    window[j] = window.size() < 2 ? 1.0 : WindowCoefficient(type, static_cast<double>(j), m);
}

bool IsPowerOfTwo(size_t n) {
  // n & (n - 1) clears the lowest set bit, so only a single set bit leaves zero. For example, 8 &
  // 7 = 0, but 12 & 11 = 8.
  return n != 0 && (n & (n - 1)) == 0;
}

RadixTwoFft::RadixTwoFft(size_t n) {
  // An invalid size returns before any table is built, so Transform will reject input for this
  // object.
  if (n < 2 || !IsPowerOfTwo(n)) return;
  mSize = n;
  mCos.resize(n / 2);
  mSin.resize(n / 2);
  for (size_t k = 0; k < n / 2; ++k) {
    const double a = 2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(n);
    mCos[k] = std::cos(a);
    // The sine is negated, so the twiddles are e^(-2πik/n), the forward transform.
    mSin[k] = -std::sin(a);
  }
  int bits = 0;
  while ((size_t{1} << bits) < n) ++bits;
  mSwapWith.resize(n);
  for (size_t i = 0; i < n; ++i) {
    size_t r = 0;
    for (int b = 0; b < bits; ++b)
      if (i & (size_t{1} << b)) r |= size_t{1} << (bits - 1 - b);
    // The bit-reversed index. For n = 8, 1 (001) pairs with 4 (100) and 3 (011) with 6 (110).
    mSwapWith[i] = r;
  }
}

bool RadixTwoFft::Transform(std::span<double> re, std::span<double> im) const {
  if (mSize == 0 || re.size() != mSize || im.size() != mSize) return false;
  // Each stage splits every block into sum and twiddled difference halves.
  for (size_t half = mSize / 2, stride = 1; half >= 1; half /= 2, stride *= 2) {
    for (size_t start = 0; start < mSize; start += 2 * half) {
      for (size_t j = 0; j < half; ++j) {
        const size_t a = start + j;
        const size_t b = a + half;
        const double dr = re[a] - re[b];
        const double di = im[a] - im[b];
        re[a] += re[b];
        im[a] += im[b];
        // Block half-size halves while stride doubles, so j * stride always stays below n / 2,
        // inside the tables.
        const double wr = mCos[j * stride];
        const double wi = mSin[j * stride];
        re[b] = dr * wr - di * wi;
        im[b] = dr * wi + di * wr;
      }
    }
  }
  // The stages leave the output in bit-reversed order. Swapping only when r > i reorders each pair
  // once.
  for (size_t i = 0; i < mSize; ++i) {
    const size_t r = mSwapWith[i];
    if (r > i) {
      std::swap(re[i], re[r]);
      std::swap(im[i], im[r]);
    }
  }
  return true;
}

double CubicAt(std::span<const double> values, double pos) {
  if (values.empty()) return 0.0;
  const auto last = static_cast<double>(values.size() - 1);
  if (!(pos < last)) pos = last; // also NaN
  if (pos < 0.0) pos = 0.0;
  // k is kept at 1 or more, so y0 exists. Below 1, u goes negative: pos 0.5 gives k = 1, u = -0.5,
  // extrapolating from segment 1 to 2. The returned value is a Catmull-Rom interpolation through
  // y0 to y3.
  const double k = std::max(1.0, std::floor(pos));
  const double u = pos - k;
  // Indices past either end reuse the end value, so the last segment interpolates without reading
  // out of range.
  const auto at = [&](double i) { return values[static_cast<size_t>(std::clamp(i, 0.0, last))]; };
  const double y0 = at(k - 1), y1 = at(k), y2 = at(k + 1), y3 = at(k + 2);
  return y1 + u * (0.5 * (y2 - y0) + u * (y0 - 2.5 * y1 + 2.0 * y2 - 0.5 * y3 +
                                          u * (1.5 * (y1 - y2) + 0.5 * (y3 - y0))));
}

void LogBinPositions(std::span<double> positions, double minFreq, double maxFreq,
                     double sampleRate) {
  const double size = static_cast<double>(positions.size());
  const double decades = std::log10(maxFreq / minFreq);
  const double base = std::log10(minFreq);
  for (size_t j = 0; j < positions.size(); ++j) {
    const double f = std::pow(10.0, static_cast<double>(j) / size * decades + base);
    // Bin = frequency / (Nyquist / bin count). With 2048 bins at 44100 Hz, 20 Hz sits at 20 * 2048
    // / 22050 ≈ 1.86.
    positions[j] = f * size / (sampleRate / 2.0);
  }
}

void ResampleAt(std::span<const double> values, std::span<const double> positions,
                std::span<double> out) {
  const size_t n = std::min(positions.size(), out.size());
  for (size_t j = 0; j < n; ++j) out[j] = CubicAt(values, positions[j]);
}

void LevelColumns(std::span<const double> logSpectrum, std::span<float> columns, float height,
                  double levelRange, double topLevel) {
  const double scale = height / levelRange;
  const double perColumn =
      static_cast<double>(logSpectrum.size()) / static_cast<double>(columns.size());
  for (size_t c = 0; c < columns.size(); ++c) {
    // Column c samples the spectrum at c * perColumn. With 2048 points over 512 columns, column 10
    // reads position 40.
    const double b = CubicAt(logSpectrum, static_cast<double>(c) * perColumn);
    const double db = 20.0 * std::log10(b > kFloorMagnitude ? b : kFloorMagnitude);
    // Distance from the top in units. With height 200, range 80 and top 30, 0 dB lands at 2.5 * 30
    // = 75.
    columns[c] = static_cast<float>(scale * (topLevel - db));
  }
}

void ApplyBallistics(std::span<const float> target, std::span<float> smoothed, float height) {
  const float rise = std::exp(-1.0f / (0.3f * height));
  const float fall = std::exp(-1.0f / (0.03f * height));
  const size_t n = std::min(target.size(), smoothed.size());
  for (size_t c = 0; c < n; ++c) {
    const float v = target[c];
    const float s = smoothed[c];
    // A column moving down (larger value, lower level) uses the slow coefficient, and one moving
    // up uses the fast one. At height 200 they close about 1.7% and 15% of the gap per update.
    smoothed[c] = v + (s - v) * (s < v ? rise : fall);
  }
}

void ClampColumns(std::span<float> columns, float height) {
  // NaN sinks to the bottom edge, where BuildCurvePath treats it as outside.
  for (float& v : columns) v = std::isnan(v) ? height : std::clamp(v, 0.0f, height);
}

void SimplifyPolyline(std::span<const float> ys, float tolerance, std::vector<size_t>& keep) {
  if (ys.empty()) return;
  keep.push_back(0);
  // The slopes from the anchor that pass within the tolerance of every
  // point since the anchor; a point outside them ends the segment before it.
  size_t a = 0;
  double lo = -INFINITY, hi = INFINITY;
  for (size_t i = 1; i < ys.size(); ++i) {
    // The slope from the anchor to point i. Once it leaves the band every earlier point allowed,
    // point i - 1 is kept and becomes the new anchor.
    const double slope = (ys[i] - ys[a]) / static_cast<double>(i - a);
    if (slope < lo || slope > hi) {
      keep.push_back(i - 1);
      a = i - 1;
      lo = -INFINITY;
      hi = INFINITY;
    }
    const double dx = static_cast<double>(i - a);
    // The band narrows to the slopes that pass within the tolerance of point i as well.
    lo = std::max(lo, (ys[i] - tolerance - ys[a]) / dx);
    hi = std::min(hi, (ys[i] + tolerance - ys[a]) / dx);
  }
  // The last point is always kept, and a single point is kept only once.
  if (ys.size() > 1) keep.push_back(ys.size() - 1);
}

void StrokeSpansOf(std::span<const float> ys, float radius, float step, StrokeSpans& out) {
  out.top.clear();
  out.bottom.clear();
  out.step = step;
  out.from = 0.f;
  const size_t n = ys.size();
  if (n < 2 || !(radius > 0.f) || !std::isfinite(radius) || !(step > 0.f) || !std::isfinite(step))
    return;
  const float last = static_cast<float>(n - 1);
  // Each strip is looked at in its middle, and across all but the half
  // column at either edge when it is wider than one: columns are a unit
  // apart, so no column of a wide strip is missed.
  const float half = std::max(0.f, 0.5f * (step - 1.f));
  // The first strip begins on a whole step at or before -radius, so the round end left of the
  // first point is covered. With radius 1.5 and step 1, from = -2.
  out.from = std::floor(-radius / step) * step;
  // The polyline is looked at every half unit: its points and the middles
  // of its segments; between those it moves by at most half its slope.
  const size_t points = 2 * (n - 1) + 1;
  const auto yAt = [&](size_t k) {
    const size_t i = k / 2;
    return (k & 1) == 0 ? ys[i] : 0.5f * (ys[i] + ys[i + 1]);
  };
  // Strips reach past the last point by the radius. For 10 points, radius 1.5 and step 1: ceil((9
  // + 1.5 + 2) / 1) = 13 strips.
  const auto strips = static_cast<size_t>(std::ceil((last + radius - out.from) / step));
  out.top.reserve(strips);
  out.bottom.reserve(strips);
  for (size_t s = 0; s < strips; ++s) {
    const float x = out.from + (static_cast<float>(s) + 0.5f) * step; // the strip's middle
    const float reach = half + radius;
    // Half-unit sample indices whose x, 0.5 * k, lies within reach of the strip, clipped to the
    // polyline's ends.
    const float lo = std::max(0.f, std::ceil(2.f * (x - reach)));
    const float hi = std::min(static_cast<float>(points - 1), std::floor(2.f * (x + reach)));
    // A strip that no sample reaches keeps top at +∞ and bottom at -∞.
    float top = INFINITY, bottom = -INFINITY;
    for (float kf = lo; kf <= hi; kf += 1.f) {
      const auto k = static_cast<size_t>(kf);
      // From a point to the nearest x of the strip, and how far the disc
      // about the point reaches up and down there.
      const float d = std::max(0.f, std::fabs(0.5f * kf - x) - half);
      const float off = std::sqrt(std::max(0.f, radius * radius - d * d));
      const float y = yAt(k);
      top = std::min(top, y - off);
      bottom = std::max(bottom, y + off);
    }
    out.top.push_back(top);
    out.bottom.push_back(bottom);
  }
}

double FrequencyFraction(double freq, double minFreq, double maxFreq) {
  // The fraction of octaves from minFreq. Over 20 to 20480 Hz (10 octaves), 1000 Hz sits at
  // log2(50) / 10 ≈ 0.564.
  return (std::log2(freq) - std::log2(minFreq)) / (std::log2(maxFreq) - std::log2(minFreq));
}

double LevelFraction(double level, double topLevel, double levelRange) {
  // With top 30 and range 80, 0 dB sits at 0.375. Levels above the top are pinned to 0.
  return level > topLevel ? 0.0 : (topLevel - level) / levelRange;
}

double FrequencyAtFraction(double fraction, double minFreq, double maxFreq) {
  // Inverse of FrequencyFraction, written in base 10. The ratio of logarithms is the same in any
  // base.
  return std::pow(10.0, fraction * std::log10(maxFreq / minFreq) + std::log10(minFreq));
}

double LevelAtFraction(double fraction, double topLevel, double levelRange) {
  return topLevel - levelRange * fraction;
}

std::string FrequencyReadoutText(double freq) {
  // From 1000 Hz upward the text switches to kHz with three decimals, so 1500 Hz reads 1.500 kHz.
  return freq >= 1000.0 ? Format("Freq: %2.3f kHz", freq / 1000.0) : Format("Freq: %4.0f Hz", freq);
}

std::string GainReadoutText(double level) {
  // A level that rounds to zero shows as 0.0, not -0.0.
  if (std::abs(level) < 0.05) level = 0.0;
  return Format("Gain: %4.1f dB", level);
}

std::string LevelLabelText(double level) {
  return Format("%4.0f dB", level);
}

ReadoutBoxes ReadoutBoxesAt(const Rect& bounds, float x, float y) {
  // The box goes right of the pointer unless the pointer is within 100 units of the right edge,
  // where it flips to the left. Either way it is 90 units wide and starts 10 units below the
  // pointer.
  const bool right = x - bounds.L < bounds.W() - 100.f;
  const float l = right ? x + 10.f : x - 90.f;
  const float r = right ? x + 100.f : x;
  return {{l, y + 10.f, r, y + 38.f}, {l, y + 10.f, r, y + 28.f}, {l, y + 10.f, r, y + 48.f}};
}

} // namespace igraphics
