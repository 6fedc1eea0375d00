// The librarian against the in-process virtual pedal: a collection entry
// loaded onto a slot and an earlier version of a slot put back, each after
// a snapshot of what the slot held and read back; the history of every
// version the editor saw, changes only; and no overwrite without a
// snapshot unless the user says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "editor/Librarian.h"
#include "library/FileReader.h"
#include "library/LibraryPaths.h"
#include "library/SlotCache.h"
#include "library/Snapshots.h"
#include "protocol/PresetRearrange.h"
#include "protocol/codec/Frame.h"
#include "sim/FactoryContent.h"
#include "tests/integration/ConnectedEditor.h"
#include "tests/integration/PedalLink.h"
#include "tests/support/ScriptedModalServices.h"

namespace zorel::test {
namespace {

// The name and the values of two payloads (the IR names of positions that
// are off are not part of a preset file).
bool SameSound(const PresetPayload& a, const PresetPayload& b) {
  return std::equal(a.begin() + kPayloadNameOffset, a.begin() + kPayloadParamsOffset + 74,
                    b.begin() + kPayloadNameOffset);
}

class Librarian : public ConnectedEditor {
protected:
  void PreparePedal(sim::PedalState& state) override { DistinctPresets(state); }
  void SetUp() override {
    ConnectedEditor::SetUp();
    ASSERT_TRUE(RunUntil([&] { return st().mCacheInSync && !st().BulkLoading(); }));
    link->Run(1000);
    link->log.clear();
    original = pedal.State().presets;
  }
  RearrangeResult Await(uint64_t before) {
    EXPECT_TRUE(RunUntil([&] { return ed().RearrangeResultCount() > before; }));
    link->Run(500);
    return ed().LastRearrangeResult().value_or(RearrangeResult{});
  }
  // A second version of `to`: a copy of `from` written into it.
  void Copy(int from, int to) {
    RearrangeRequest copy;
    copy.kind = RearrangeKind::kCopy;
    copy.from = from;
    copy.to = to;
    const uint64_t before = ed().RearrangeResultCount();
    ASSERT_TRUE(ed().Rearrange(copy, false));
    ASSERT_TRUE(Await(before).Ok());
  }
  std::vector<lib::SlotVersion> Versions(int slot) {
    return ed().Librarian().History().Versions(HistorySerial(ed()), slot);
  }
  // The preset a snapshot file holds for `slot`.
  std::optional<PresetPayload> InSnapshot(const std::string& path, int slot) {
    const auto bytes = lib::LoadWholeFile(path, 4 << 20);
    for (const lib::SnapshotPreset& p : SnapshotImagePresets(bytes.bytes))
      if (p.slot == slot) return p.payload;
    return std::nullopt;
  }
  int WritesSent() const { return static_cast<int>(link->Commands(kCmdWritePreset).size()); }

  std::array<PresetPayload, kPresetSlotCount> original{};
};

TEST_F(Librarian, AnEntryIsLoadedOntoASlotAfterASnapshotAndReadBack) {
  const lib::SlotCache& cache = ed().Library().Slots();
  lib::EntryInfo info;
  info.name = "Three";
  info.tags = {"test"};
  const lib::CollectionAddResult added = AddSlotToCollection(ed(), 3, info);
  ASSERT_TRUE(added.Ok()) << added.error;
  EXPECT_EQ(added.entry->originSlot, 3);
  EXPECT_EQ(added.entry->originSerial, HistorySerial(ed()));
  EXPECT_EQ(added.entry->presetName, "Slot 003");
  EXPECT_FALSE(AddSlotToCollection(ed(), 128, info).Ok());

  const EntryLoadPlan plan = PlanEntryLoad(ed(), "Three", 10);
  ASSERT_TRUE(plan.entry) << plan.problem;
  EXPECT_TRUE(plan.irNote.empty());
  const uint64_t before = ed().RearrangeResultCount();
  ASSERT_TRUE(LoadCollectionEntry(ed(), *plan.entry, 10, true));
  const RearrangeResult r = Await(before);
  EXPECT_EQ(r.status, RearrangeStatus::kSucceeded) << r.text;
  EXPECT_EQ(WritesSent(), 1);
  EXPECT_TRUE(SameSound(pedal.State().presets[10], original[3]));
  // What slot 10 held is in the snapshot written before the write.
  ASSERT_FALSE(ed().LastSnapshotPath().empty());
  EXPECT_EQ(InSnapshot(ed().LastSnapshotPath(), 10), original[10]);
  // The library mirrors the pedal, and the history has both versions.
  EXPECT_EQ(cache.ReadPresetSlot(10), pedal.State().presets[10]);
  const auto versions = Versions(10);
  ASSERT_EQ(versions.size(), 2u);
  EXPECT_EQ(versions[1].source, "written");

  // An entry that names no slot or no entry is refused before anything is sent.
  EXPECT_FALSE(PlanEntryLoad(ed(), "Three", 128).entry);
  EXPECT_FALSE(PlanEntryLoad(ed(), "Nothing like it", 10).entry);
  EXPECT_EQ(WritesSent(), 1);
}

// An entry whose preset plays user IR 41 at IR 7 and carries its own block
// for it, which the pedal does not hold.
lib::CollectionEntry EntryWithOwnIR(ZorelControl& editor, const sim::IRBlock& block) {
  lib::SlotCache& cache = editor.Library().Slots();
  EXPECT_TRUE(cache.WriteIRSlot(40, block));
  PresetPayload payload = *cache.ReadPresetSlot(3);
  payload[PayloadParamOffset(kParamUserIR7Mode)] = 1;
  payload[PayloadParamOffset(kParamUserIR7PresetMSB)] = 0;
  payload[PayloadParamOffset(kParamUserIR7Preset)] = 40;
  lib::EntryInfo info;
  info.name = "Own Cab Lead";
  const auto added = editor.Librarian().Collection().Add(PresetFileOfSlot(payload, cache), info);
  EXPECT_TRUE(added.Ok()) << added.error;
  cache.ForgetIRSlot(40); // the library no longer says what the pedal holds there
  return *added.entry;
}

std::vector<double> Ramp() {
  std::vector<double> s(1200);
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = 0.5 * std::cos(0.2 * static_cast<double>(i)) / (1.0 + 0.01 * i);
  return s;
}

TEST_F(Librarian, AnEntryBringsItsUserIRsUpBeforeItsPreset) {
  const sim::IRBlock own = sim::BuildIRBlock("Own Cab", Ramp());
  ASSERT_NE(pedal.State().userIRs[40], own);
  const lib::CollectionEntry entry = EntryWithOwnIR(ed(), own);
  const EntryLoadPlan plan = PlanEntryLoad(ed(), entry.name, 12);
  ASSERT_TRUE(plan.entry) << plan.problem;
  EXPECT_NE(plan.irNote.find("user IR 41"), std::string::npos) << plan.irNote;
  const uint64_t before = ed().RearrangeResultCount();
  ASSERT_TRUE(LoadCollectionEntry(ed(), entry, 12, true));
  const RearrangeResult r = Await(before);
  EXPECT_EQ(r.status, RearrangeStatus::kSucceeded) << r.text;
  EXPECT_EQ(pedal.State().userIRs[40], own);
  EXPECT_EQ(PayloadUserIR7Number(pedal.State().presets[12]), 40);
  EXPECT_TRUE(PayloadUserIR7On(pedal.State().presets[12]));
}

TEST_F(Librarian, AnEntryWhoseUserIRThePedalRefusesWritesNoPreset) {
  const sim::IRBlock own = sim::BuildIRBlock("Own Cab", Ramp());
  const lib::CollectionEntry entry = EntryWithOwnIR(ed(), own);
  // Every middle chunk of an IR loses a bit on the way: the pedal refuses it.
  link->tamper = [](Bytes& m) {
    if (m.size() > 40 && (m[5] == kCmdIRMiddleChunk || m[5] == kCmdRestoreIRMiddle)) m[30] ^= 0x01;
  };
  const uint64_t before = ed().RearrangeResultCount();
  ASSERT_TRUE(LoadCollectionEntry(ed(), entry, 12, true));
  const RearrangeResult r = Await(before);
  link->tamper = nullptr;
  EXPECT_EQ(r.status, RearrangeStatus::kFailed) << r.text;
  EXPECT_NE(r.text.find("was not written"), std::string::npos) << r.text;
  EXPECT_EQ(pedal.State().presets[12], original[12]);
  EXPECT_EQ(WritesSent(), 0);
}

TEST_F(Librarian, AnEarlierVersionIsRestoredAsAStoreWithItsSnapshot) {
  ASSERT_EQ(Versions(5).size(), 1u);
  Copy(7, 5);
  ASSERT_EQ(Versions(5).size(), 2u);

  // The version number must exist; a refusal sends nothing.
  EXPECT_FALSE(RestoreSlotVersion(ed(), 5, 3, true));
  EXPECT_EQ(ed().LastRearrangeResult()->status, RearrangeStatus::kRefused);
  EXPECT_EQ(WritesSent(), 1);

  const uint64_t before = ed().RearrangeResultCount();
  ASSERT_TRUE(RestoreSlotVersion(ed(), 5, 1, true));
  const RearrangeResult r = Await(before);
  EXPECT_EQ(r.status, RearrangeStatus::kSucceeded) << r.text;
  EXPECT_EQ(pedal.State().presets[5], original[5]);
  EXPECT_EQ(InSnapshot(ed().LastSnapshotPath(), 5), original[7]);
  const auto versions = Versions(5);
  ASSERT_EQ(versions.size(), 3u);
  EXPECT_EQ(versions[2].hash, versions[0].hash);
  EXPECT_EQ(ed().Librarian().History().PayloadCount(), 128 + 0) << "no payload kept twice";
}

TEST_F(Librarian, HistoryKeepsVersionsASyncReplacedAndNothingItSawBefore) {
  const std::string serial = HistorySerial(ed());
  lib::SlotHistory& history = ed().Librarian().History();
  EXPECT_EQ(history.VersionCount(), 128);
  // A connection that reads nothing new adds nothing.
  ed().Reconnect();
  ASSERT_TRUE(
      RunUntil([&] { return st().mConnected && st().mCacheInSync && !st().BulkLoading(); }));
  link->Run(500);
  EXPECT_EQ(history.VersionCount(), 128);
  // The preset changed on the pedal itself: the next sync reads it, and the
  // version it replaced stays recoverable though no file holds it any more.
  pedal.Model().MutableState().presets[20][kPayloadNameOffset] = 'X';
  ed().Reconnect();
  ASSERT_TRUE(
      RunUntil([&] { return st().mConnected && st().mCacheInSync && !st().BulkLoading(); }));
  link->Run(500);
  const auto versions = history.Versions(serial, 20);
  ASSERT_EQ(versions.size(), 2u);
  EXPECT_EQ(versions[1].source, "sync");
  EXPECT_EQ(history.Payload(versions[0].hash), original[20]);
  EXPECT_NE(ed().Library().Slots().ReadPresetSlot(20), original[20]);
  // Compared with the current version, named as the surface shows them.
  auto param = [this](int i) -> const iplug::IParam* { return ed().ParamAt(i); };
  const auto differences =
      DescribeVersionDifferences(pedal.State().presets[20], original[20], param);
  ASSERT_EQ(differences.size(), 1u);
  EXPECT_EQ(differences[0].name, "Preset name");
  EXPECT_EQ(differences[0].after, "\"Slot 020\"");
}

TEST_F(Librarian, NoSlotIsOverwrittenWithoutASnapshotUnlessTheUserSaysSo) {
  Copy(7, 5);
  // The snapshot cannot be written, and the user keeps the slot as it is.
  ed().Snapshots().SetWriter([](const std::string&, std::span<const uint8_t>) { return false; });
  modal.SetDefaultConfirmation(MessageBoxResult::kCancel);
  EXPECT_FALSE(RestoreSlotVersion(ed(), 5, 1, false));
  EXPECT_EQ(ed().LastRearrangeResult()->status, RearrangeStatus::kCancelled);
  EXPECT_EQ(pedal.State().presets[5], original[7]);
  EXPECT_EQ(WritesSent(), 1);
}

TEST_F(Librarian, ChosenSlotsAreExportedAsFilesOrOneBulkFile) {
  const std::string folder = library.root + "/out";
  std::filesystem::create_directory(folder);
  SlotExport files = ExportSlots(ed(), {3, 9}, folder);
  ASSERT_TRUE(files.ok) << files.text;
  ASSERT_EQ(files.files.size(), 2u);
  EXPECT_EQ(lib::FileNamePart(files.files[0]), "03 Slot 003.q3p");
  const auto nine = PayloadFromPresetFile(lib::LoadWholeFile(files.files[1], 8192).bytes);
  ASSERT_TRUE(nine);
  EXPECT_TRUE(SameSound(*nine, original[9]));

  const SlotExport bulk = ExportSlots(ed(), {9, 3, 200}, folder + "/two.q3b");
  ASSERT_TRUE(bulk.ok) << bulk.text;
  EXPECT_EQ(bulk.missingSlots, std::vector<int>{200});
  const auto held = SnapshotImagePresets(lib::LoadWholeFile(folder + "/two.q3b", 1 << 20).bytes);
  ASSERT_EQ(held.size(), 2u);
  EXPECT_EQ(held[0].slot, 3);
  EXPECT_EQ(held[0].payload, original[3]);
  EXPECT_EQ(held[1].payload, original[9]);
  EXPECT_FALSE(ExportSlots(ed(), {200}, folder).ok);
}

} // namespace
} // namespace zorel::test
