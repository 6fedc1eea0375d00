#pragma once

// What turning one WAV file into a user IR did to it, for the report of a
// batch import: the file's format and length, the resampling, the channels
// dropped, how the 1200 stored samples were cut or padded, and the level
// factor. Pure: computed from the decoder's WavInfo and the decoded samples.

#include <cstdint>
#include <span>
#include <string>

#include "library/WavDecoder.h"

namespace zorel::lib {

struct IRConversion {
  uint32_t sampleRate = 0;
  uint16_t channels = 0;
  uint16_t bitsPerSample = 0;
  bool floatSamples = false;
  uint64_t frames = 0;     // in the file
  double lengthMs = 0.0;   // frames at the file's rate
  bool resampled = false;  // the rate was not 44100 Hz
  uint64_t outFrames = 0;  // after resampling, before anything was cut
  uint64_t cutSamples = 0; // beyond the 1200 an IR holds
  uint64_t padSamples = 0; // zeros after a shorter file
  double gain = 1.0;       // the level factor the IR block carries
  uint16_t gainWord = 0x8000;
};

// `samples`: the decoded IR working buffer (the first 1200 give the gain).
IRConversion DescribeConversion(const WavInfo& info, std::span<const double> samples);

// One line: "48000 Hz, stereo, 24-bit PCM, 1000 frames (20.8 ms); resampled
// to 44100 Hz (918 samples); first channel used; padded with 282 zero
// samples to 1200; gain 0.4243 (-7.4 dB)".
std::string ConversionText(const IRConversion& c);

} // namespace zorel::lib
