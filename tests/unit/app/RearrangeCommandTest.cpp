// zorelctl swap / copy / move: the command line, and the commands on the
// real editor core and host with the MIDI ports wired to the in-process
// virtual pedal, in real time as zorelctl runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "AppHostTestSupport.h"
#include "PedalWire.h"
#include "app/cli/CommandLine.h"
#include "app/cli/Commands.h"
#include "app/cli/Session.h"
#include "protocol/codec/Frame.h"
#include "sim/VirtualPedal.h"

using namespace zorel;
using namespace zorel::cli;
using namespace zorel::test;
using zorel::sim::VirtualPedal;

namespace {

// Runs ParseCommandLine and copies its error text out only when the caller passes somewhere to put
// it; an empty optional means the words were refused.
std::optional<Invocation> Parse(std::vector<std::string> args, std::string* errorOut = nullptr) {
  std::string error;
  auto inv = ParseCommandLine(args, error);
  if (errorOut) *errorOut = error;
  return inv;
}

TEST(RearrangeCommandLine, TwoPresetNumbersAreRead) {
  // "03" is read as preset 3, so a leading zero is accepted and both numbers land in from and to.
  auto inv = Parse({"move", "40", "03", "--yes"});
  ASSERT_TRUE(inv);
  EXPECT_EQ(inv->command, "move");
  EXPECT_EQ(inv->from, 40);
  EXPECT_EQ(inv->to, 3);
  EXPECT_TRUE(inv->yes);
  inv = Parse({"swap", "0", "127"});
  ASSERT_TRUE(inv);
  EXPECT_FALSE(inv->yes);
  EXPECT_EQ(RearrangeKindOf(inv->command), RearrangeKind::kSwap);
  // Out of range is the editor's to refuse, with its message.
  EXPECT_TRUE(Parse({"copy", "5", "200"}));
  // Each list fails in its own way: no numbers, one number, letters, a third number, or a number
  // with trailing letters.
  for (const auto& args : std::vector<std::vector<std::string>>{{"swap"},
                                                                {"swap", "3"},
                                                                {"copy", "a", "b"},
                                                                {"move", "1", "2", "3"},
                                                                {"move", "1x", "2"}}) {
    std::string error;
    EXPECT_FALSE(Parse(args, &error)) << ::testing::PrintToString(args);
    // The message is built from the command word, so {"copy", "a", "b"} must give "copy needs two
    // preset numbers (00..127)".
    EXPECT_EQ(error, args[0] + " needs two preset numbers (00..127)");
  }
}

TEST(RearrangeCommandLine, TheProgramMapOptionGoesWithSwapAndMove) {
  // The option is accepted with move, left false when absent, and refused with copy, the one
  // rearrangement it does not go with.
  auto inv = Parse({"move", "4", "9", "--fix-program-map"});
  ASSERT_TRUE(inv);
  EXPECT_TRUE(inv->fixProgramMap);
  EXPECT_FALSE(Parse({"swap", "4", "9"})->fixProgramMap);
  std::string error;
  EXPECT_FALSE(Parse({"copy", "4", "9", "--fix-program-map"}, &error));
  EXPECT_EQ(error, "--fix-program-map goes with swap or move");
}

TEST(RearrangeCommandLine, ExitStatusFollowsTheResult) {
  // Only success maps to kExitOk and only a pedal that stores something else maps to kExitDiffers;
  // refusal, cancellation and failure all share kExitFailed.
  EXPECT_EQ(RearrangeExitStatus({RearrangeStatus::kSucceeded, ""}), kExitOk);
  EXPECT_EQ(RearrangeExitStatus({RearrangeStatus::kRefused, ""}), kExitFailed);
  EXPECT_EQ(RearrangeExitStatus({RearrangeStatus::kCancelled, ""}), kExitFailed);
  EXPECT_EQ(RearrangeExitStatus({RearrangeStatus::kFailed, ""}), kExitFailed);
  EXPECT_EQ(RearrangeExitStatus({RearrangeStatus::kDiffers, ""}), kExitDiffers);
}

TEST(RearrangeCommandLine, CollectionAndHistoryWordsAreChecked) {
  // Repeated --tag options gather in order, and the words after the command word land in args, not
  // in the tags.
  auto inv = Parse({"collection", "add", "05", "--tag", "live", "--tag", "lead", "--note", "n"});
  ASSERT_TRUE(inv);
  EXPECT_EQ(inv->args, (std::vector<std::string>{"add", "05"}));
  EXPECT_EQ(inv->tags, (std::vector<std::string>{"live", "lead"}));
  inv = Parse({"collection", "list", "--search", "warm lead", "--sort", "date"});
  ASSERT_TRUE(inv);
  EXPECT_EQ(inv->search, "warm lead");
  EXPECT_EQ(Parse({"restore-version", "5", "2", "--yes"})->args,
            (std::vector<std::string>{"5", "2"}));
  // Each pair is an argument list and the exact error text its refusal must print.
  const std::vector<std::pair<std::vector<std::string>, std::string>> bad = {
      {{"collection"}, "collection needs list, add, load, import or export"},
      {{"collection", "remove", "3"},
       "collection needs list, add, load, import or export, not \"remove\""},
      {{"collection", "export", "3"}, "collection export needs SLOT... and FILE.q3b or FOLDER"},
      {{"collection", "load", "3"}, "collection load needs ENTRY and SLOT (00..127)"},
      {{"collection", "load", "3", "4", "--note", "x"}, "--note and --name go with collection add"},
      {{"history"}, "history needs SLOT (00..127)"},
      {{"history", "3", "--search", "x"}, "--search and --sort go with collection list"},
      {{"status", "--tag", "x"}, "--search, --tag, --sort, --note and --name go with collection"},
      {{"collection", "list", "--sort", "size"}, "--sort takes name, date or slot, not \"size\""},
  };
  for (const auto& [args, message] : bad) {
    std::string error;
    EXPECT_FALSE(Parse(args, &error)) << ::testing::PrintToString(args);
    EXPECT_EQ(error, message);
  }
}

// Each test starts a session on a new wire, connects, and then records the pedal's presets so that
// every change can be checked slot by slot.
class RearrangeCommand : public SessionOnWire {
protected:
  Session& Open(bool yes) {
    // No user IRs in use, and a name of its own for each preset.
    preparePedal = [](sim::PedalState& state) {
      for (auto& p : state.presets) {
        p[PayloadParamOffset(kParamUserIR7Mode)] = 0;
        p[PayloadParamOffset(kParamUserIR8Mode)] = 0;
      }
      // k % 26 gives slot 3 the letter 'D' and slot 40 the letter 'O', so swapped or shifted slots
      // hold payloads that differ from their neighbours'.
      for (int k = 0; k < kPresetSlotCount; ++k)
        state.presets[static_cast<size_t>(k)][2] = static_cast<uint8_t>('A' + k % 26);
    };
    // Ten seconds of time-out; yes decides whether the console confirms by itself.
    StartSession(OnWire(10, yes));
    EXPECT_TRUE(session->Connect()) << session->WaitFailure();
    // The snapshot and the write count are taken after connecting, so traffic from the connection
    // is neither counted as a write nor compared.
    before = wire->pedal.State().presets;
    wire->writes = 0;
    return *session;
  }
  // Builds the request from the three values and runs the rearrangement on the shared session.
  RearrangeResult Run(RearrangeKind kind, int from, int to) {
    RearrangeRequest r;
    r.kind = kind;
    r.from = from;
    r.to = to;
    return RearrangePresets(*session, r);
  }

  // The pedal's presets as they were after the connection, indexed by slot.
  std::array<PresetPayload, kPresetSlotCount> before{};
};

// A swap rewrites exactly its two slots, each holding the other's old payload, and prints the
// snapshot, the confirmation and the summary.
TEST_F(RearrangeCommand, SwapWithYesSwapsAndExitsZero) {
  Open(true);
  const RearrangeResult r = Run(RearrangeKind::kSwap, 3, 40);
  EXPECT_EQ(RearrangeExitStatus(r), kExitOk) << r.text;
  EXPECT_EQ(wire->pedal.State().presets[3], before[40]);
  EXPECT_EQ(wire->pedal.State().presets[40], before[3]);
  EXPECT_EQ(wire->writes, 2);
  const std::string printed = Printed();
  EXPECT_NE(printed.find("Snapshot written: "), std::string::npos) << printed;
  EXPECT_NE(printed.find("(confirmed by --yes)"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Swap of presets 03 and 40: 2 presets written and verified."),
            std::string::npos)
      << printed;
}

// Moving 10 to 19 puts old 10 in 19 and shifts 11..19 down by one, so slot 10 holds old 11 and all
// ten slots 10..19 are written.
TEST_F(RearrangeCommand, MoveOverTenSlotsWritesThemAll) {
  Open(true);
  const RearrangeResult r = Run(RearrangeKind::kMove, 10, 19);
  EXPECT_EQ(RearrangeExitStatus(r), kExitOk) << r.text;
  EXPECT_EQ(wire->writes, 10);
  EXPECT_EQ(wire->pedal.State().presets[19], before[10]);
  EXPECT_EQ(wire->pedal.State().presets[10], before[11]);
}

// With yes false the confirmation is not given here, so the copy ends as cancelled: no write goes
// out and every preset matches the snapshot.
TEST_F(RearrangeCommand, WithoutYesItAsksAndChangesNothing) {
  Open(false);
  const RearrangeResult r = Run(RearrangeKind::kCopy, 1, 2);
  EXPECT_EQ(r.status, RearrangeStatus::kCancelled);
  EXPECT_EQ(RearrangeExitStatus(r), kExitFailed);
  EXPECT_EQ(wire->writes, 0);
  EXPECT_EQ(wire->pedal.State().presets, before);
  const std::string printed = Printed();
  EXPECT_NE(printed.find("Preset 02 will be overwritten with a copy of preset 01."),
            std::string::npos)
      << printed;
  EXPECT_NE(printed.find("Not confirmed: nothing was changed."), std::string::npos) << printed;
}

// 128 is one past the last slot, so the editor refuses it before any write-preset message reaches
// the pedal.
TEST_F(RearrangeCommand, ASlotOutsideTheRangeIsRefusedAndNothingIsSent) {
  Open(true);
  const RearrangeResult r = Run(RearrangeKind::kMove, 5, 128);
  EXPECT_EQ(r.status, RearrangeStatus::kRefused);
  EXPECT_EQ(RearrangeExitStatus(r), kExitFailed);
  EXPECT_EQ(wire->writes, 0);
  EXPECT_NE(Printed().find("There is no preset 128: the pedal's presets are 00..127."),
            std::string::npos);
}

// The misbehaviour is set only after connecting, so just the swap's writes are affected; the
// read-back then differs and the text names a parameter.
TEST_F(RearrangeCommand, APedalThatStoresSomethingElseExitsThree) {
  Open(true);
  sim::Misbehaviour bad;
  bad.corruptReceivedShare = 1.0;
  wire->pedal.SetMisbehaviour(bad);
  const RearrangeResult r = Run(RearrangeKind::kSwap, 8, 9);
  EXPECT_EQ(r.status, RearrangeStatus::kDiffers);
  EXPECT_EQ(RearrangeExitStatus(r), kExitDiffers);
  EXPECT_NE(r.text.find("Level sent"), std::string::npos) << r.text;
}

// The collection and the history on the same session: an entry saved from
// one slot, loaded into another, and that slot's first version put back,
// each load a rearrangement with its snapshot and read-back.
TEST_F(RearrangeCommand, CollectionLoadAndRestoreVersionWriteOneSlotEach) {
  Open(true);
  // Compares only the bytes from the name through the 74 parameters after the parameter offset,
  // leaving out the rest of the payload.
  auto sound = [](const PresetPayload& p) {
    return std::vector<uint8_t>(p.begin() + kPayloadNameOffset,
                                p.begin() + kPayloadParamsOffset + 74);
  };
  ::testing::internal::CaptureStdout();
  // Preset 04 becomes the collection's only entry, so the search must report it as 1 of 1.
  EXPECT_TRUE(AddToCollection(*session, *Parse({"collection", "add", "04"})));
  EXPECT_TRUE(ListCollection(*session, *Parse({"collection", "list", "--search", "intage"})));
  std::string printed = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("Added preset 04"), std::string::npos) << printed;
  EXPECT_NE(printed.find("1 of 1 entries"), std::string::npos) << printed;
  ::testing::internal::CaptureStdout();
  // A search that matches nothing still exits with kExitOk and prints "No entry".
  EXPECT_EQ(RunLibrarianCommand(*session, *Parse({"collection", "list", "--search", "xyz"})),
            kExitOk);
  EXPECT_NE(::testing::internal::GetCapturedStdout().find("No entry"), std::string::npos);

  // Entry 1 loaded into slot 20 is a single write, and slot 20 then sounds like old preset 4.
  RearrangeResult r = LoadFromCollection(*session, "1", "20");
  EXPECT_EQ(RearrangeExitStatus(r), kExitOk) << r.text;
  EXPECT_EQ(wire->writes, 1);
  EXPECT_EQ(sound(wire->pedal.State().presets[20]), sound(before[4]));
  // The collection holds one entry, so entry 7 is refused.
  EXPECT_EQ(LoadFromCollection(*session, "7", "20").status, RearrangeStatus::kRefused);

  ::testing::internal::CaptureStdout();
  // Slot 20 now has two versions: the one before the load and the loaded one, marked as current.
  EXPECT_TRUE(ShowHistory(*session, "20", true));
  printed = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("2 version(s)"), std::string::npos) << printed;
  EXPECT_NE(printed.find("= current"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Preset name"), std::string::npos) << printed;

  // Version 1 is slot 20 before the load, so restoring it brings back before[20] with one more
  // write.
  r = RestoreVersion(*session, "20", "1");
  EXPECT_EQ(RearrangeExitStatus(r), kExitOk) << r.text;
  EXPECT_EQ(wire->writes, 2);
  EXPECT_EQ(wire->pedal.State().presets[20], before[20]);
  // A version the history does not have is refused, and the write count stays at 2.
  EXPECT_EQ(RestoreVersion(*session, "20", "9").status, RearrangeStatus::kRefused);
  EXPECT_EQ(wire->writes, 2);
}

} // namespace
