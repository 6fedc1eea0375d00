/*
 * Carries out a sync plan as a stepwise run. Start applies the rows to both images, refuses plans
 * it cannot carry out, optionally asks the user, keeps the pedal's versions of kKeepBoth presets
 * in the collection, replaces the offline copy, and then starts writing to the pedal. The pedal
 * writes run in phases: user IRs by bulk import, then presets by slot writes, then settings with a
 * read-back. Step, called repeatedly, polls the editor for the current phase and either moves on
 * or ends the run. A finished run ends in End, which sets the phase to idle and stores the status
 * and the accumulated mDone text as the result.
 */
#include "app/host/SyncRun.h"

#include <ctime>
#include <mutex>

#include "app/host/OfflinePedal.h"
#include "app/host/PedalImage.h"
#include "editor/FileOperations.h"
#include "editor/Librarian.h"
#include "editor/ZorelControl.h"
#include "library/SlotCache.h"
#include "protocol/codec/ParamIds.h"
#include "protocol/codec/SettingsBlocks.h"
#include "protocol/codec/SnapshotImage.h"

namespace zorel {

namespace {

// Indexed by a SettingBlock's value, so its order must match that enum: global, MIDI assignments,
// program map.
constexpr int kSettingsBlockTypes[] = {kSettingsGlobal, kSettingsMidiAssignments,
                                       kSettingsProgramMap};

// For example, Plural(1, "preset", "presets") gives "1 preset", and 3 gives "3 presets".
std::string Plural(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The settings blocks whose values `outcome` changes on the pedal.
std::vector<int> BlocksToPedal(const SyncOutcome& outcome, const std::vector<SyncRow>& rows) {
  std::vector<int> blocks;
  // An outcome that sends no setting gives no blocks, whatever setting rows exist.
  if (!outcome.settingsToPedal) return blocks;
  // Each block is listed at most once, in enum order, as soon as one of its setting rows is sent
  // (any choice but kKeepPedal).
  for (const SettingBlock b :
       {SettingBlock::kGlobal, SettingBlock::kMidiAssignments, SettingBlock::kProgramMap})
    for (const SyncRow& row : rows)
      if (row.kind == SyncKind::kSetting && row.block == b &&
          row.choice != SyncChoice::kKeepPedal) {
        blocks.push_back(kSettingsBlockTypes[static_cast<int>(b)]);
        break;
      }
  return blocks;
}

} // namespace

const char* SyncStatusName(SyncStatus status) {
  switch (status) {
  case SyncStatus::kSucceeded:
    return "succeeded";
  case SyncStatus::kRefused:
    return "refused";
  case SyncStatus::kCancelled:
    return "cancelled";
  case SyncStatus::kFailed:
    return "failed";
  case SyncStatus::kDiffers:
    return "differs";
  }
  return "";
}

// Adds the pedal's version of a preset row's slot to the collection, under the editor lock. Any
// other row kind, or a slot outside 0..kPresetSlotCount-1, gets a result holding only an error.
// The name falls back to "Untitled", and the origin serial and slot record where the entry came
// from.
lib::CollectionAddResult KeepInCollection(ZorelControl& e, const PedalImage& pedal,
                                          const SyncRow& row) {
  std::lock_guard<iplug::EditorLock> lock(e.EditorLock());
  lib::CollectionAddResult refused;
  if (row.kind != SyncKind::kPreset || row.number < 0 || row.number >= kPresetSlotCount) {
    refused.error = std::string("A ") + SyncKindName(row.kind) +
                    " has no collection entry of its own; choose send or keep the pedal's.";
    return refused;
  }
  const PresetPayload& payload = pedal.state.presets[static_cast<size_t>(row.number)];
  lib::EntryInfo info;
  info.name = row.pedalName.empty() ? "Untitled" : row.pedalName;
  info.note = "The pedal's version of preset " + ShownSlot(row.number, 0) +
              ", kept when the offline copy's went to the pedal.";
  info.tags = {"sync"};
  info.originSerial = HistorySerial(e);
  info.originSlot = row.number;
  return e.Librarian().Collection().Add(PresetFileOfSlot(payload, e.Library().Slots()), info);
}

// ---- SyncRun --------------------------------------------------------------------

std::string SyncRun::RefusalOf(const SyncOutcome& outcome, const std::vector<SyncRow>& rows) const {
  // Returns an empty string when the run may go ahead, otherwise the text to end with. The checks
  // run in this order, so an empty plan is reported before skipped rows, kKeepBoth misuse or a
  // busy editor.
  if (rows.empty())
    return "The pedal and the offline copy hold the same: there is nothing to sync.";
  // Any skipped row refuses the whole run, since ApplySyncPlan left that row out of the outcome.
  if (outcome.skipped > 0)
    return Plural(static_cast<size_t>(outcome.skipped), "row holds", "rows hold") +
           " what the library has not read (a user IR known by its name only); choose the "
           "other side for it. Nothing was changed.";
  // For user IRs and settings, ApplySyncPlan treats kKeepBoth like sending, with no copy kept, so
  // such a row is refused here.
  for (const SyncRow& row : rows) {
    if (row.kind == SyncKind::kUserIR && row.choice == SyncChoice::kKeepBoth)
      return "User IR " + std::to_string(row.number + 1) +
             " has no collection entry of its own; choose send or keep the pedal's. Nothing "
             "was changed.";
    if (row.kind == SyncKind::kSetting && row.choice == SyncChoice::kKeepBoth)
      return "A setting has no collection entry of its own; choose send or keep the pedal's "
             "for \"" +
             row.offlineName + "\". Nothing was changed.";
  }
  const bool pedalWritten =
      !outcome.presetsToPedal.empty() || !outcome.irsToPedal.empty() || outcome.settingsToPedal;
  // The editor's busy check applies only when something goes to the pedal; changes to the offline
  // copy alone skip it.
  if (pedalWritten) {
    std::lock_guard<iplug::EditorLock> lock(mEditor.EditorLock());
    if (std::string busy = mEditor.RearrangeBusyReason(); !busy.empty()) return busy;
  }
  return {};
}

bool SyncRun::Start(const PedalImage& offline, const PedalImage& pedal, std::vector<SyncRow> rows,
                    bool ask) {
  // A run already in progress is left alone: this returns false and leaves mResult untouched.
  if (Running()) return false;
  mResult.reset();
  mKept.clear();
  mDone.clear();
  mRows = std::move(rows);
  // The outcome is computed once here; every later phase reads mOutcome and mRows.
  mOutcome = ApplySyncPlan(offline, pedal, mRows);
  const SyncOutcome& out = *mOutcome;
  if (const std::string why = RefusalOf(out, mRows); !why.empty()) {
    End(SyncStatus::kRefused, why);
    return false;
  }
  size_t both = 0, toCopy = 0;
  for (const SyncRow& row : mRows) {
    both += row.choice == SyncChoice::kKeepBoth ? 1 : 0;
    toCopy += row.choice == SyncChoice::kKeepPedal ? 1 : 0;
  }
  if (ask) {
    std::string text = "Sync with the offline copy:";
    if (!out.presetsToPedal.empty() || !out.irsToPedal.empty() || out.settingsToPedal)
      text += "\n- to the pedal: " + Plural(out.presetsToPedal.size(), "preset", "presets") + ", " +
              Plural(out.irsToPedal.size(), "user IR", "user IRs") +
              (out.settingsToPedal ? " and settings" : "") +
              " (what it holds goes into a snapshot first; Undo puts the presets back)";
    if (toCopy > 0)
      text += "\n- to the offline copy: the pedal's " + Plural(toCopy, "version", "versions") +
              " (the copy as it is goes into Offline/Snapshots first)";
    if (both > 0)
      text += "\n- to the collection: the pedal's " + Plural(both, "preset", "presets") +
              " before the offline " + (both == 1 ? "one goes" : "ones go") + " to the pedal";
    text += "\nAre you sure to continue?";
    IModalServices* modal = mEditor.ModalServices();
    // Missing modal services count as a cancel, so ask=true never goes ahead without an answer.
    if (modal == nullptr ||
        modal->ShowMessageDialog(text, "", MessageBoxType::kOKCancel) != MessageBoxResult::kOK) {
      End(SyncStatus::kCancelled, "Nothing was changed.");
      return false;
    }
    // The question handed the lock back while it waited: look again.
    if (const std::string why = RefusalOf(out, mRows); !why.empty()) {
      End(SyncStatus::kRefused, why);
      return false;
    }
  }

  // The pedal's versions the offline ones replace are kept first.
  for (const SyncRow& row : mRows) {
    if (row.choice != SyncChoice::kKeepBoth) continue;
    const lib::CollectionAddResult added = KeepInCollection(mEditor, pedal, row);
    if (!added.Ok()) {
      // The first failure ends the run as refused while nothing has been added yet, and as failed
      // otherwise, because earlier entries stay in the collection.
      End(mKept.empty() ? SyncStatus::kRefused : SyncStatus::kFailed,
          "The pedal's preset " + ShownSlot(row.number, 0) +
              " could not be kept in the collection: " + added.error +
              (mKept.empty() ? " Nothing was changed."
                             : " Only the entries before it were added."));
      return false;
    }
    mKept.push_back(*added.entry);
  }
  if (!mKept.empty())
    mDone += Plural(mKept.size(), "preset", "presets") + " of the pedal kept in the collection. ";

  if (out.offlineChanged) {
    std::string error, snapshot;
    // On failure nothing is sent to the pedal; on success, snapshot names where the copy's old
    // content went.
    if (!mCopy.Replace(out.offline, "sync", error, &snapshot)) {
      End(SyncStatus::kFailed, mDone + "The offline copy was not changed: " + error);
      return false;
    }
    mDone += "The offline copy took the pedal's " + Plural(toCopy, "version", "versions") +
             " (what it held is in " + snapshot + "). ";
  }

  // Writing starts at the user IRs; StartPedalWrites falls through to later phases when there is
  // nothing to send.
  StartPedalWrites(Phase::kUserIRs);
  // True while a phase runs, or when the run has already ended successfully because the pedal gets
  // nothing; false for any other ending.
  return Running() || (mResult && mResult->Ok());
}

// `from` is the first phase still to consider: kUserIRs considers all three, kPresets skips the
// IRs, and kSettingsReadBack goes straight to the settings.
void SyncRun::StartPedalWrites(Phase from) {
  const SyncOutcome& out = *mOutcome;
  if (from == Phase::kUserIRs && !out.irsToPedal.empty()) {
    std::lock_guard<iplug::EditorLock> lock(mEditor.EditorLock());
    mPhase = Phase::kUserIRs;
    mDeadline = std::chrono::steady_clock::now() + kImportTime;
    // The verdict read is this import's, not an earlier one's.
    mEditor.State().mImportResult = {};
    // If the import cannot start, the run ends as refused when nothing else was done yet, and as
    // failed otherwise.
    if (!mEditor.Files().ImportBulkBytes(BulkImageOf(out.pedal, {}, out.irsToPedal)))
      End(mDone.empty() ? SyncStatus::kRefused : SyncStatus::kFailed,
          mDone + "The user IRs could not be sent to the pedal.");
    return;
  }
  if (from != Phase::kSettingsReadBack && !out.presetsToPedal.empty()) {
    std::vector<SlotWrite> writes;
    for (int slot : out.presetsToPedal)
      writes.push_back({slot, out.pedal.presets[static_cast<size_t>(slot)]});
    std::lock_guard<iplug::EditorLock> lock(mEditor.EditorLock());
    // The current result count is recorded so that CheckPresets waits for a new result instead of
    // reading an earlier one.
    mResultsSeen = mEditor.RearrangeResultCount();
    mPhase = Phase::kPresets;
    mEditor.WriteSlots("Sync with the offline copy", "sync", std::move(writes), false,
                       "The offline copy's presets go to the pedal.");
    CheckPresets(); // a refusal is its result already
    return;
  }
  StartSettings();
}

void SyncRun::StartSettings() {
  const std::vector<int> blocks = BlocksToPedal(*mOutcome, mRows);
  if (blocks.empty()) {
    // With no settings to send, the run ends here as succeeded, reporting what was done so far.
    End(SyncStatus::kSucceeded, mDone.empty() ? "Nothing was changed." : mDone);
    return;
  }
  std::lock_guard<iplug::EditorLock> lock(mEditor.EditorLock());
  if (!mEditor.State().mConnected) {
    End(SyncStatus::kFailed, mDone + "The pedal went before its settings were sent.");
    return;
  }
  // What the pedal holds now, kept before its settings change.
  SnapshotContent content;
  // All three blocks go into the snapshot, not only the ones about to change.
  for (int type : kSettingsBlockTypes)
    content.settingsBlocks.push_back(mEditor.Sender().SettingsBlockMessage(type));
  const lib::SnapshotWriteResult written = mEditor.Snapshots().Write(
      "sync-settings", BuildSnapshotImage(std::move(content)), std::time(nullptr));
  if (!written.written) {
    End(SyncStatus::kFailed,
        mDone + "The settings were not sent: no snapshot could be taken (" + written.error + ").");
    return;
  }
  // The read-back below decides whether these settings arrived.
  SendSettings(mEditor, mOutcome->pedal);
  // Read back: the blocks count as unknown until the pedal has sent them.
  for (int type : blocks) {
    mEditor.State().mSettingsKnown[static_cast<size_t>(type)] = false;
    mEditor.Sender().SendRequestSettings(type);
  }
  // CheckSettings gives the read-back until this deadline.
  mDeadline = std::chrono::steady_clock::now() + kReadBackTime;
  mPhase = Phase::kSettingsReadBack;
}

// Step polls this until every sent block is known again. It keeps waiting while the deadline has
// not passed and the pedal stays connected; a disconnect or a timeout ends the run as failed.
void SyncRun::CheckSettings() {
  std::lock_guard<iplug::EditorLock> lock(mEditor.EditorLock());
  const std::vector<int> blocks = BlocksToPedal(*mOutcome, mRows);
  bool known = true;
  for (int type : blocks)
    known = known && mEditor.State().mSettingsKnown[static_cast<size_t>(type)];
  if (!known) {
    if (std::chrono::steady_clock::now() < mDeadline && mEditor.State().mConnected) return;
    End(SyncStatus::kFailed, mDone + "The settings were sent, but the pedal did not send them "
                                     "back: whether it holds them is not known.");
    return;
  }
  // The planned pedal state, taken as wholly known, is compared with what the editor now holds.
  // Any setting row from that comparison means the pedal holds something other than what was sent;
  // preset and IR rows are ignored here.
  const auto held = PedalImageOf(mEditor);
  std::vector<SyncRow> sent;
  // `sent` is used only for the count in the closing message.
  for (const SyncRow& row : mRows)
    if (row.kind == SyncKind::kSetting && row.choice != SyncChoice::kKeepPedal) sent.push_back(row);
  std::string differs;
  for (const SyncRow& row : PlanSync(*WholeImage(mOutcome->pedal), *held))
    if (row.kind == SyncKind::kSetting) differs += (differs.empty() ? "" : ", ") + row.offlineName;
  if (!differs.empty()) {
    End(SyncStatus::kDiffers,
        mDone + "The pedal does not hold the settings that were sent: " + differs + ".");
    return;
  }
  mDone += Plural(sent.size(), "setting", "settings") + " sent to the pedal and read back. ";
  End(SyncStatus::kSucceeded, mDone);
}

// Each call does at most one check for the current phase and returns; an idle run does nothing.
void SyncRun::Step() {
  switch (mPhase) {
  case Phase::kIdle:
    return;
  case Phase::kUserIRs:
    CheckImport();
    return;
  case Phase::kPresets:
    CheckPresets();
    return;
  case Phase::kSettingsReadBack:
    CheckSettings();
    return;
  }
}

// The import ends with the pedal read again and its checksums held
// against what was sent.
void SyncRun::CheckImport() {
  RestoreResult result;
  {
    std::lock_guard<iplug::EditorLock> lock(mEditor.EditorLock());
    const SessionState& s = mEditor.State();
    // The import has ended once its result is reported and no snapshot is pending. Unless the
    // result is kNotSent, the result must also have ended, and the pedal must be connected with
    // its cache in sync and no bulk load running, so the verdict follows the reread.
    const bool ended = !s.ImportUnreported() && !mEditor.SnapshotPending();
    const bool settled = s.mConnected && s.mCacheInSync && !s.BulkLoading();
    const bool notSent = s.mImportResult.reason == RestoreResult::Reason::kNotSent;
    if (!ended || (!notSent && (!s.mImportResult.Ended() || !settled))) {
      // Until the deadline, keep waiting; after it, the run ends as failed.
      if (std::chrono::steady_clock::now() < mDeadline) return;
      End(SyncStatus::kFailed, mDone + "The user IRs were sent, but the pedal was not read "
                                       "again in time: whether it holds them is not known.");
      return;
    }
    // The result is copied out so it can be judged after the lock is released.
    result = s.mImportResult;
  }
  const size_t n = mOutcome->irsToPedal.size();
  if (result.Succeeded()) {
    mDone += Plural(n, "user IR", "user IRs") + " sent to the pedal and verified. ";
    // Goes on to the presets; kPresets makes StartPedalWrites pass over the IRs.
    StartPedalWrites(Phase::kPresets);
  } else if (result.reason == RestoreResult::Reason::kDiffers) {
    End(SyncStatus::kDiffers, mDone + "The user IRs were sent, but the pedal holds something "
                                      "else than was sent. Nothing more was written.");
  } else {
    End(SyncStatus::kFailed, mDone + "The user IRs did not reach the pedal (File > Snapshots... "
                                     "holds what it held). Nothing more was written.");
  }
}

void SyncRun::CheckPresets() {
  std::optional<RearrangeResult> written;
  {
    std::lock_guard<iplug::EditorLock> lock(mEditor.EditorLock());
    // No new result since the writes started: keep waiting. This phase has no deadline of its own.
    if (mEditor.RearrangeResultCount() == mResultsSeen) return;
    written = mEditor.LastRearrangeResult();
  }
  // A missing result counts as failed, while differs and cancelled carry over. A refusal counts as
  // refused only while nothing else has been done yet.
  if (!written || !written->Ok()) {
    SyncStatus status = SyncStatus::kFailed;
    if (written && written->status == RearrangeStatus::kDiffers) status = SyncStatus::kDiffers;
    if (written && written->status == RearrangeStatus::kCancelled) status = SyncStatus::kCancelled;
    if (written && written->status == RearrangeStatus::kRefused && mDone.empty())
      status = SyncStatus::kRefused;
    End(status, mDone + (written ? written->text : std::string()));
    return;
  }
  mDone += Plural(mOutcome->presetsToPedal.size(), "preset", "presets") +
           " written to the pedal and read back (Edit > Undo puts them back). ";
  // Leaves the presets phase before the settings start; StartSettings then either ends the run or
  // sets the read-back phase.
  mPhase = Phase::kIdle;
  StartPedalWrites(Phase::kSettingsReadBack);
}

// Gives a fraction from 0 to 1 while writing, 1 while reading settings back, and -1 when idle. For
// user IRs it is the restore's index over its count: 3 of 12 gives 0.25, and 0 when no current
// restore has a count.
double SyncRun::Progress() const {
  if (mPhase == Phase::kUserIRs) {
    std::lock_guard<iplug::EditorLock> lock(mEditor.EditorLock());
    const SessionState& s = mEditor.State();
    const auto* restore = s.Current<BackupRestore>();
    return restore && restore->mCount > 0 ? static_cast<double>(restore->mIndex) / restore->mCount
                                          : 0.0;
  }
  if (mPhase == Phase::kPresets) {
    std::lock_guard<iplug::EditorLock> lock(mEditor.EditorLock());
    const double p = mEditor.RearrangeProgress();
    // A negative rearrange progress is shown as 0.
    return p < 0 ? 0.0 : p;
  }
  return mPhase == Phase::kSettingsReadBack ? 1.0 : -1.0;
}

std::string SyncRun::Doing() const {
  switch (mPhase) {
  case Phase::kIdle:
    return "";
  case Phase::kUserIRs:
    return "Sending the user IRs to the pedal and reading it again...";
  case Phase::kPresets:
    return "Writing the presets to the pedal and reading them back...";
  case Phase::kSettingsReadBack:
    return "Reading the settings back from the pedal...";
  }
  return "";
}

// Trailing spaces are dropped, since each sentence added to mDone ends with one.
void SyncRun::End(SyncStatus status, const std::string& text) {
  mPhase = Phase::kIdle;
  std::string t = text;
  while (!t.empty() && t.back() == ' ') t.pop_back();
  mResult = SyncResult{status, t};
}

} // namespace zorel
