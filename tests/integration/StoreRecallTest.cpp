// Stepping through the presets, recalling one and storing the edited
// preset with the footswitch buttons, against the in-process virtual pedal.
#include <gtest/gtest.h>

#include "tests/integration/ConnectedEditor.h"

using namespace zorel;
using namespace zorel::test;

namespace {

class StoreRecall : public ConnectedEditor {};

TEST_F(StoreRecall, SteppingWrapsAndASecondStorePressWrites) {
  st().mCurrentPresetSlot = 126;
  ed().Selection().PresetUp(true);
  EXPECT_EQ(st().mCurrentPresetSlot, 127);
  h->Advance(24 * 20); // 24 idle ticks of a held button
  EXPECT_EQ(st().mCurrentPresetSlot, 0);
  ed().Selection().PresetUp(false);
  link->Pump();
  ASSERT_FALSE(link->log.empty());
  EXPECT_EQ(link->log[0], (Bytes{0xF0, 0x00, 0x51, 0x21, 0x05, 0x23, 0x0B, 0, 0xF7}));
  EXPECT_EQ(pedal.State().currentProgram, 0);

  link->log.clear();
  ed().Selection().PresetDown(true);
  ed().Selection().PresetDown(false);
  EXPECT_EQ(st().mCurrentPresetSlot, 127);
  link->Pump();
  link->log.clear();

  ed().Selection().StorePress(true);
  ed().Selection().StorePress(false);
  EXPECT_TRUE(st().mStoreArmed);
  ed().Selection().StorePress(true);
  ed().Selection().StorePress(false);
  link->Pump();
  ASSERT_FALSE(link->log.empty());
  EXPECT_EQ(link->log[0], (Bytes{0xF0, 0x00, 0x51, 0x21, 0x05, 0x50, 0x0B, 0x12, 127, 0xF7}));
  EXPECT_FALSE(st().mStoreArmed); // the pedal's copy came back and was cached
}

} // namespace
