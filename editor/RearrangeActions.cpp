// Rearranging the pedal's presets: swap, copy, move and insert, and the
// undo and redo of each. The plan comes from the slot cache (which must
// mirror the pedal), the slots it overwrites go into a snapshot first, and
// PresetRewrite writes each slot with write preset and reads it back. When
// it ends the editor records one undo step, shows the pedal's current
// preset again if its slot was rewritten, and reports the result once.
#include <algorithm>
#include <cctype>
#include <ctime>

#include "editor/DisplayText.h"
#include "editor/Overwrites.h"
#include "editor/ZorelControl.h"
#include "library/FileReader.h"
#include "library/LibraryPaths.h"
#include "library/PresetFile.h"
#include "library/PresetFileLoad.h"
#include "library/SlotCache.h"
#include "protocol/codec/Names.h"
#include "protocol/codec/SnapshotImage.h"

namespace zorel {

namespace {

std::string NameOf(const PresetPayload& payload) {
  std::string name(reinterpret_cast<const char*>(payload.data() + kPayloadNameOffset), kNameLength);
  return TrimName(name);
}

} // namespace

std::string ZorelControl::RearrangeBusyReason() const {
  const SessionState& s = mState;
  if (!s.mConnected) return "The pedal is not connected. Please connect it, then try again.";
  const bool busy = s.BulkLoading() || s.Importing() || s.Exporting() || s.FirmwareActive() ||
                    s.IRChunkDue() || s.mWavImportBusy || s.Rewriting() || s.AwaitingReply() ||
                    s.mStoreArmed || mSnapshotPrep != nullptr || s.Runs<LinkChecking>() ||
                    mMapWait.has_value() || mMapVerify.has_value();
  if (busy)
    return "Another transfer with the pedal is running. Please wait until it has ended, then "
           "try again.";
  if (!s.mCacheInSync)
    return "The library does not hold every preset of the pedal yet. Please wait until the "
           "presets have been read (or press RECONNECT), then try again.";
  return {};
}

bool ZorelControl::CancelRearrange() {
  mRearrangeResult = RearrangeResult{RearrangeStatus::kCancelled, "Nothing was changed."};
  ++mRearrangeResults;
  if (mOnRearranged) mOnRearranged(*mRearrangeResult);
  return false;
}

bool ZorelControl::RefuseRearrange(const std::string& why) {
  mRearrangeResult = RearrangeResult{RearrangeStatus::kRefused, why};
  ++mRearrangeResults;
  ShowMessage(why);
  if (mOnRearranged) mOnRearranged(*mRearrangeResult);
  return false;
}

std::string ZorelControl::SlotList(const std::vector<SlotWrite>& writes) const {
  const int offset = ParamInt(kParamPatchOffset);
  std::string text;
  for (size_t i = 0; i < writes.size(); ++i) {
    if (i > 0) text += i + 1 == writes.size() ? " and " : ", ";
    text += ShownSlot(writes[i].slot, offset);
  }
  return text;
}

bool ZorelControl::Rearrange(const RearrangeRequest& request, bool ask) {
  std::lock_guard<iplug::EditorLock> lock(mEditorLock);
  const int offset = ParamInt(kParamPatchOffset);
  // Bad slots first: they are wrong whatever the pedal does.
  const std::string slots = CheckRearrangeSlots(request.kind, request.from, request.to, offset);
  if (!slots.empty()) return RefuseRearrange(slots);
  if (const std::string busy = RearrangeBusyReason(); !busy.empty()) return RefuseRearrange(busy);
  const lib::SlotCache& cache = mLibrary->Slots();
  const RearrangePlan plan = PlanRearrange(
      request.kind, request.from, request.to,
      [&cache](int slot) -> std::optional<PresetPayload> {
        const auto payload = cache.ReadPresetSlot(slot);
        if (!payload) return std::nullopt;
        return PresetPayload(*payload);
      },
      request.inserted, offset);
  if (!plan.problem.empty()) return RefuseRearrange(plan.problem);

  const std::string from = ShownSlot(request.from, offset);
  const std::string to = ShownSlot(request.to, offset);
  std::string what, tag, question;
  switch (request.kind) {
  case RearrangeKind::kSwap:
    what = "Swap of presets " + from + " and " + to;
    tag = "swap-" + from + "-" + to;
    question = "Presets " + from + " and " + to + " will exchange places on the pedal.";
    break;
  case RearrangeKind::kCopy:
    what = "Copy of preset " + from + " to " + to;
    tag = "copy-" + from + "-" + to;
    question = "Preset " + to + " will be overwritten with a copy of preset " + from + ".";
    break;
  case RearrangeKind::kMove:
    what = "Move of preset " + from + " to " + to;
    tag = "move-" + from + "-" + to;
    question = "Preset " + from + " will move to " + to + ", and presets " +
               ShownSlot(std::min(request.from, request.to) + (request.from < request.to ? 1 : 0),
                         offset) +
               " to " +
               ShownSlot(std::max(request.from, request.to) - (request.from < request.to ? 0 : 1),
                         offset) +
               " shift one place " + (request.from < request.to ? "up" : "down") + ".";
    break;
  case RearrangeKind::kInsert:
    what = "Insert of " + (request.source.empty() ? std::string("a preset") : request.source) +
           " at " + to;
    tag = "insert-" + to;
    question =
        "The preset " + (request.source.empty() ? std::string() : "of " + request.source + " ") +
        "will go into " + to +
        (request.from == request.to ? ", replacing what it holds."
                                    : ", the presets from there shifting one place towards " +
                                          from + ", whose preset is given up.");
    break;
  case RearrangeKind::kUndo:
  case RearrangeKind::kRedo:
    return RefuseRearrange(plan.problem);
  }
  // The current preset that moves is followed: the pedal goes on playing
  // it from its new slot.
  const bool follow =
      request.kind == RearrangeKind::kMove && request.from == mState.mCurrentPresetSlot;
  // The program-change map, when asked for: read first if not known yet
  // (the tick goes on with the operation once it is), then followed.
  std::optional<ProgramMapValues> mapAfter;
  const bool moves = request.kind == RearrangeKind::kSwap || request.kind == RearrangeKind::kMove ||
                     request.kind == RearrangeKind::kInsert;
  if (request.fixProgramMap && moves) {
    if (!mState.mSettingsKnown[kSettingsProgramMap]) {
      mMapWait = request;
      mMapWaitAsk = ask;
      mMapTicks = 0;
      mSender.SendRequestSettings(kSettingsProgramMap);
      return true;
    }
    ProgramMapValues map{};
    std::copy(mState.mProgramMap.begin(), mState.mProgramMap.end(), map.begin());
    const ProgramMapValues followed =
        FollowMovedPresets(request.kind, request.from, request.to, map);
    if (followed != map) {
      mapAfter = followed;
      question += "\nThe program-change map follows the moved presets.";
    }
  }
  if (!StartRewrite(what, tag, plan.writes, RewriteOrigin::kNew, ask, question, mapAfter))
    return false;
  mFollowSlot = follow ? request.to : -1;
  return true;
}

bool ZorelControl::StartRewrite(const std::string& what, const std::string& tag,
                                std::vector<SlotWrite> writes, RewriteOrigin origin, bool ask,
                                const std::string& question,
                                std::optional<ProgramMapValues> mapAfter) {
  const lib::SlotCache& cache = mLibrary->Slots();
  // What the slots hold now: the snapshot and the undo step keep it.
  std::vector<SlotWrite> before;
  for (const SlotWrite& w : writes) {
    const auto payload = cache.ReadPresetSlot(w.slot);
    if (!payload)
      return RefuseRearrange("Preset " + ShownSlot(w.slot, ParamInt(kParamPatchOffset)) +
                             " is not in the library yet. Please press RECONNECT, then try again.");
    before.push_back({w.slot, *payload});
  }
  const bool current = std::any_of(writes.begin(), writes.end(), [this](const SlotWrite& w) {
    return w.slot == mState.mCurrentPresetSlot;
  });
  // Edits of the current preset that are not stored would be lost without
  // a word: that is always asked.
  if (ask || (current && mState.mPresetModified)) {
    std::string text = question + "\nThis writes " + std::to_string(writes.size()) +
                       (writes.size() == 1 ? " preset (" : " presets (") + SlotList(writes) +
                       "); what they hold now goes into a snapshot first, and Undo puts it "
                       "back.";
    if (current && mState.mPresetModified)
      text += "\nThe edits of the current preset that are not stored will be lost.";
    text += "\nAre you sure to continue?";
    if (!Confirm(text)) return CancelRearrange();
    // The question handed the lock back while it waited: the state may have
    // moved on under it.
    if (const std::string busy = RearrangeBusyReason(); !busy.empty()) return RefuseRearrange(busy);
  }
  mLastSnapshotPath.clear();
  SnapshotContent content;
  for (const SlotWrite& b : before) content.presets.push_back({b.slot, b.payload});
  // A map that is rewritten too is kept as the pedal holds it now.
  if (mapAfter) content.settingsBlocks.push_back(mSender.SettingsBlockMessage(kSettingsProgramMap));
  const lib::SnapshotWriteResult written =
      Snapshots().Write(tag, BuildSnapshotImage(std::move(content)), std::time(nullptr));
  if (written.written) {
    mLastSnapshotPath = written.path;
  } else if (!AskGoOnWithoutSnapshot(Overwrite::kRearrange, "the snapshot " + written.error)) {
    return CancelRearrange();
  }
  mRewriteBefore = std::move(before);
  mFollowSlot = -1;
  mRewriteMap = mapAfter;
  mRewriteMapBefore.reset();
  if (mapAfter) {
    ProgramMapValues now{};
    std::copy(mState.mProgramMap.begin(), mState.mProgramMap.end(), now.begin());
    mRewriteMapBefore = now;
  }
  mRewriteWhat = what;
  mRewriteOrigin = origin;
  mRewrite->Start(what, std::move(writes));
  return true;
}

// The end of a rewrite: one undo step for what was written, the current
// preset shown as the pedal now plays it, and the result, once.
void ZorelControl::RewriteEnded(const RearrangeResult& result) {
  RearrangeResult r = result;
  const auto& written = mRewrite->Written();
  bool currentRewritten = false;
  if (!written.empty() && mRewriteOrigin == RewriteOrigin::kNew) {
    auto step = std::make_shared<SlotsStep>();
    step->what = mRewriteWhat;
    if (!step->what.empty()) step->what[0] = static_cast<char>(std::tolower(step->what[0]));
    for (const auto& done : written) {
      for (const SlotWrite& b : mRewriteBefore)
        if (b.slot == done.sent.slot) step->before.push_back(b);
      step->after.push_back(done.sent);
    }
    const bool mapWritten = mRewriteMap.has_value() && r.status != RearrangeStatus::kFailed;
    if (mapWritten) {
      step->mapBefore = mRewriteMapBefore;
      step->mapAfter = mRewriteMap;
    }
    const PresetSnapshot now = mEdits.CurrentSnapshot();
    mEdits.mHistory.Push({now, now, StepKind::kPedalSlots, std::move(step)});
  }
  for (const auto& done : written)
    currentRewritten = currentRewritten || done.sent.slot == mState.mCurrentPresetSlot;
  // The pedal plays what its slot holds now: selecting it again loads that
  // into the edit buffer, and its dump shows it. A current preset that was
  // moved is selected where it went.
  const int follow = mFollowSlot;
  mFollowSlot = -1;
  if (mState.mConnected && follow >= 0 && r.status == RearrangeStatus::kSucceeded)
    mSender.SendSelectPreset(follow);
  else if (currentRewritten && mState.mConnected)
    mSender.SendSelectPreset(mState.mCurrentPresetSlot);
  if (!mLastSnapshotPath.empty() && r.status != RearrangeStatus::kSucceeded)
    r.text += " The snapshot taken before it is " + lib::FileNamePart(mLastSnapshotPath) +
              " (File > Snapshots...).";
  // The slots moved (even when some differ): the map follows them, written
  // and read back before the result is told.
  const std::optional<ProgramMapValues> map = mRewriteMap;
  mRewriteMap.reset();
  if (map && !written.empty() && r.status != RearrangeStatus::kFailed && mState.mConnected) {
    std::copy(map->begin(), map->end(), mState.mProgramMap.begin());
    mSender.SendSettingsBlock(kSettingsProgramMap);
    mSender.SendRequestSettings(kSettingsProgramMap);
    mMapVerify = map;
    mMapTicks = 0;
    mHeldResult = r;
    return;
  }
  ReportRearrange(r);
}

void ZorelControl::ReportRearrange(const RearrangeResult& r) {
  mRearrangeResult = r;
  ++mRearrangeResults;
  if (r.status == RearrangeStatus::kSucceeded)
    ShowNote(r.text + (mLastSnapshotPath.empty()
                           ? std::string()
                           : " What they held before is in File > Snapshots..."));
  else
    ShowMessage(r.text);
  if (mOnRearranged) mOnRearranged(r);
}

// The pedal's map arrived: either the one a rearrangement waits for before
// it starts (the tick goes on with it), or the read-back of the one written.
void ZorelControl::ProgramMapRead() {
  if (!mMapVerify) return;
  const ProgramMapValues expected = *mMapVerify;
  mMapVerify.reset();
  RearrangeResult r = mHeldResult;
  ProgramMapValues held{};
  std::copy(mState.mProgramMap.begin(), mState.mProgramMap.end(), held.begin());
  if (held == expected) {
    r.text += " The program-change map follows the moved presets.";
  } else {
    int first = 0;
    while (first < kPresetSlotCount &&
           held[static_cast<size_t>(first)] == expected[static_cast<size_t>(first)])
      ++first;
    r.status = RearrangeStatus::kDiffers;
    r.text += " The pedal does not hold the program-change map that was written: program " +
              std::to_string(first) + " selects " +
              std::to_string(held[static_cast<size_t>(first)]) + " instead of " +
              std::to_string(expected[static_cast<size_t>(first)]) + ".";
  }
  ReportRearrange(r);
}

// Each device tick: a rearrangement waiting for the map starts once it is
// read (on this thread, so that it can ask); an answer that never comes
// ends the wait with a message.
void ZorelControl::StepProgramMap() {
  constexpr int kMapTicks = 30;
  if (mMapWait) {
    if (mState.mSettingsKnown[kSettingsProgramMap]) {
      const RearrangeRequest request = *mMapWait;
      mMapWait.reset();
      Rearrange(request, mMapWaitAsk);
    } else if (++mMapTicks > kMapTicks || !mState.mConnected) {
      mMapWait.reset();
      RefuseRearrange("The pedal's program-change map could not be read, so it could not be "
                      "made to follow the presets. Nothing was changed.");
    }
    return;
  }
  if (mMapVerify && (++mMapTicks > kMapTicks || !mState.mConnected)) {
    mMapVerify.reset();
    RearrangeResult r = mHeldResult;
    r.status = RearrangeStatus::kFailed;
    r.text += " The program-change map was written, but the pedal did not send it back: "
              "whether it holds it is not known.";
    ReportRearrange(r);
  }
}

bool ZorelControl::InsertPresetFile(const std::string& path, int to, int free, bool ask,
                                    bool fixProgramMap) {
  std::lock_guard<iplug::EditorLock> lock(mEditorLock);
  std::string file = path;
  if (file.empty()) {
    if (mModal == nullptr) return false;
    const auto chosen = lib::ChoosePresetFileToLoad(*mModal, mState.mLastPresetFilePath);
    if (!chosen) return false;
    file = *chosen;
  }
  const lib::WholeFile bytes = lib::LoadWholeFile(file, lib::kPresetFileSizeLimit);
  if (!bytes.Ok()) return RefuseRearrange("The preset file " + file + " could not be read.");
  const std::string problem = lib::PresetFileProblem(bytes.bytes);
  const auto payload = PayloadFromPresetFile(bytes.bytes);
  if (!payload)
    return RefuseRearrange("The file " + file + " is not a preset file that can be inserted" +
                           (problem.empty() ? std::string(".") : ": " + problem));
  RearrangeRequest request;
  request.kind = RearrangeKind::kInsert;
  request.from = free;
  request.to = to;
  request.inserted = *payload;
  request.source = "\"" + NameOf(*payload) + "\" from " + lib::FileNamePart(file);
  request.fixProgramMap = fixProgramMap;
  return Rearrange(request, ask);
}

bool ZorelControl::WriteSlots(const std::string& what, const std::string& tag,
                              std::vector<SlotWrite> writes, bool ask,
                              const std::string& question) {
  std::lock_guard<iplug::EditorLock> lock(mEditorLock);
  if (writes.empty()) return RefuseRearrange("There is nothing to write.");
  for (const SlotWrite& w : writes)
    if (w.slot < 0 || w.slot >= kPresetSlotCount)
      return RefuseRearrange("There is no preset " + std::to_string(w.slot) +
                             ": the presets are 00..127.");
  if (const std::string busy = RearrangeBusyReason(); !busy.empty()) return RefuseRearrange(busy);
  std::sort(writes.begin(), writes.end(),
            [](const SlotWrite& a, const SlotWrite& b) { return a.slot < b.slot; });
  return StartRewrite(what, tag, std::move(writes), RewriteOrigin::kNew, ask, question);
}

bool ZorelControl::MoveSelectedPreset(int delta) {
  std::lock_guard<iplug::EditorLock> lock(mEditorLock);
  const int from = mSelection.SelectedPresetSlot();
  const int to = from + delta;
  if (to < 0 || to >= kPresetSlotCount)
    return RefuseRearrange("Preset " + ShownSlot(from, ParamInt(kParamPatchOffset)) +
                           " is already " + (delta < 0 ? "the first." : "the last."));
  RearrangeRequest request;
  request.kind = RearrangeKind::kMove;
  request.from = from;
  request.to = to;
  if (!Rearrange(request, false)) return false;
  // The selection goes with the preset, so the keys can carry it further.
  mSelection.SelectPresetRow(to);
  return true;
}

// Undo writes back what the slots held before the step; redo writes what
// the step wrote. Either asks first when the slots hold something else now
// than the step left there.
bool ZorelControl::UndoSlots(bool undo) {
  const EditStep* next = undo ? mEdits.mHistory.NextUndo() : mEdits.mHistory.NextRedo();
  if (next == nullptr || !next->slots) return false;
  const std::shared_ptr<const SlotsStep> step = next->slots;
  if (const std::string busy = RearrangeBusyReason(); !busy.empty()) {
    RefuseRearrange(busy);
    return true; // there was something to do; the message says why not now
  }
  const std::vector<SlotWrite>& expected = undo ? step->after : step->before;
  std::vector<SlotWrite> changed;
  for (const SlotWrite& w : expected) {
    const auto payload = mLibrary->Slots().ReadPresetSlot(w.slot);
    if (!payload || !std::equal(payload->begin(), payload->end(), w.payload.begin()))
      changed.push_back(w);
  }
  std::string question = std::string(undo ? "Undo of the " : "Redo of the ") + step->what + ".";
  if (!changed.empty())
    question +=
        "\nPreset(s) " + SlotList(changed) + " changed since; they will be overwritten too.";
  // A step whose slots still hold what it left is taken back without a
  // question, as any other undo; one that would overwrite newer presets asks.
  const bool ask = !changed.empty();
  if (undo)
    mEdits.mHistory.TakeUndo();
  else
    mEdits.mHistory.TakeRedo();
  std::vector<SlotWrite> writes = undo ? step->before : step->after;
  const std::string what = std::string(undo ? "Undo of the " : "Redo of the ") + step->what;
  const std::string tag = undo ? "undo-rearrange" : "redo-rearrange";
  std::optional<ProgramMapValues> map = undo ? step->mapBefore : step->mapAfter;
  if (!StartRewrite(what, tag, std::move(writes),
                    undo ? RewriteOrigin::kUndo : RewriteOrigin::kRedo, ask, question, map)) {
    // Nothing was sent: the step stays where it was.
    if (undo)
      mEdits.mHistory.TakeRedo();
    else
      mEdits.mHistory.TakeUndo();
  }
  return true;
}

} // namespace zorel
