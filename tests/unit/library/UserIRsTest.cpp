// The pure parts of the work on all user IRs: the list of the 256 slots
// with the presets that play each, the report of a WAV file's conversion,
// and a user IR written back as a WAV file.

#include <cmath>

#include "LibraryTestSupport.h"
#include "library/ByteReader.h"
#include "library/IRConversion.h"
#include "library/IRUpload.h"
#include "library/UserIRList.h"
#include "library/WavExport.h"

namespace zorel::lib {
namespace {

using test::WavBuilder;

TEST(UserIRList, PlayedByUsedAndNamesFromPresetsLibraryAndPedal) {
  UserIRListInputs in;
  // Preset 3 plays IR 0 at IR 7; preset 9 plays 200 at IR 8; preset 5 names
  // 7 at IR 7 but has it off; preset 10 plays 40 at both positions; preset
  // 11 plays 0 as well; a stray number beyond 255 is ignored.
  in.presets = {{3, true, 0, false, 0},   {9, false, 0, true, 200}, {5, false, 7, false, 7},
                {10, true, 40, true, 40}, {11, false, 5, true, 0},  {12, true, 300, false, 0}};
  in.cachedNames[0] = "Room";
  in.cachedNames[1] = "";    // a block named with spaces only: empty
  in.cachedNames[2] = "Old"; // the pedal since said it is empty
  in.pedalNames[2] = "";
  in.pedalNames[3] = "Hall";
  in.cachedNames[6] = "Cached";
  in.pedalNames[6] = "Newer"; // the pedal's word wins
  in.pedalNames[7] = "";      // referenced by a preset that has it off: free

  const auto rows = BuildUserIRList(in);
  ASSERT_EQ(rows.size(), 256u);
  EXPECT_EQ(rows[0].playedBy, (std::vector<int>{3, 11}));
  EXPECT_EQ(rows[0].use, IRSlotUse::kUsed);
  EXPECT_EQ(rows[0].name, "Room");
  EXPECT_TRUE(rows[0].cached);
  EXPECT_EQ(rows[200].playedBy, (std::vector<int>{9}));
  EXPECT_EQ(rows[200].use, IRSlotUse::kUsed); // played, though not in the library
  EXPECT_EQ(rows[200].name, "");
  EXPECT_EQ(rows[40].playedBy, (std::vector<int>{10})); // once for both positions
  EXPECT_TRUE(rows[7].playedBy.empty());
  EXPECT_EQ(rows[7].use, IRSlotUse::kFree);
  EXPECT_EQ(rows[1].use, IRSlotUse::kFree);
  EXPECT_TRUE(rows[1].cached);
  EXPECT_EQ(rows[2].use, IRSlotUse::kFree);
  EXPECT_EQ(rows[3].use, IRSlotUse::kUsed);
  EXPECT_EQ(rows[3].name, "Hall");
  EXPECT_EQ(rows[6].name, "Newer");
  EXPECT_EQ(rows[4].use, IRSlotUse::kUnknown);
  EXPECT_EQ(rows[255].number, 255);
  EXPECT_STREQ(UseText(rows[4].use), "?");
}

TEST(UserIRList, PlayedByTextTargetsAndFilter) {
  EXPECT_EQ(PlayedByText({3, 11, 40}, 0), "03, 11, 40");
  EXPECT_EQ(PlayedByText({3, 11, 40}, 1, 11), "04, 41");
  EXPECT_EQ(PlayedByText({1, 2, 3, 4, 5}, 0, -1, 2), "01, 02 and 3 more");
  EXPECT_EQ(PlayedByText({}, 0), "");

  UserIRListInputs in;
  for (int n = 0; n < 256; ++n) in.pedalNames[static_cast<size_t>(n)] = "";
  in.pedalNames[5] = "Used";
  in.pedalNames[7] = "Used";
  in.presets = {{0, true, 8, false, 0}};
  const auto rows = BuildUserIRList(in);
  EXPECT_EQ(ChooseTargetSlots(rows, 4, 3, false), (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(ChooseTargetSlots(rows, 4, 3, true), (std::vector<int>{4, 6, 9}));
  EXPECT_EQ(ChooseTargetSlots(rows, 254, 5, false), (std::vector<int>{254, 255}));
  in.pedalNames[255] = "Used";
  EXPECT_EQ(ChooseTargetSlots(BuildUserIRList(in), 253, 5, true), (std::vector<int>{253, 254}));

  EXPECT_TRUE(NameMatches("Big Room", "room"));
  EXPECT_TRUE(NameMatches("Big Room", ""));
  EXPECT_FALSE(NameMatches("Big Room", "hall"));
}

TEST(IRConversion, SaysWhatWasResampledDroppedCutOrPaddedAndTheGain) {
  // 48 kHz stereo 24-bit, 1000 frames: 918 samples, 282 zeros added.
  std::vector<uint8_t> body;
  for (int i = 0; i < 1000; ++i)
    for (int ch = 0; ch < 2; ++ch) body.insert(body.end(), {0x00, 0x00, 0x10});
  IRBuffer buffer{};
  const auto stereo = WavBuilder().Riff().Format(1, 2, 48000, 24).Chunk("data", body).Bytes();
  MemoryReader reader(stereo);
  const WavDecodeResult r = DecodeWavIntoIRBuffer(reader, buffer);
  ASSERT_TRUE(r.ok());
  const IRConversion c = DescribeConversion(r.info, buffer);
  EXPECT_TRUE(c.resampled);
  EXPECT_EQ(c.outFrames, 918u);
  EXPECT_EQ(c.padSamples, 282u);
  EXPECT_EQ(c.cutSamples, 0u);
  EXPECT_DOUBLE_EQ(c.gain, ComputeIRGain(buffer));
  EXPECT_EQ(c.gainWord, GainToWord(c.gain));
  char gain[64];
  std::snprintf(gain, sizeof gain, "; gain %.4f (%.1f dB)", c.gain, 20 * std::log10(c.gain));
  EXPECT_EQ(ConversionText(c), "48000 Hz, stereo, 24-bit PCM, 1000 frames (20.8 ms); resampled "
                               "to 44100 Hz (918 samples); first channel used, the others "
                               "dropped; padded with 282 zero samples to 1200" +
                                   std::string(gain));

  // 44.1 kHz mono 16-bit, 2000 frames: taken as it is, cut after 1200.
  std::vector<int16_t> samples(2000, 0);
  samples[0] = 16384;
  const auto mono = WavBuilder().Riff().Format(1, 1, 44100, 16).Data16(samples).Bytes();
  MemoryReader longer(mono);
  const WavDecodeResult l = DecodeWavIntoIRBuffer(longer, buffer);
  ASSERT_TRUE(l.ok());
  const IRConversion cut = DescribeConversion(l.info, buffer);
  EXPECT_FALSE(cut.resampled);
  EXPECT_EQ(cut.cutSamples, 800u);
  // A sum of squares of 0.25 asks for more than full level: g stays 1.0.
  EXPECT_EQ(cut.gainWord, 0x8000);
  EXPECT_EQ(ConversionText(cut), "44100 Hz, mono, 16-bit PCM, 2000 frames (45.4 ms); cut to 1200 "
                                 "samples (800 dropped); gain 1.0000 (0.0 dB)");
}

TEST(WavExport, AnIRBlockRoundTripsThroughItsWavFile) {
  IRBuffer samples{};
  for (size_t i = 0; i < kIRBlockSamples; ++i)
    samples[i] = std::sin(static_cast<double>(i) * 0.37) * std::exp(-0.004 * i) * 0.9;
  samples[3] = -1.0; // the extremes survive too
  samples[4] = 32767.0 / 32768.0;
  const IRBlockBytes block = BuildIRBlock(GainToWord(0.42), PadName("Round Trip"), samples);
  const std::vector<uint8_t> wav = IRBlockToWav(block);
  ASSERT_EQ(wav.size(), kIRWavSize);
  // The header of a mono, 44.1 kHz, 16-bit PCM file of 1200 frames.
  const std::vector<uint8_t> header = {'R', 'I', 'F',  'F',  0x84, 0x09, 0,    0,    'W',  'A', 'V',
                                       'E', 'f', 'm',  't',  ' ',  16,   0,    0,    0,    1,   0,
                                       1,   0,   0x44, 0xAC, 0,    0,    0x88, 0x58, 1,    0,   2,
                                       0,   16,  0,    'd',  'a',  't',  'a',  0x60, 0x09, 0,   0};
  EXPECT_EQ(std::vector<uint8_t>(wav.begin(), wav.begin() + 44), header);

  // Imported again it gives the same samples, so the same block but for
  // the gain, which the import computes from the samples afresh.
  IRBuffer back{};
  MemoryReader reader(wav);
  const WavDecodeResult r = DecodeWavIntoIRBuffer(reader, back);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.info.outFrames, 1200u);
  const IRBlockBytes again = BuildIRBlock(IRBlockGainWord(block), PadName("Round Trip"), back);
  EXPECT_EQ(again, block);
}

} // namespace
} // namespace zorel::lib
