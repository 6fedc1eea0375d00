// Work away from the rig: the library's offline copy of the pedal (kept on
// disk across runs, edited through the same editor core as the pedal) and
// the sync plan that compares it with the real pedal.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "AppHostTestSupport.h"
#include "PedalWire.h"
#include "app/cli/Commands.h"
#include "app/cli/Session.h"
#include "app/host/OfflinePedal.h"
#include "app/host/SyncPlan.h"
#include "app/host/SyncRun.h"
#include "editor/Librarian.h"
#include "library/LibraryPaths.h"
#include "library/LibraryTables.h"
#include "library/SlotCache.h"
#include "library/Snapshots.h"
#include "protocol/codec/EditorMessages.h"
#include "protocol/codec/Names.h"
#include "protocol/codec/PresetPayload.h"
#include "sim/FactoryContent.h"
#include "sim/StateFile.h"

using namespace zorel;
using namespace zorel::cli;
using namespace zorel::test;

namespace {

void Rename(PresetPayload& payload, const std::string& name) {
  WriteNameField(std::span<uint8_t, kNameLength>(payload.data() + 2, kNameLength), name);
}

void RenameIR(sim::IRBlock& block, const std::string& name) {
  WriteNameField(std::span<uint8_t, kNameLength>(block.data() + 4, kNameLength), name);
}

// Changes on both sides of a factory pedal: what the sync must list.
struct TwoSides {
  sim::PedalState offline = sim::MakeFactoryState();
  sim::PedalState pedal = sim::MakeFactoryState();
  TwoSides() {
    offline.presets[3][PayloadParamOffset(kParamGain)] = 9; // edited offline
    Rename(pedal.presets[10], "Stage Crunch");              // renamed on the pedal
    offline.presets[20][PayloadParamOffset(kParamLevel)] = 1;
    pedal.presets[20][PayloadParamOffset(kParamLevel)] = 2; // edited on both
    RenameIR(offline.userIRs[4], "Offline Cab");
    offline.userIRs[4][100] = 7; // an IR imported offline
    offline.programMap[5] = 99;  // a setting changed offline
  }
};

std::vector<std::pair<SyncKind, int>> Keys(const std::vector<SyncRow>& rows) {
  std::vector<std::pair<SyncKind, int>> keys;
  for (const SyncRow& r : rows) keys.emplace_back(r.kind, r.number);
  return keys;
}

// Whole pedals are large: the tests keep them on the heap, as the code does.
std::unique_ptr<TwoSides> MakeSides() {
  return std::make_unique<TwoSides>();
}

TEST(SyncPlan, ListsEveryDifferenceWithBothNamesAndTheValues) {
  const auto owned = MakeSides();
  const TwoSides& sides = *owned;
  const auto rows = PlanSync(*WholeImage(sides.offline), *WholeImage(sides.pedal));
  const std::vector<std::pair<SyncKind, int>> expected = {{SyncKind::kPreset, 3},
                                                          {SyncKind::kPreset, 10},
                                                          {SyncKind::kPreset, 20},
                                                          {SyncKind::kUserIR, 4},
                                                          {SyncKind::kSetting, 5}};
  ASSERT_EQ(Keys(rows), expected);
  EXPECT_EQ(rows[0].differences.size(), 1u);
  EXPECT_EQ(rows[0].differences[0].rfind("Gain: ", 0), 0u) << rows[0].differences[0];
  EXPECT_EQ(rows[1].pedalName, "Stage Crunch");
  EXPECT_EQ(rows[1].offlineName, TrimName(ParsePresetPayload(sides.offline.presets[10]).name));
  EXPECT_NE(rows[1].differences[0].find("\"Stage Crunch\""), std::string::npos);
  EXPECT_EQ(rows[3].offlineName, "Offline Cab");
  EXPECT_NE(std::find(rows[3].differences.begin(), rows[3].differences.end(), "Samples differ"),
            rows[3].differences.end());
  EXPECT_EQ(rows[4].block, SettingBlock::kProgramMap);
  EXPECT_NE(DescribeSyncRow(rows[4]).find("preset 99"), std::string::npos);
  EXPECT_TRUE(PlanSync(*WholeImage(sides.pedal), *WholeImage(sides.pedal)).empty());
}

TEST(SyncPlan, WhatASideDoesNotKnowIsNoDifference) {
  const auto owned = MakeSides();
  const TwoSides& sides = *owned;
  const auto offline = WholeImage(sides.offline);
  PedalImage& pedal = *WholeImage(sides.pedal).release();
  const std::unique_ptr<PedalImage> pedalOwner(&pedal);
  // The pedal's IR 4 known by name only, and that name matches: nothing to say.
  pedal.irKnown[4] = false;
  pedal.irNames[4] = "Offline Cab";
  pedal.programMapKnown = false;
  auto rows = PlanSync(*offline, pedal);
  EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                          [](const SyncRow& r) { return r.kind != SyncKind::kPreset; }),
            0);
  // Another name, or no name known at all.
  pedal.irNames[4] = "";
  rows = PlanSync(*offline, pedal);
  ASSERT_EQ(rows.back().kind, SyncKind::kUserIR);
  EXPECT_EQ(rows.back().pedalName, "(empty)");
  pedal.irNames[4].reset();
  rows = PlanSync(*offline, pedal);
  EXPECT_EQ(rows.back().kind, SyncKind::kPreset);
}

TEST(SyncPlan, ApplyingEitherWayLeavesNothingToSync) {
  const auto owned = MakeSides();
  const TwoSides& sides = *owned;
  const auto offlineOwner = WholeImage(sides.offline), pedalOwner = WholeImage(sides.pedal);
  const PedalImage &offline = *offlineOwner, &pedal = *pedalOwner;
  auto rows = PlanSync(offline, pedal);
  const auto sentOwner = ApplySyncPlan(offline, pedal, rows);
  const SyncOutcome& sent = *sentOwner;
  EXPECT_EQ(sent.pedal, sides.offline);
  EXPECT_EQ(sent.offline, sides.offline);
  EXPECT_EQ(sent.presetsToPedal, (std::vector<int>{3, 10, 20}));
  EXPECT_EQ(sent.irsToPedal, (std::vector<int>{4}));
  EXPECT_TRUE(sent.settingsToPedal);
  for (SyncRow& r : rows) r.choice = SyncChoice::kKeepPedal;
  const auto keptOwner = ApplySyncPlan(offline, pedal, rows);
  const SyncOutcome& kept = *keptOwner;
  EXPECT_TRUE(PlanSync(*WholeImage(kept.offline), pedal).empty());
  EXPECT_EQ(kept.pedal, sides.pedal);
  // A row whose version is not known on its side is left out, and said so.
  auto vague = WholeImage(sides.pedal);
  vague->irKnown[4] = false;
  vague->irNames[4] = "";
  const auto partial = ApplySyncPlan(offline, *vague, rows);
  EXPECT_EQ(partial->skipped, 1);
  EXPECT_EQ(partial->offline.userIRs[4], sides.offline.userIRs[4]);
}

class TempLibrary : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "zorel-offline-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  std::string root;
};

TEST_F(TempLibrary, TheOfflineCopyIsSeededFromTheCacheAndSurvivesARestart) {
  // The library mirrors a pedal whose preset 7 has its own name.
  PresetPayload cached = sim::MakeFactoryState().presets[7];
  Rename(cached, "From The Rig");
  std::filesystem::create_directories(root + "/Presets");
  {
    lib::LibraryTables tables;
    lib::SlotCache slots(root, tables);
    ASSERT_TRUE(slots.WritePresetSlot(7, cached, 0, 0));
  }
  {
    OfflinePedal copy(root);
    std::string error;
    ASSERT_TRUE(copy.Open(error)) << error;
    EXPECT_TRUE(copy.Seeded());
    EXPECT_EQ(copy.State().presets[7], cached);
    EXPECT_EQ(TrimName(copy.State().serial), kOfflineSerial);
    // A store through the wire, as the editor sends it.
    PresetPayload edited = cached;
    Rename(edited, "Edited Offline");
    copy.Carry(BuildWritePreset(9, edited));
  }
  OfflinePedal again(root);
  std::string error;
  ASSERT_TRUE(again.Open(error)) << error;
  EXPECT_FALSE(again.Seeded());
  EXPECT_EQ(TrimName(ParsePresetPayload(again.State().presets[9]).name), "Edited Offline");

  // A damaged copy is refused, not replaced by a new seed.
  { std::ofstream(OfflineStatePath(root), std::ios::binary | std::ios::trunc) << "garbage"; }
  OfflinePedal damaged(root);
  EXPECT_FALSE(damaged.Open(error));
  EXPECT_EQ(std::filesystem::file_size(OfflineStatePath(root)), 7u);
}

TEST_F(TempLibrary, ABurstOfChangesIsWrittenOnceAndNothingIsLostAtTheEnd) {
  {
    OfflinePedal copy(root);
    std::string error;
    ASSERT_TRUE(copy.Open(error)) << error;
    const int seeded = copy.Saves();
    // An import's worth of stores, faster than a second.
    for (int slot = 0; slot < 20; ++slot) {
      PresetPayload p = copy.State().presets[static_cast<size_t>(slot)];
      Rename(p, "Burst " + std::to_string(slot));
      copy.Carry(BuildWritePreset(slot, p));
    }
    copy.SaveIfDue();
    EXPECT_LE(copy.Saves() - seeded, 1);
  }
  OfflinePedal again(root);
  std::string error;
  ASSERT_TRUE(again.Open(error)) << error;
  for (int slot = 0; slot < 20; ++slot)
    EXPECT_EQ(TrimName(ParsePresetPayload(again.State().presets[static_cast<size_t>(slot)]).name),
              "Burst " + std::to_string(slot));
}

TEST_F(TempLibrary, ReplacingTheCopyKeepsTheOldOneFirst) {
  OfflinePedal copy(root);
  std::string error, snapshot;
  ASSERT_TRUE(copy.Open(error)) << error;
  const sim::PedalState before = copy.State();
  sim::PedalState after = before;
  Rename(after.presets[0], "Kept From Pedal");
  ASSERT_TRUE(copy.Replace(after, "sync", error, &snapshot)) << error;
  bool missing = false;
  const auto old = sim::LoadStateFile(snapshot, error, missing);
  ASSERT_TRUE(old) << error;
  EXPECT_EQ(*old, before);
  EXPECT_EQ(copy.State(), after);
}

// zorelctl on the offline copy and against the real (virtual) pedal.
class OfflineSession : public SessionOnWire {
protected:
  Session& OpenOffline() {
    cli::Invocation inv;
    inv.offline = true;
    inv.yes = true;
    inv.timeoutSeconds = 10;
    modal = std::make_unique<cli::ConsoleModal>(out, true);
    AppHost::Options backends;
    backends.audio = FakeAudioFactory(audio);
    backends.libraryRoot = root;
    session = std::make_unique<cli::Session>(inv, *modal, std::move(backends));
    EXPECT_TRUE(session->Start());
    return *session;
  }
  Session& OpenSync(Invocation::SyncMode mode, bool yes) {
    cli::Invocation inv = OnWire(10, yes);
    inv.command = "sync";
    inv.syncMode = mode;
    inv.syncModeGiven = true;
    return StartSession(inv);
  }
  // The offline copy saved with its changes, the pedal with its own.
  bool PrepareBothSides() {
    owned = MakeSides();
    std::string error;
    std::filesystem::create_directories(OfflineRoot(root));
    if (!sim::SaveStateFile(OfflineStatePath(root), owned->offline, error)) return false;
    preparePedal = [this](sim::PedalState& p) { p = owned->pedal; };
    return true;
  }
  std::unique_ptr<TwoSides> owned;

  std::vector<std::string> SnapshotNames(const std::string& library) {
    std::vector<std::string> names;
    for (const auto& s : lib::SnapshotStore(library).List()) names.push_back(s.name);
    return names;
  }
};

TEST_F(OfflineSession, EditsOfflineAreKeptAcrossRunsAndTakeASnapshotFirst) {
  {
    Session& s = OpenOffline();
    ASSERT_TRUE(s.Connect()) << s.WaitFailure();
    RearrangeRequest copy;
    copy.kind = RearrangeKind::kCopy;
    copy.from = 0;
    copy.to = 5;
    EXPECT_EQ(RearrangeExitStatus(RearrangePresets(s, copy)), kExitOk);
    s.Finish();
    session.reset();
  }
  // The copy's own library holds the snapshot of what the copy overwrote.
  EXPECT_FALSE(SnapshotNames(OfflineRoot(root)).empty());
  EXPECT_TRUE(SnapshotNames(root).empty()); // the real pedal's library is untouched

  Session& s = OpenOffline();
  ASSERT_TRUE(s.Connect()) << s.WaitFailure();
  const sim::PedalState state = s.Offline()->State();
  EXPECT_EQ(state.presets[5], state.presets[0]);
  EXPECT_NE(state.presets[5], sim::MakeFactoryState().presets[5]);
}

TEST_F(OfflineSession, TheSyncPlanIsWhatDiffersAndSendAllSendsItAfterASnapshot) {
  ASSERT_TRUE(PrepareBothSides());
  const TwoSides& sides = *owned;
  std::string error;

  // The dry run lists and changes nothing.
  {
    Session& s = OpenSync(Invocation::SyncMode::kDryRun, false);
    std::vector<SyncRow> plan;
    ASSERT_TRUE(Sync(s, &plan));
    EXPECT_EQ(Keys(plan), Keys(PlanSync(*WholeImage(sides.offline), *WholeImage(sides.pedal))));
    EXPECT_EQ(wire->pedal.State(), sides.pedal);
    EXPECT_TRUE(SnapshotNames(root).empty());
    // Keep both: the pedal's version of preset 10 is kept in the collection,
    // under its own name; a setting has no file of its own.
    std::string kept;
    ASSERT_TRUE(SaveToCollection(s, *WholeImage(sides.pedal), plan[1], kept));
    EXPECT_EQ(kept, root + "/Collection/Stage Crunch.q3p");
    EXPECT_TRUE(std::filesystem::exists(kept));
    // An entry of the collection's index, from this pedal's slot 10.
    const auto entries =
        s.Locked([](ZorelControl& e) { return e.Librarian().Collection().Find({}); });
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "Stage Crunch");
    EXPECT_EQ(entries[0].originSlot, 10);
    EXPECT_FALSE(SaveToCollection(s, *WholeImage(sides.pedal), plan.back(), kept));
    s.Finish();
    session.reset();
  }
  // Sending without --yes is refused before anything is written.
  {
    Session& s = OpenSync(Invocation::SyncMode::kSendAll, false);
    EXPECT_FALSE(Sync(s));
    EXPECT_EQ(wire->pedal.State().presets, sides.pedal.presets);
    s.Finish();
    session.reset();
  }
  Session& s = OpenSync(Invocation::SyncMode::kSendAll, true);
  ASSERT_TRUE(Sync(s)) << s.WaitFailure();
  const sim::PedalState& pedal = wire->pedal.State();
  EXPECT_EQ(pedal.presets, sides.offline.presets);
  EXPECT_EQ(pedal.userIRs[4], sides.offline.userIRs[4]);
  EXPECT_EQ(pedal.programMap[5], 99);
  ASSERT_EQ(SnapshotNames(root).size(), 1u); // what the pedal held, before the import
  EXPECT_NE(SnapshotNames(root)[0].find("import"), std::string::npos);
}

TEST_F(OfflineSession, KeepPedalCopiesThePedalsVersionsAfterKeepingTheOldCopy) {
  ASSERT_TRUE(PrepareBothSides());
  const TwoSides& sides = *owned;
  std::string error;
  Session& s = OpenSync(Invocation::SyncMode::kKeepPedal, true);
  ASSERT_TRUE(Sync(s)) << s.WaitFailure();
  EXPECT_EQ(wire->pedal.State(), sides.pedal); // the pedal is not touched
  bool missing = false;
  const auto copy = sim::LoadStateFile(OfflineStatePath(root), error, missing);
  ASSERT_TRUE(copy) << error;
  EXPECT_TRUE(PlanSync(*WholeImage(*copy), *WholeImage(sides.pedal)).empty());
  // The copy as it was is in the offline snapshots.
  const auto kept = std::filesystem::directory_iterator(OfflineRoot(root) + "/Snapshots");
  ASSERT_NE(kept, std::filesystem::directory_iterator());
  const auto old = sim::LoadStateFile(kept->path().string(), error, missing);
  ASSERT_TRUE(old) << error;
  EXPECT_EQ(*old, sides.offline);
}

// The sync view's Apply: the plan of a connected session, a choice per row,
// carried out by SyncRun stepped as the window's poll steps it.
class SyncApply : public OfflineSession {
protected:
  std::vector<SyncRow> Connected() {
    EXPECT_TRUE(PrepareBothSides());
    Session& s = OpenSync(Invocation::SyncMode::kDryRun, true);
    std::vector<SyncRow> rows;
    EXPECT_TRUE(Sync(s, &rows)) << s.WaitFailure();
    copy = std::make_unique<OfflinePedal>(root);
    std::string error;
    EXPECT_TRUE(copy->Open(error)) << error;
    return rows;
  }
  std::optional<SyncResult> Apply(const std::vector<SyncRow>& rows) {
    const auto offline = WholeImage(copy->State());
    const auto pedal = PedalImageOf(session->Editor());
    SyncRun run(session->Editor(), *copy);
    run.Start(*offline, *pedal, rows, true);
    session->WaitUntil(
        [&](ZorelControl&) {
          run.Step();
          return !run.Running();
        },
        Session::Activity::kAny);
    kept = run.Kept();
    return run.Result();
  }
  std::unique_ptr<OfflinePedal> copy;
  std::vector<lib::CollectionEntry> kept;
};

TEST_F(SyncApply, EachRowsChoiceLandsOnItsSideWithSnapshotsFirst) {
  std::vector<SyncRow> rows = Connected();
  const TwoSides& sides = *owned;
  ASSERT_EQ(rows.size(), 5u);
  rows[0].choice = SyncChoice::kSendToPedal; // preset 3, edited offline
  rows[1].choice = SyncChoice::kKeepPedal;   // preset 10, renamed on the pedal
  rows[2].choice = SyncChoice::kKeepBoth;    // preset 20, edited on both
  rows[3].choice = SyncChoice::kSendToPedal; // user IR 5, imported offline
  rows[4].choice = SyncChoice::kSendToPedal; // program change 5
  const size_t undoBefore = session->Editor().Edits().History().UndoCount();
  const auto result = Apply(rows);
  ASSERT_TRUE(result);
  ASSERT_EQ(result->status, SyncStatus::kSucceeded) << result->text;

  const sim::PedalState& pedal = wire->pedal.State();
  EXPECT_EQ(pedal.presets[3], sides.offline.presets[3]);
  EXPECT_EQ(pedal.presets[10], sides.pedal.presets[10]);
  EXPECT_EQ(pedal.presets[20], sides.offline.presets[20]);
  EXPECT_EQ(pedal.userIRs[4], sides.offline.userIRs[4]);
  EXPECT_EQ(pedal.programMap[5], 99);
  const sim::PedalState offline = copy->State();
  EXPECT_EQ(offline.presets[10], sides.pedal.presets[10]);
  EXPECT_EQ(offline.presets[20], sides.offline.presets[20]);
  // Keep both: the pedal's preset 20 is an entry of the collection's index.
  ASSERT_EQ(kept.size(), 1u);
  const auto found =
      session->Locked([](ZorelControl& e) { return e.Librarian().Collection().Find({}); });
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].id, kept[0].id);
  EXPECT_EQ(found[0].originSlot, 20);
  std::string why;
  const auto file = session->Locked(
      [&](ZorelControl& e) { return e.Librarian().Collection().ReadPresetFile(found[0], why); });
  ASSERT_TRUE(file) << why;
  EXPECT_EQ(PayloadFromPresetFile(*file)->at(PayloadParamOffset(kParamLevel)), 2);
  // Snapshots on both sides first; the presets written are one undo step.
  const auto names = SnapshotNames(root);
  for (const char* tag : {"import", "sync", "sync-settings"})
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), [&](const std::string& n) {
      return n.find(tag) != std::string::npos;
    })) << tag;
  EXPECT_TRUE(std::filesystem::exists(OfflineRoot(root) + "/Snapshots"));
  EXPECT_EQ(session->Editor().Edits().History().UndoCount(), undoBefore + 1);
  // Nothing is left to sync.
  EXPECT_TRUE(PlanSync(*WholeImage(copy->State()), *PedalImageOf(session->Editor())).empty());
}

TEST_F(SyncApply, ARowThatCannotBeAppliedChangesNothingOnEitherSide) {
  std::vector<SyncRow> rows = Connected();
  const TwoSides& sides = *owned;
  ASSERT_EQ(rows.back().kind, SyncKind::kSetting);
  rows[1].choice = SyncChoice::kKeepPedal;
  rows.back().choice = SyncChoice::kKeepBoth; // a setting has no entry
  auto result = Apply(rows);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, SyncStatus::kRefused);
  EXPECT_EQ(wire->pedal.State(), sides.pedal);
  EXPECT_EQ(copy->State(), sides.offline);
  EXPECT_TRUE(SnapshotNames(root).empty());
  // Said no to: nothing either.
  rows.back().choice = SyncChoice::kSendToPedal;
  modal->SetAssumesYes(false);
  result = Apply(rows);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, SyncStatus::kCancelled);
  EXPECT_EQ(wire->pedal.State(), sides.pedal);
  EXPECT_EQ(copy->State(), sides.offline);
}

TEST_F(SyncApply, ANewCopyMadeAtThePedalHasNothingToSync) {
  owned = MakeSides();
  owned->pedal.programMap[7] = 42; // a setting of the user's own
  preparePedal = [this](sim::PedalState& p) { p = owned->pedal; };
  Session& s = OpenSync(Invocation::SyncMode::kDryRun, true);
  ASSERT_TRUE(s.Connect()) << s.WaitFailure();
  ASSERT_TRUE(RequestPedalDetails(s.Editor()));
  ASSERT_TRUE(s.WaitUntil([](ZorelControl& e) { return PedalDetailsKnown(e); },
                          Session::Activity::kReceived))
      << s.WaitFailure();
  const auto seed = std::make_unique<sim::PedalState>(SeedFromEditor(s.Editor()));
  EXPECT_EQ(seed->programMap[7], 42);
  EXPECT_EQ(seed->globalData, owned->pedal.globalData);
  for (const SyncRow& row : PlanSync(*WholeImage(*seed), *PedalImageOf(s.Editor())))
    ADD_FAILURE() << DescribeSyncRow(row);
}

TEST(SyncCommandLine, SyncTakesExactlyOneModeAndOfflineGoesWithOtherCommands) {
  std::string error;
  auto inv = ParseCommandLine({"sync", "--send-all", "--yes"}, error);
  ASSERT_TRUE(inv) << error;
  EXPECT_EQ(inv->syncMode, Invocation::SyncMode::kSendAll);
  EXPECT_FALSE(ParseCommandLine({"sync"}, error));
  EXPECT_FALSE(ParseCommandLine({"sync", "--dry-run", "--keep-pedal"}, error));
  EXPECT_FALSE(ParseCommandLine({"status", "--dry-run"}, error));
  EXPECT_FALSE(ParseCommandLine({"--offline", "sync", "--dry-run"}, error));
  inv = ParseCommandLine({"--offline", "ir-list"}, error);
  ASSERT_TRUE(inv) << error;
  EXPECT_TRUE(inv->offline);
}

} // namespace
