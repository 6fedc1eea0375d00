// The virtual pedal's factory content: programs, parameter ranges, IRs.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "sim/FactoryContent.h"

namespace zorel::sim::test {
namespace {

// Each program is read by fixed offsets: bytes 0 and 1 must hold 1 and 0, bytes 2..33 a
// 32-character name, bytes 34..107 the 74 sound parameters, bytes 108..191 zeros. No byte may
// reach 0x80, so every byte fits the 7 data bits of a MIDI system-exclusive message.
TEST(FactoryContent, ProgramsAreNamedAndInRange) {
  const PedalState state = MakeFactoryState();
  std::set<std::string> names;
  for (const auto& p : state.presets) {
    const std::string name(p.begin() + 2, p.begin() + 34);
    EXPECT_NE(name, std::string(32, ' '));
    names.insert(name);
    EXPECT_EQ(p[0], 1);
    EXPECT_EQ(p[1], 0);
    // Parameter i sits at byte 34 + i, so parameter 0 is byte 34 and parameter 73 is byte 107,
    // right before the zero run that starts at 108.
    for (int i = 0; i < 74; ++i) {
      const SoundParamRange range = SoundParamRangeOf(i);
      EXPECT_GE(p[34 + i], range.min) << i;
      EXPECT_LE(p[34 + i], range.max) << i;
    }
    for (size_t d = 108; d < 192; ++d) EXPECT_EQ(p[d], 0);
    for (uint8_t b : p) EXPECT_LT(b, 0x80);
  }
  // The set drops duplicates, so reaching 128 entries proves that 128 of the names differ from one
  // another.
  EXPECT_EQ(names.size(), 128u);
  // A fresh state starts with program 0 loaded into the edit buffer.
  EXPECT_EQ(state.editBuffer, state.presets[0]);
  EXPECT_EQ(state.serial.size(), 32u);
}

// Spot checks of single rows: parameter 19 runs from 2 to 5 and defaults to its minimum, 2.
TEST(FactoryContent, ParameterTableRows) {
  EXPECT_EQ(SoundParamRangeOf(19).min, 2);
  EXPECT_EQ(SoundParamRangeOf(19).max, 5);
  EXPECT_EQ(SoundParamRangeOf(19).defaultValue, 2);
  EXPECT_EQ(SoundParamRangeOf(18).defaultValue, 100);
  EXPECT_EQ(SoundParamRangeOf(50).defaultValue, 1);
  EXPECT_EQ(SoundParamRangeOf(52).max, 2);
  EXPECT_EQ(SoundParamRangeOf(57).max, 4);
  EXPECT_EQ(SoundParamRangeOf(64).defaultValue, 32);
  EXPECT_EQ(SoundParamRangeOf(71).defaultValue, 127);
  EXPECT_EQ(SoundParamRangeOf(73).defaultValue, 64);
}

// Parameter 40 (byte 74) switches on a user IR. Its number is parameter 53 × 128 + parameter 54
// and must equal the slot: slot 5 needs p[87] = 0 and p[88] = 5. That IR must hold data, and its
// name is copied into bytes 192..223. With the switch off, those bytes are 32 spaces.
TEST(FactoryContent, ProgramsUseExistingIRsUnderTheirNames) {
  const PedalState state = MakeFactoryState();
  int withIR = 0;
  for (size_t slot = 0; slot < 128; ++slot) {
    const auto& p = state.presets[slot];
    if (p[34 + 40]) {
      ++withIR;
      const int number = p[34 + 53] * 128 + p[34 + 54];
      EXPECT_EQ(number, static_cast<int>(slot)) << "IR 7 uses user IR n";
      EXPECT_FALSE(IRBlockIsEmpty(state.userIRs[static_cast<size_t>(number)]));
      EXPECT_EQ(std::string(p.begin() + 192, p.begin() + 224),
                IRBlockName(state.userIRs[static_cast<size_t>(number)]));
    } else {
      EXPECT_EQ(std::string(p.begin() + 192, p.begin() + 224), std::string(32, ' '));
    }
    // When parameter 41 is on, its number comes from parameters 55 and 56 and must be 128 + slot:
    // slot 3 gives 131 = 1 × 128 + 3.
    if (p[34 + 41]) {
      EXPECT_EQ(p[34 + 55] * 128 + p[34 + 56], 128 + static_cast<int>(slot));
    }
  }
  EXPECT_GT(withIR, 0);
  // Only some of the user IRs are filled: at least 201 must be empty, and at least one must hold
  // data.
  int empty = 0;
  for (const auto& ir : state.userIRs) empty += IRBlockIsEmpty(ir) ? 1 : 0;
  EXPECT_GT(empty, 200);
  EXPECT_LT(empty, 256);
  const char* cabinets[] = {"Movrant",    "Lidtop",    "QS 8x10",  "Coast 2x15",
                            "Stage 2x15", "Bolt 4x10", "Tone 12L", "Isle V30"};
  // Factory IR names only need to start with the cabinet name; whatever follows in the 32 bytes is
  // not checked.
  for (size_t i = 0; i < 8; ++i) {
    const std::string name = IRBlockName(state.factoryIRs[i]);
    EXPECT_EQ(name.substr(0, std::string(cabinets[i]).size()), cabinets[i]);
    EXPECT_EQ(state.factoryIRs[i][0], 1) << "format word 1, little-endian";
    EXPECT_EQ(state.factoryIRs[i][1], 0);
  }
}

// Block layout as read here: bytes 0..1 hold the format word, bytes 2..3 the gain word (low byte
// first), bytes 4..35 the name, and bytes 36..2435 the samples.
TEST(FactoryContent, IRBlockLayout) {
  // Silence: the level factor is clamped to 1.0, stored as 0x8000.
  const IRBlock silent = EmptyIRBlock();
  EXPECT_EQ(silent[2], 0x00);
  EXPECT_EQ(silent[3], 0x80);
  // 1200 samples whose squares sum to 4.0: g = 1.2 / (2 x sqrt 2) = 0.4243,
  // gain word 13902.
  const std::vector<double> even(1200, std::sqrt(4.0 / 1200.0));
  // With 1.0 stored as 32768, the gain 0.42426 gives 0.42426 × 32768 ≈ 13902.3, which is stored as
  // 13902.
  const IRBlock levelled = BuildIRBlock("Big Room", even);
  EXPECT_EQ(levelled[2] | levelled[3] << 8, 13902);
  // A short name is padded with spaces to 32 bytes: "Big Room" is 8 characters, so 24 spaces
  // follow.
  EXPECT_EQ(std::string(levelled.begin() + 4, levelled.begin() + 36),
            "Big Room" + std::string(24, ' '));
  // Samples are trunc(x x 32768), 16-bit little-endian; missing ones are 0.
  const std::vector<double> two = {-0.5, 0.25};
  const IRBlock block = BuildIRBlock("x", two);
  EXPECT_EQ(block[3], 0x80) << "g clamped to 1.0";
  // -0.5 × 32768 = -16384 = 0xC000, stored as 00 C0. 0.25 × 32768 = 8192 = 0x2000, stored as 00
  // 20. The third sample is missing, so byte 40 is 0, and so is the block's last byte, 2435.
  EXPECT_EQ(block[36], 0x00);
  EXPECT_EQ(block[37], 0xC0);
  EXPECT_EQ(block[38], 0x00);
  EXPECT_EQ(block[39], 0x20);
  EXPECT_EQ(block[40], 0x00);
  EXPECT_EQ(block[2435], 0x00);
}

} // namespace
} // namespace zorel::sim::test
