/*
 * Turns a user IR block into an in-memory WAV file and writes that file to disk. The 44-byte
 * header is built field by field in RIFF's little-endian order through Put16 and Put32, and the
 * sample bytes are then copied straight out of the block behind it.
 */
#include "library/WavExport.h"

#include <cerrno>
#include <cstring>

#include "library/FileWriter.h"

namespace zorel::lib {

namespace {

// RIFF stores every integer low byte first, so the low byte goes first and the high byte second.
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, static_cast<uint16_t>(v & 0xFFFF));
  Put16(out, static_cast<uint16_t>(v >> 16));
}

void PutId(std::vector<uint8_t>& out, const char* id) {
  out.insert(out.end(), id, id + 4);
}

} // namespace

std::vector<uint8_t> IRBlockToWav(std::span<const uint8_t, kIRBlockSize> block) {
  constexpr uint32_t kRate = 44100;
  // Two bytes for each 16-bit sample.
  constexpr uint32_t kDataSize = 2 * kIRBlockSamples;
  std::vector<uint8_t> out;
  out.reserve(kIRWavSize);
  PutId(out, "RIFF");
  // The RIFF chunk size counts everything after itself, so it leaves out the "RIFF" id and this
  // size field: 8 bytes.
  Put32(out, static_cast<uint32_t>(kIRWavSize - 8));
  PutId(out, "WAVE");
  PutId(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1); // PCM
  Put16(out, 1); // mono
  Put32(out, kRate);
  // The byte rate is samples per second times 2 bytes per mono 16-bit frame.
  Put32(out, kRate * 2); // byte rate
  Put16(out, 2);         // block alignment
  Put16(out, 16);
  PutId(out, "data");
  Put32(out, kDataSize);
  // The block's samples are 16-bit little-endian already: as stored.
  out.insert(out.end(), block.begin() + kIRBlockSamplesOffset,
             block.begin() + kIRBlockSamplesOffset + kDataSize);
  return out;
}

bool WriteIRWavFile(const std::string& path, std::span<const uint8_t, kIRBlockSize> block,
                    std::string& error) {
  // Cleared first, so that an errno left over from an earlier call is not appended when the write
  // fails without setting one.
  errno = 0;
  if (ReplaceFileContents(path, IRBlockToWav(block), Durability::kSynced)) return true;
  error = "The file \"" + path + "\" could not be written";
  if (errno != 0) error += std::string(": ") + std::strerror(errno);
  error += ".";
  return false;
}

} // namespace zorel::lib
