/*
 * Builds a report of what turning one decoded WAV file into a user IR did to it, and renders that
 * report as one line of text. DescribeConversion copies the decoder's format fields and derives
 * the length, the resampling flag, the cut or pad against kIRBlockSamples, and the gain from the
 * sample buffer. ConversionText only formats a finished record, so the two can be called at
 * different times.
 */
#include "library/IRConversion.h"

#include <cmath>
#include <cstdio>

#include "library/IRUpload.h"

namespace zorel::lib {

namespace {

constexpr uint16_t kFormatFloat = 3;

// Formats into a fixed 160-byte buffer, and snprintf truncates anything longer, so each formatted
// piece stays within 159 characters.
std::string Format(const char* format, auto... args) {
  char text[160];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

} // namespace

IRConversion DescribeConversion(const WavInfo& info, std::span<const double> samples) {
  IRConversion c;
  c.sampleRate = info.sampleRate;
  c.channels = info.channels;
  c.bitsPerSample = info.bitsPerSample;
  // The decoder reads every 32-bit format but integer PCM as float.
  c.floatSamples = info.bitsPerSample == 32 && info.formatTag != 1;
  c.frames = info.frames;
  // A zero rate would divide by zero, so the length is 0.0 then; for example, 1000 frames at 48000
  // Hz give 1000000 / 48000 = 20.8 ms.
  c.lengthMs =
      info.sampleRate > 0 ? 1000.0 * static_cast<double>(info.frames) / info.sampleRate : 0.0;
  c.resampled = static_cast<double>(info.sampleRate) != kIRSampleRate;
  c.outFrames = info.outFrames;
  // At most one of cutSamples and padSamples ends up non-zero, and both stay zero when outFrames
  // equals kIRBlockSamples; for example, 918 output frames give padSamples = 1200 - 918 = 282.
  if (c.outFrames > kIRBlockSamples)
    c.cutSamples = c.outFrames - kIRBlockSamples;
  else
    c.padSamples = kIRBlockSamples - c.outFrames;
  c.gain = ComputeIRGain(samples);
  c.gainWord = GainToWord(c.gain);
  return c;
}

std::string ConversionText(const IRConversion& c) {
  const std::string channels = c.channels == 1   ? "mono"
                               : c.channels == 2 ? "stereo"
                                                 : Format("%d channels", c.channels);
  std::string text = Format("%u Hz, %s, %d-bit %s, %llu frames (%.1f ms)", c.sampleRate,
                            channels.c_str(), c.bitsPerSample, c.floatSamples ? "float" : "PCM",
                            static_cast<unsigned long long>(c.frames), c.lengthMs);
  if (c.resampled)
    text += Format("; resampled to 44100 Hz (%llu samples)",
                   static_cast<unsigned long long>(c.outFrames));
  if (c.channels > 1) text += "; first channel used, the others dropped";
  if (c.cutSamples > 0)
    text += Format("; cut to 1200 samples (%llu dropped)",
                   static_cast<unsigned long long>(c.cutSamples));
  else if (c.padSamples > 0)
    text += Format("; padded with %llu zero samples to 1200",
                   static_cast<unsigned long long>(c.padSamples));
  else
    text += "; exactly 1200 samples";
  // ComputeIRGain caps the gain at 1.0, so the dB figure is never above 0; for example, 0.4243
  // gives 20 x log10(0.4243), about -7.4 dB.
  text += Format("; gain %.4f (%.1f dB)", c.gain, 20.0 * std::log10(c.gain));
  return text;
}

} // namespace zorel::lib
