// The state file that carries a pedal between runs.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "sim/FactoryContent.h"
#include "sim/StateFile.h"

namespace zorel::sim::test {
namespace {

// One value is changed in each area (presets, current program, filter flag, user IR bytes, program
// map), so the encode/decode round trip has to carry all of them.
TEST(StateFile, RoundTripKeepsEverything) {
  PedalState state = MakeFactoryState();
  state.presets[5][2] = 'W';
  state.currentProgram = 77;
  state.filterOn = true;
  state.userIRs[250][1000] = 0xFF;
  state.programMap[3] = 9;
  std::string error;
  const auto decoded = DecodeState(EncodeState(state), error);
  ASSERT_TRUE(decoded) << error;
  EXPECT_TRUE(*decoded == state);
}

// Decoding refuses a flipped byte with an error mentioning damage, a file one byte short, and a
// changed first byte.
TEST(StateFile, DamagedFilesAreRefused) {
  const std::vector<uint8_t> good = EncodeState(MakeFactoryState());
  std::string error;
  auto flipped = good;
  flipped[5000] ^= 0x01;
  EXPECT_FALSE(DecodeState(flipped, error));
  EXPECT_NE(error.find("damaged"), std::string::npos);
  EXPECT_FALSE(DecodeState(std::span(good).first(good.size() - 1), error));
  auto foreign = good;
  foreign[0] = 'X';
  EXPECT_FALSE(DecodeState(foreign, error));

  // A preset byte of 0x80 cannot travel in SysEx: refused even with a valid hash.
  PedalState state = MakeFactoryState();
  state.presets[0][40] = 0x80;
  EXPECT_FALSE(DecodeState(EncodeState(state), error));
  // Program numbers run from 0 to 127, so 128 is refused even though the file is otherwise well
  // formed.
  state = MakeFactoryState();
  state.currentProgram = 128;
  EXPECT_FALSE(DecodeState(EncodeState(state), error));
}

// A missing file fails with missing set, while a file holding junk fails with missing cleared, so
// a first run can be told apart from a broken file.
TEST(StateFile, SaveAndLoadThroughTheFileSystem) {
  const std::string path = ::testing::TempDir() + "zorel_sim_state_test.bin";
  std::remove(path.c_str());
  std::string error;
  bool missing = false;
  EXPECT_FALSE(LoadStateFile(path, error, missing));
  EXPECT_TRUE(missing);

  PedalState state = MakeFactoryState();
  state.serial = std::string(32, 'K');
  ASSERT_TRUE(SaveStateFile(path, state, error)) << error;
  const auto loaded = LoadStateFile(path, error, missing);
  ASSERT_TRUE(loaded) << error;
  EXPECT_TRUE(*loaded == state);

  { std::ofstream(path, std::ios::binary | std::ios::trunc) << "junk"; }
  EXPECT_FALSE(LoadStateFile(path, error, missing));
  EXPECT_FALSE(missing);
  std::remove(path.c_str());
  // Saving into a directory that does not exist reports failure.
  EXPECT_FALSE(SaveStateFile("/nonexistent-dir/x/state.bin", state, error));
}

} // namespace
} // namespace zorel::sim::test
