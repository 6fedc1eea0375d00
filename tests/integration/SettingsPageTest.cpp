// The global settings page: its blocks read when it opens and written on
// each change, and the factory resets it offers, against the in-process
// virtual pedal.
#include <gtest/gtest.h>

#include "protocol/codec/EditorMessages.h"
#include "protocol/codec/ParamIds.h"
#include "tests/integration/ConnectedEditor.h"

using namespace zorel;
using namespace zorel::test;

namespace {

class SettingsPage : public ConnectedEditor {};

TEST_F(SettingsPage, ReadsOnOpenAndWritesEachChange) {
  ed().Pages().OpenGlobalSettings();
  link->Pump();
  ASSERT_GE(link->log.size(), 3u);
  EXPECT_EQ(link->log[0], (Bytes{0xF0, 0x00, 0x51, 0x21, 0x05, 0x55, 0x0B, 0x00, 0xF7}));
  EXPECT_EQ(link->log[1], (Bytes{0xF0, 0x00, 0x51, 0x21, 0x05, 0x5B, 0x0B, 0xF7}));
  EXPECT_EQ(link->log[2][5], kCmdRequestPreset);
  EXPECT_FALSE(st().mConnectWanted);
  link->log.clear();
  ed().SetParameterValue(kParamTunerFrequency, 13 / 24.0);
  link->Pump();
  ASSERT_EQ(link->log.size(), 1u);
  EXPECT_EQ(link->log[0][8 + 8], 13);
  EXPECT_EQ(link->log[0][8 + 6], 2);
  EXPECT_EQ(pedal.State().globalData[8], 13);
  ed().Pages().CloseGlobalSettings();
  EXPECT_TRUE(st().mConnectWanted);
}

TEST_F(SettingsPage, FactoryResetAsksFirst) {
  modal.QueueMessageAnswer(MessageBoxResult::kCancel);
  ed().FactoryReset(2);
  EXPECT_TRUE(h->TakeSent().empty());
  modal.QueueMessageAnswer(MessageBoxResult::kOK);
  ed().FactoryReset(2);
  AwaitSnapshot();
  link->Pump();
  // Before the reset only reads go out: what the snapshot lacked.
  ASSERT_FALSE(link->log.empty());
  EXPECT_EQ(link->log.back(), (Bytes{0xF0, 0x00, 0x51, 0x21, 0x05, 0x56, 0x0B, 0x02, 0xF7}));
  for (size_t i = 0; i + 1 < link->log.size(); ++i)
    EXPECT_TRUE(link->log[i][5] == kCmdRequestSettings || link->log[i][5] == kCmdRequestIR) << i;
  EXPECT_FALSE(ed().LastSnapshotPath().empty());
  h->Advance(200);
  EXPECT_TRUE(Saw(modal, "Finished successfully!"));
}

} // namespace
