// Rearranging the pedal's presets (swap, copy, move, insert) against the
// in-process virtual pedal: the exact writes and nothing else, the
// read-back, the snapshot, undo and redo byte for byte, the refusals, and a
// pedal that stores something else than it was sent.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "library/FileReader.h"
#include "library/LibraryPaths.h"
#include "library/PresetFile.h"
#include "library/Snapshots.h"
#include "protocol/codec/EditorMessages.h"
#include "protocol/codec/Frame.h"
#include "protocol/codec/Restore.h"
#include "protocol/codec/SnapshotImage.h"
#include "tests/integration/ConnectedEditor.h"
#include "tests/integration/PedalLink.h"
#include "tests/support/RecordingSurface.h"
#include "tests/support/ScriptedModalServices.h"

namespace zorel::test {
namespace {

using Presets = std::array<PresetPayload, kPresetSlotCount>;

// The messages of a rewrite: for each slot, write preset then request preset.
struct Write {
  int slot;
  PresetPayload payload;
};

class Rearrange : public SyncedEditor {
protected:
  void PreparePedal(sim::PedalState& state) override { DistinctPresets(state); }
  void SetUp() override {
    SyncedEditor::SetUp();
    original = pedal.State().presets;
  }

  // Runs an operation to its end; its result.
  RearrangeResult Run(RearrangeKind kind, int from, int to) {
    RearrangeRequest r;
    r.kind = kind;
    r.from = from;
    r.to = to;
    const uint64_t before = ed().RearrangeResultCount();
    ed().Rearrange(r, true);
    return Await(before);
  }
  RearrangeResult Await(uint64_t before) {
    EXPECT_TRUE(RunUntil([&] { return ed().RearrangeResultCount() > before; }));
    EXPECT_EQ(ed().RearrangeResultCount(), before + 1) << "one result per operation";
    link->Run(500); // the current preset shown again, the message boxes
    return ed().LastRearrangeResult().value_or(RearrangeResult{});
  }
  // The writing messages in the log, in order: 0x20 and anything else that
  // changes the pedal.
  std::vector<Bytes> Writes() const {
    std::vector<Bytes> out;
    for (const Bytes& m : link->log) {
      const uint8_t c = m.size() > 5 ? m[5] : 0;
      if (c != kCmdRequestPreset && c != kCmdSelectPreset && c != kCmdRequestSettings)
        out.push_back(m);
    }
    return out;
  }
  // The log holds exactly these writes, each followed by the request of its
  // slot, and nothing else but the selection of the current preset.
  void ExpectExactly(const std::vector<Write>& writes) {
    std::vector<Bytes> expected;
    for (const Write& w : writes) {
      const BlockMessage m = BuildWritePreset(w.slot, w.payload);
      expected.emplace_back(m.begin(), m.end());
      const auto request = BuildRequestPreset(w.slot);
      expected.emplace_back(request.begin(), request.end());
    }
    std::vector<Bytes> got;
    for (const Bytes& m : link->log)
      if (m.size() > 5 && m[5] != kCmdSelectPreset) got.push_back(m);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]) << "message " << i;
  }
  // The cache's slot files and the list rows hold what the pedal holds.
  void ExpectCacheMirrorsPedal() {
    for (int k = 0; k < kPresetSlotCount; ++k) {
      const auto cached = ed().Library().Slots().ReadPresetSlot(k);
      ASSERT_TRUE(cached.has_value()) << k;
      EXPECT_EQ(PresetPayload(*cached), pedal.State().presets[static_cast<size_t>(k)]) << k;
      char row[16];
      std::snprintf(row, sizeof row, " %02d ", k);
      const std::string name(
          reinterpret_cast<const char*>(pedal.State().presets[static_cast<size_t>(k)].data() + 2),
          kNameLength);
      // The current preset's row has its name trimmed, the others as read.
      auto trimmed = [](std::string t) {
        while (!t.empty() && t.back() == ' ') t.pop_back();
        return t;
      };
      EXPECT_EQ(trimmed(ed().Library().PresetRowText(k)), trimmed(std::string(row) + name)) << k;
    }
  }
  const PresetPayload& Old(int k) const { return original[static_cast<size_t>(k)]; }
  const PresetPayload& Now(int k) const { return pedal.State().presets[static_cast<size_t>(k)]; }

  Presets original{};
};

TEST_F(Rearrange, SwapWritesTheTwoSlotsAndNothingElse) {
  const RearrangeResult r = Run(RearrangeKind::kSwap, 40, 3);
  EXPECT_EQ(r.status, RearrangeStatus::kSucceeded) << r.text;
  ExpectExactly({{3, Old(40)}, {40, Old(3)}});
  EXPECT_EQ(Now(3), Old(40));
  EXPECT_EQ(Now(40), Old(3));
  for (int k = 0; k < kPresetSlotCount; ++k)
    if (k != 3 && k != 40) {
      EXPECT_EQ(Now(k), Old(k)) << k;
    }
  ExpectCacheMirrorsPedal();
  EXPECT_TRUE(st().mCacheInSync);
}

TEST_F(Rearrange, CopyWritesOnlyTheTarget) {
  const RearrangeResult r = Run(RearrangeKind::kCopy, 7, 100);
  EXPECT_EQ(r.status, RearrangeStatus::kSucceeded) << r.text;
  ExpectExactly({{100, Old(7)}});
  EXPECT_EQ(Now(100), Old(7));
  EXPECT_EQ(Now(7), Old(7));
  ExpectCacheMirrorsPedal();
}

TEST_F(Rearrange, MoveDownTheListShiftsThePresetsBetweenUp) {
  const RearrangeResult r = Run(RearrangeKind::kMove, 20, 29); // 10 slots
  EXPECT_EQ(r.status, RearrangeStatus::kSucceeded) << r.text;
  std::vector<Write> writes;
  for (int k = 20; k < 29; ++k) writes.push_back({k, Old(k + 1)});
  writes.push_back({29, Old(20)});
  ExpectExactly(writes);
  for (int k = 0; k < kPresetSlotCount; ++k) {
    if (k < 20 || k > 29) EXPECT_EQ(Now(k), Old(k)) << k;
  }
  EXPECT_EQ(Now(29), Old(20));
  EXPECT_EQ(Now(20), Old(21));
  ExpectCacheMirrorsPedal();
}

TEST_F(Rearrange, MoveUpTheListShiftsThePresetsBetweenDown) {
  const RearrangeResult r = Run(RearrangeKind::kMove, 40, 3);
  EXPECT_EQ(r.status, RearrangeStatus::kSucceeded) << r.text;
  std::vector<Write> writes{{3, Old(40)}};
  for (int k = 4; k <= 40; ++k) writes.push_back({k, Old(k - 1)});
  ExpectExactly(writes);
  EXPECT_EQ(Now(3), Old(40));
  EXPECT_EQ(Now(40), Old(39));
  EXPECT_EQ(Now(41), Old(41));
  EXPECT_EQ(Now(2), Old(2));
  ExpectCacheMirrorsPedal();
}

// Right after a connection the editor still asks for the settings, whose
// answer asks for the current preset: the rewrite's own answers are told
// from that one by their slot, and the current preset is still shown.
TEST_F(Rearrange, ARequestOfTheConnectionStillInFlightDoesNotConfuseTheReadBack) {
  ed().Sender().SendRequestSettings(0);
  const int applied = st().mPresetsApplied;
  const RearrangeResult r = Run(RearrangeKind::kSwap, 20, 21);
  EXPECT_EQ(r.status, RearrangeStatus::kSucceeded) << r.text;
  EXPECT_EQ(Now(20), Old(21));
  EXPECT_EQ(Now(21), Old(20));
  EXPECT_GT(st().mPresetsApplied, applied); // the current preset was applied as usual
  EXPECT_FALSE(st().AwaitingReply());
}

TEST_F(Rearrange, SnapshotHoldsWhatTheOverwrittenSlotsHeldBeforeAnythingWasWritten) {
  std::vector<Bytes> sentWhenWritten;
  // The snapshot is on disk before the first write leaves.
  RearrangeRequest r{RearrangeKind::kMove, 5, 8, std::nullopt, {}};
  const uint64_t before = ed().RearrangeResultCount();
  ASSERT_TRUE(ed().Rearrange(r, true));
  const std::string path = ed().LastSnapshotPath();
  ASSERT_FALSE(path.empty());
  EXPECT_NE(path.find("move-05-08"), std::string::npos) << path;
  const auto list = ed().Snapshots().List();
  ASSERT_EQ(list.size(), 1u);
  const auto bytes = ed().Snapshots().Read(list[0], 1 << 20);
  ASSERT_TRUE(bytes.has_value());
  const SnapshotParts parts = SplitSnapshotImage(*bytes);
  ASSERT_TRUE(parts.ok) << parts.problem;
  EXPECT_EQ(parts.slots, (std::vector<int>{5, 6, 7, 8}));
  EXPECT_TRUE(parts.irNumbers.empty());
  // Its dumps are the old payloads, slot by slot.
  const auto messages = SplitStoredMessages(parts.restore);
  ASSERT_EQ(messages.size(), 4u);
  for (size_t i = 0; i < messages.size(); ++i) {
    const auto view = ViewPresetBlock(messages[i]);
    ASSERT_TRUE(view.has_value());
    EXPECT_EQ(view->slot, 5 + static_cast<int>(i));
    EXPECT_TRUE(std::equal(view->payload.begin(), view->payload.end(), Old(5 + i).begin()));
  }
  EXPECT_EQ(Await(before).status, RearrangeStatus::kSucceeded);
}

TEST_F(Rearrange, UndoWritesTheEarlierContentsBackAndRedoMakesTheMoveAgain) {
  ASSERT_EQ(Run(RearrangeKind::kMove, 10, 19).status, RearrangeStatus::kSucceeded);
  const Presets moved = pedal.State().presets;
  EXPECT_EQ(ed().Edits().History().UndoCount(), 1u);
  link->log.clear();

  uint64_t before = ed().RearrangeResultCount();
  ASSERT_TRUE(ed().Edits().Undo());
  RearrangeResult r = Await(before);
  EXPECT_EQ(r.status, RearrangeStatus::kSucceeded) << r.text;
  std::vector<Write> back;
  for (int k = 10; k <= 19; ++k) back.push_back({k, Old(k)});
  ExpectExactly(back);
  EXPECT_EQ(pedal.State().presets, original); // byte for byte, every slot
  ExpectCacheMirrorsPedal();
  EXPECT_EQ(ed().Edits().History().RedoCount(), 1u);

  link->log.clear();
  before = ed().RearrangeResultCount();
  ASSERT_TRUE(ed().Edits().Redo());
  r = Await(before);
  EXPECT_EQ(r.status, RearrangeStatus::kSucceeded) << r.text;
  std::vector<Write> again;
  for (int k = 10; k <= 19; ++k) again.push_back({k, moved[static_cast<size_t>(k)]});
  ExpectExactly(again);
  EXPECT_EQ(pedal.State().presets, moved);
  ExpectCacheMirrorsPedal();
  // Each undo and redo took a snapshot of its own.
  EXPECT_EQ(ed().Snapshots().List().size(), 3u);
}

TEST_F(Rearrange, BadInputIsRefusedWithAMessageAndNothingIsSent) {
  struct Case {
    RearrangeKind kind;
    int from, to;
    const char* says;
  };
  const Case cases[] = {
      {RearrangeKind::kSwap, 3, 128, "There is no preset 128: the pedal's presets are 00..127."},
      {RearrangeKind::kMove, -1, 5, "There is no preset -1: the pedal's presets are 00..127."},
      {RearrangeKind::kCopy, 9, 9,
       "Cannot copy preset 09 onto itself: please name two different presets."},
      {RearrangeKind::kSwap, 4, 4,
       "Cannot swap preset 04 onto itself: please name two different presets."},
  };
  for (const Case& c : cases) {
    const RearrangeResult r = Run(c.kind, c.from, c.to);
    EXPECT_EQ(r.status, RearrangeStatus::kRefused);
    EXPECT_EQ(r.text, c.says);
    EXPECT_TRUE(Saw(modal, c.says)) << c.says;
  }
  EXPECT_TRUE(Writes().empty());
  EXPECT_TRUE(link->log.empty());
  EXPECT_TRUE(ed().Snapshots().List().empty());
  EXPECT_EQ(pedal.State().presets, original);
}

TEST_F(Rearrange, RefusedWhileATransferRunsOrWithoutAPedal) {
  // A rewrite running: a second operation waits for nothing and sends nothing.
  RearrangeRequest first{RearrangeKind::kMove, 0, 30, std::nullopt, {}};
  ASSERT_TRUE(ed().Rearrange(first, false));
  link->log.clear();
  RearrangeRequest second{RearrangeKind::kSwap, 50, 60, std::nullopt, {}};
  EXPECT_FALSE(ed().Rearrange(second, false));
  EXPECT_EQ(ed().LastRearrangeResult()->status, RearrangeStatus::kRefused);
  EXPECT_EQ(ed().LastRearrangeResult()->text,
            "Another transfer with the pedal is running. Please wait until it has ended, then try "
            "again.");
  EXPECT_TRUE(link->log.empty());
  ASSERT_TRUE(RunUntil([&] { return !ed().RearrangeRunning(); }));
  EXPECT_EQ(Now(50), Old(50));

  // An export running.
  link->Run(1000);
  st().mOperation = BackupExport{};
  link->log.clear();
  EXPECT_FALSE(ed().Rearrange(second, false));
  EXPECT_EQ(ed().LastRearrangeResult()->status, RearrangeStatus::kRefused);
  st().EndOperation();

  // No pedal.
  st().mConnected = false;
  st().mConnectWanted = false;
  EXPECT_FALSE(ed().Rearrange(second, false));
  EXPECT_EQ(ed().LastRearrangeResult()->text,
            "The pedal is not connected. Please connect it, then try again.");
  EXPECT_TRUE(Writes().empty());
}

TEST_F(Rearrange, CancelledConfirmationSendsNothing) {
  modal.QueueMessageAnswer(MessageBoxResult::kCancel);
  const RearrangeResult r = Run(RearrangeKind::kSwap, 1, 2);
  EXPECT_EQ(r.status, RearrangeStatus::kCancelled);
  EXPECT_TRUE(link->log.empty());
  EXPECT_TRUE(ed().Snapshots().List().empty());
  EXPECT_EQ(ed().Edits().History().UndoCount(), 0u);
}

TEST_F(Rearrange, APedalThatStoresSomethingElseIsAFailureNamingTheDifference) {
  sim::Misbehaviour bad;
  bad.corruptReceivedShare = 1.0; // every preset write keeps a wrong level
  pedal.SetMisbehaviour(bad);
  const RearrangeResult r = Run(RearrangeKind::kSwap, 12, 13);
  EXPECT_EQ(r.status, RearrangeStatus::kDiffers);
  EXPECT_FALSE(r.Ok());
  EXPECT_NE(r.text.find("in 2 of 2 presets"), std::string::npos) << r.text;
  EXPECT_NE(r.text.find("preset 12: Level sent 13, read back 14"), std::string::npos) << r.text;
  EXPECT_TRUE(Saw(modal, r.text));
  // The cache keeps what the pedal holds, not what was meant.
  pedal.SetMisbehaviour({});
  ExpectCacheMirrorsPedal();
}

TEST_F(Rearrange, TheCurrentPresetShowsWhatItsSlotPlaysAfterwards) {
  const int current = st().mCurrentPresetSlot;
  ASSERT_EQ(st().mPresetName, "Slot 000");
  const RearrangeResult r = Run(RearrangeKind::kSwap, current, 77);
  EXPECT_EQ(r.status, RearrangeStatus::kSucceeded) << r.text;
  EXPECT_EQ(st().mCurrentPresetSlot, current);
  EXPECT_EQ(st().mPresetName, "Slot 077");
  EXPECT_EQ(pedal.State().editBuffer, Now(current));
  EXPECT_EQ(link->Commands(kCmdSelectPreset).size(), 1u);
  // Showing the preset again keeps the step: it is still one undo away.
  EXPECT_EQ(ed().Edits().History().UndoCount(), 1u);
}

TEST_F(Rearrange, UserIRReferencesTravelUnchanged) {
  // Presets 3 and 9 of this pedal play user IRs; reconnecting reads them.
  UseTwoUserIRs(pedal.Model().MutableState());
  ed().Reconnect();
  ASSERT_TRUE(
      RunUntil([&] { return st().mConnected && st().mCacheInSync && !st().BulkLoading(); }));
  link->Run(1000);
  const Presets before = pedal.State().presets;
  link->log.clear();
  ASSERT_EQ(Run(RearrangeKind::kMove, 9, 2).status, RearrangeStatus::kSucceeded);
  EXPECT_EQ(Now(2), before[9]);
  EXPECT_EQ(PayloadUserIR8Number(Now(2)), 200);
  EXPECT_TRUE(PayloadUserIR8On(Now(2)));
  EXPECT_EQ(Now(4), before[3]);
  EXPECT_EQ(PayloadUserIR7Number(Now(4)), 0);
  // No IR went anywhere.
  for (const Bytes& m : Writes()) EXPECT_EQ(m[5], kCmdWritePreset);
}

TEST_F(Rearrange, InsertFromAPresetFileShiftsTheListAndGivesUpOneSlot) {
  // A preset file of its own: named "Inserted", level 99.
  lib::PresetFileInput input;
  for (int i = 0; i < kNumPresetParams; ++i) input.liveValues[static_cast<size_t>(i)] = 1;
  input.liveValues[kParamLevel] = 99;
  input.liveValues[kParamUserIR7Mode] = 0;
  input.liveValues[kParamUserIR8Mode] = 0;
  const std::string file = library.root + "/Inserted.q3p";
  ASSERT_TRUE(lib::WritePresetFile(file, input, ed().Library().Slots()).written);
  const auto payload = PayloadFromPresetFile(lib::LoadWholeFile(file, 8192).bytes);
  ASSERT_TRUE(payload.has_value());

  const uint64_t before = ed().RearrangeResultCount();
  ASSERT_TRUE(ed().InsertPresetFile(file, 5, 8, true));
  const RearrangeResult r = Await(before);
  EXPECT_EQ(r.status, RearrangeStatus::kSucceeded) << r.text;
  ExpectExactly({Write{5, *payload}, Write{6, Old(5)}, Write{7, Old(6)}, Write{8, Old(7)}});
  EXPECT_EQ(Now(5)[PayloadParamOffset(kParamLevel)], 99);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Now(5).data() + 2), 8), "Inserted");
  EXPECT_EQ(Now(9), Old(9));
  ExpectCacheMirrorsPedal();
}

TEST_F(Rearrange, CtrlDownMovesTheSelectedPresetAndTheSelectionFollows) {
  const int selected = ed().Selection().SelectedPresetSlot();
  uint64_t before = ed().RearrangeResultCount();
  ASSERT_TRUE(ed().MoveSelectedPreset(+1));
  EXPECT_EQ(Await(before).status, RearrangeStatus::kSucceeded);
  EXPECT_EQ(ed().Selection().SelectedPresetSlot(), selected + 1);
  EXPECT_EQ(Now(selected + 1), Old(selected));
  EXPECT_EQ(Now(selected), Old(selected + 1));
  before = ed().RearrangeResultCount();
  ASSERT_TRUE(ed().MoveSelectedPreset(+1));
  EXPECT_EQ(Await(before).status, RearrangeStatus::kSucceeded);
  EXPECT_EQ(Now(selected + 2), Old(selected));
  // Two moves, two undo steps.
  EXPECT_EQ(ed().Edits().History().UndoCount(), 2u);
  link->log.clear();
  // The first slot cannot go further up: nothing is sent.
  ed().MoveSelectedPreset(-1);
  link->Run(500);
  ed().MoveSelectedPreset(-1);
  link->Run(500);
  EXPECT_EQ(ed().Selection().SelectedPresetSlot(), 0);
  link->log.clear();
  before = ed().RearrangeResultCount();
  EXPECT_FALSE(ed().MoveSelectedPreset(-1));
  EXPECT_EQ(ed().LastRearrangeResult()->text, "Preset 00 is already the first.");
  EXPECT_TRUE(link->log.empty());
}

// Asked for, the program-change map follows a move: read first (the editor
// had not read it), written after the slots, read back; undo puts it back.
// Without the option nothing but the slots is written.
TEST_F(Rearrange, TheProgramMapFollowsAMoveOnlyWhenAsked) {
  auto& state = pedal.Model().MutableState();
  for (size_t k = 0; k < state.programMap.size(); ++k)
    state.programMap[k] = static_cast<uint8_t>(127 - k);
  const auto mapBefore = state.programMap;
  ASSERT_FALSE(st().mSettingsKnown[kSettingsProgramMap]);

  ASSERT_EQ(Run(RearrangeKind::kMove, 2, 5).status, RearrangeStatus::kSucceeded);
  EXPECT_TRUE(link->Commands(kCmdSettingsBlock).empty());
  EXPECT_EQ(pedal.State().programMap, mapBefore);

  link->log.clear();
  RearrangeRequest r{RearrangeKind::kMove, 20, 23, std::nullopt, {}, true};
  const uint64_t before = ed().RearrangeResultCount();
  ASSERT_TRUE(ed().Rearrange(r, true));
  const RearrangeResult result = Await(before);
  EXPECT_EQ(result.status, RearrangeStatus::kSucceeded) << result.text;
  EXPECT_NE(result.text.find("The program-change map follows the moved presets."),
            std::string::npos)
      << result.text;
  // Program 127 - 20 selected preset 20, which is now in 23; those that
  // selected 21..23 follow them one place up; the rest stay.
  auto expected = mapBefore;
  expected[127 - 20] = 23;
  expected[127 - 21] = 20;
  expected[127 - 22] = 21;
  expected[127 - 23] = 22;
  EXPECT_EQ(pedal.State().programMap, expected);
  // The map was read before anything was written, and written once, after
  // the last slot.
  ASSERT_EQ(link->Commands(kCmdSettingsBlock).size(), 1u);
  size_t lastSlotWrite = 0, mapWrite = 0, mapRead = SIZE_MAX;
  for (size_t i = 0; i < link->log.size(); ++i) {
    const Bytes& m = link->log[i];
    if (m[5] == kCmdWritePreset) lastSlotWrite = i;
    if (m[5] == kCmdSettingsBlock) mapWrite = i;
    if (m[5] == kCmdRequestSettings && m[7] == kSettingsProgramMap && mapRead == SIZE_MAX)
      mapRead = i;
  }
  EXPECT_LT(mapRead, link->log.size());
  EXPECT_LT(mapRead, lastSlotWrite);
  EXPECT_GT(mapWrite, lastSlotWrite);
  // The snapshot keeps the map as it was.
  const auto parts =
      SplitSnapshotImage(*ed().Snapshots().Read(ed().Snapshots().List().back(), 1 << 20));
  ASSERT_TRUE(parts.ok) << parts.problem;
  ASSERT_EQ(parts.settings.size(), 1u);
  EXPECT_EQ(parts.settings[0][7], kSettingsProgramMap);

  const uint64_t undone = ed().RearrangeResultCount();
  ASSERT_TRUE(ed().Edits().Undo());
  EXPECT_EQ(Await(undone).status, RearrangeStatus::kSucceeded);
  EXPECT_EQ(pedal.State().programMap, mapBefore);
  EXPECT_EQ(Now(20), Old(20));
}

TEST_F(Rearrange, ProgressIsShownForMoreThanOneSlotOnly) {
  RecordingSurface surface;
  ed().AttachSurface(&surface);
  RearrangeResult r = Run(RearrangeKind::kMove, 60, 69);
  EXPECT_EQ(r.status, RearrangeStatus::kSucceeded);
  EXPECT_NE(r.text.find("10 presets written and verified"), std::string::npos) << r.text;
  EXPECT_TRUE(surface.Has("progress 0 of 10 presets"));
  EXPECT_TRUE(surface.Has("progress 5 of 10 presets"));
  EXPECT_TRUE(surface.Has("progress 10 of 10 presets"));
  EXPECT_TRUE(surface.Has("hide progresscontrols"));
  surface.calls.clear();
  r = Run(RearrangeKind::kCopy, 1, 2);
  EXPECT_EQ(r.status, RearrangeStatus::kSucceeded);
  for (const std::string& c : surface.calls)
    EXPECT_EQ(c.rfind("progress", 0), std::string::npos) << c;
  ed().AttachSurface(nullptr);
}

} // namespace
} // namespace zorel::test
