#pragma once

// Applying a sync plan whose rows the user chose one by one, against the
// connected pedal and the library's offline copy. The order keeps
// everything: first the pedal's versions of "keep both" rows become
// collection entries, then the offline copy takes the pedal's versions
// (its old state goes to Offline/Snapshots first), then the pedal gets the
// offline versions: user IRs through the import (a snapshot of the whole
// pedal, then the upload, verified by reading the pedal again), presets as
// one write of their slots (a snapshot of the slots, write preset, read
// back, one undo step), settings after a snapshot of their blocks, read
// back from the pedal. Nothing waits: the
// caller calls Step() from its poll or tick until Running() is false; the
// editor lock is taken inside.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/host/PedalImage.h"
#include "app/host/SyncPlan.h"
#include "library/collection/Collection.h"

namespace zorel {

class ZorelControl;
class OfflinePedal;

enum class SyncStatus {
  kSucceeded, // every chosen row is on its side, the pedal's writes read back as sent
  kRefused,   // not possible now or not possible at all: nothing was changed
  kCancelled, // the user said no: nothing was changed
  kFailed,    // stopped part-way; the text says what was done
  kDiffers,   // written, but the pedal holds something else in some place
};

struct SyncResult {
  SyncStatus status = SyncStatus::kRefused;
  std::string text;
  bool Ok() const { return status == SyncStatus::kSucceeded; }
};

const char* SyncStatusName(SyncStatus status);

// The pedal's version of a preset row as a new collection entry (with the
// user IRs it plays, where the library holds them), from this pedal and
// slot. Other rows have no entry form: refused with the reason.
lib::CollectionAddResult KeepInCollection(ZorelControl& e, const PedalImage& pedal,
                                          const SyncRow& row);

class SyncRun {
public:
  // Each settings read-back gets this long.
  static constexpr std::chrono::seconds kReadBackTime{5};
  // The import of the user IRs, the pedal read again after it, gets this long.
  static constexpr std::chrono::seconds kImportTime{300};

  SyncRun(ZorelControl& editor, OfflinePedal& copy) : mEditor(editor), mCopy(copy) {}

  // Checks the rows, asks when `ask`, then changes the collection and the
  // offline copy and starts the pedal's writes. False when it ended at once
  // (Result() says how).
  bool Start(const PedalImage& offline, const PedalImage& pedal, std::vector<SyncRow> rows,
             bool ask);
  void Step();
  bool Running() const { return mPhase != Phase::kIdle; }
  const std::optional<SyncResult>& Result() const { return mResult; }
  // 0..1 while the pedal is written, -1 otherwise; and what runs now.
  double Progress() const;
  std::string Doing() const;
  // The entries "keep both" added, in order.
  const std::vector<lib::CollectionEntry>& Kept() const { return mKept; }

private:
  enum class Phase { kIdle, kUserIRs, kPresets, kSettingsReadBack };
  std::string RefusalOf(const SyncOutcome& outcome, const std::vector<SyncRow>& rows) const;
  // The pedal's writes, one kind after the other, from `phase` on.
  void StartPedalWrites(Phase from);
  void CheckImport();
  void CheckPresets();
  void StartSettings();
  void CheckSettings();
  void End(SyncStatus status, const std::string& text);

  ZorelControl& mEditor;
  OfflinePedal& mCopy;
  Phase mPhase = Phase::kIdle;
  std::unique_ptr<SyncOutcome> mOutcome;
  std::vector<SyncRow> mRows;
  uint64_t mResultsSeen = 0;
  std::chrono::steady_clock::time_point mDeadline;
  std::string mDone; // what has been done so far, for the result
  std::vector<lib::CollectionEntry> mKept;
  std::optional<SyncResult> mResult;
};

} // namespace zorel
