#pragma once

// A user IR back as a WAV file: mono, 44100 Hz, 16-bit PCM, the block's
// 1200 samples exactly as stored. The gain word stays out of the samples
// (it is the pedal's level, not part of the response), so importing the
// file again gives the same samples and, from them, the same gain.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "library/IRBlock.h"

namespace zorel::lib {

inline constexpr size_t kIRWavHeaderSize = 44;
inline constexpr size_t kIRWavSize = kIRWavHeaderSize + 2 * kIRBlockSamples;

std::vector<uint8_t> IRBlockToWav(std::span<const uint8_t, kIRBlockSize> block);

// Writes the WAV of `block` to `path` whole or not at all; false with
// `error` saying why, naming the file.
bool WriteIRWavFile(const std::string& path, std::span<const uint8_t, kIRBlockSize> block,
                    std::string& error);

} // namespace zorel::lib
