// The link check (Preferences > Check MIDI Link) against the in-process
// virtual pedal, on a sound link and on one that loses replies.
#include <gtest/gtest.h>

#include <cstdio>

#include "editor/FileOperations.h"
#include "protocol/LinkCheck.h"
#include "protocol/codec/EditorMessages.h"
#include "sim/Misbehaviour.h"
#include "tests/integration/ConnectedEditor.h"

namespace zorel::test {
namespace {

class LinkCheckOnPedal : public ConnectedEditor {};

TEST_F(LinkCheckOnPedal, CountsWhatComesBack) {
  ASSERT_TRUE(ed().StartLinkCheck());
  ASSERT_TRUE(RunUntil([&] { return ed().Doctor().Done(); }, 60000));
  const LinkCheck::Result clean = ed().Doctor().Figures();
  EXPECT_EQ(clean.sent, LinkCheck::kTotal);
  EXPECT_EQ(clean.answered, LinkCheck::kTotal);
  EXPECT_EQ(clean.lost + clean.damaged, 0);
  EXPECT_EQ(clean.roundTripMs.size(), static_cast<size_t>(LinkCheck::kTotal));
  EXPECT_NE(ed().Doctor().Report().find("The link is sound"), std::string::npos);
  EXPECT_TRUE(st().mLinkCheckResult.Succeeded());
  EXPECT_EQ(st().mLinkCheckResult.text, ed().Doctor().Report());
  // Nothing on the pedal and nothing of the editor's view changed.
  EXPECT_TRUE(st().mConnected);
  EXPECT_TRUE(link->Commands(kCmdSetParameter).empty());

  sim::Misbehaviour lossy;
  lossy.dropShare = 0.05;
  pedal.SetMisbehaviour(lossy);
  ASSERT_TRUE(ed().StartLinkCheck());
  ASSERT_TRUE(RunUntil([&] { return ed().Doctor().Done(); }, 60000));
  const LinkCheck::Result lost = ed().Doctor().Figures();
  std::printf("[doctor] clean: %d/%d answered; 5 %% drops: %d answered, %d lost, %d damaged\n",
              clean.answered, clean.sent, lost.answered, lost.lost, lost.damaged);
  EXPECT_EQ(lost.sent, LinkCheck::kTotal);
  EXPECT_EQ(lost.answered + lost.lost + lost.damaged, lost.sent);
  EXPECT_GT(lost.lost, 0);
  EXPECT_NE(ed().Doctor().Report().find("Replies lost: check the cable or the MIDI interface."),
            std::string::npos);
  EXPECT_EQ(st().mLinkCheckResult.status, OperationResult::Status::kFailed);
}

// The check holds the pedal while it runs; a backup asked for meanwhile
// takes its place, waits for it, and is not ended by the check's end.
TEST_F(LinkCheckOnPedal, ABackupAskedForMeanwhileWaitsForTheCheck) {
  // Nor does it start while another operation waits for its answers.
  st().mOperation = PresetRewriting{};
  EXPECT_FALSE(ed().StartLinkCheck());
  EXPECT_TRUE(st().Rewriting());
  st().EndOperation();

  ASSERT_TRUE(ed().StartLinkCheck());
  EXPECT_TRUE(st().Runs<LinkChecking>());
  EXPECT_FALSE(ed().ReadUserIRNames()); // the pedal is not idle
  link->Run(500);
  modal.QueueFile(library.root + "/during.q3b");
  ASSERT_TRUE(ed().Files().StartExport());
  ASSERT_TRUE(RunUntil([&] { return ed().Doctor().Done(); }, 60000));
  EXPECT_TRUE(st().mLinkCheckResult.Succeeded()) << st().mLinkCheckResult.text;
  EXPECT_TRUE(st().Exporting());
  ASSERT_TRUE(RunUntil([&] { return !st().mExportResult.Running(); }, 60000));
  EXPECT_TRUE(st().mExportResult.Succeeded()) << st().mExportResult.text;
  EXPECT_TRUE(st().Runs<NoOperation>());
}

} // namespace
} // namespace zorel::test
