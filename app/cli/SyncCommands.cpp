// zorelctl sync: what differs between the real pedal and the library's
// offline copy, and applying one side's versions to the other. Nothing is
// overwritten without a snapshot: the pedal's goes through the import, which
// writes one of the whole pedal first; the offline copy's old state goes to
// Offline/Snapshots before it is replaced.
#include <cstdio>
#include <filesystem>

#include "app/cli/Commands.h"
#include "app/host/OfflinePedal.h"
#include "app/host/SyncPlan.h"
#include "app/host/SyncRun.h"
#include "editor/Librarian.h"
#include "library/BulkFile.h"
#include "library/SlotCache.h"
#include "protocol/codec/SettingsBlocks.h"

namespace zorel::cli {

namespace {

constexpr const char* kWhat = "sync";

bool ReadPedalDetails(Session& session) {
  if (!session.Locked([](ZorelControl& e) { return RequestPedalDetails(e); }))
    return Fail(kWhat, "the pedal is busy");
  if (!session.WaitUntil([](ZorelControl& e) { return PedalDetailsKnown(e); },
                         Session::Activity::kReceived))
    return Fail(kWhat,
                "the user IR names and MIDI settings were not read: " + session.WaitFailure());
  return true;
}

// Reads from the pedal the user IRs of `rows` whose content the library does
// not hold, so that the pedal's version can be kept.
bool FetchPedalIRs(Session& session, const PedalImage& pedal, const std::vector<SyncRow>& rows) {
  const std::string scratch = session.LibraryRoot() + kOfflineFolder + "/sync-ir.wav";
  for (const SyncRow& row : rows) {
    if (row.kind != SyncKind::kUserIR || pedal.irKnown[static_cast<size_t>(row.number)]) continue;
    // The editor reads one thing from the pedal at a time.
    if (!session.WaitSettled()) return Fail(kWhat, session.WaitFailure());
    session.Locked([&](ZorelControl& e) {
      e.Library().Slots().ForgetIRSlot(row.number); // it holds another IR than the pedal
      e.ExportUserIR(row.number, scratch);
    });
    if (!session.WaitUntil(
            [](ZorelControl& e) { return e.IRExport().status != IRExportStatus::kReading; },
            Session::Activity::kReceived))
      return Fail(kWhat, "user IR " + std::to_string(row.number + 1) +
                             " was not read: " + session.WaitFailure());
  }
  std::error_code ignored;
  std::filesystem::remove(scratch, ignored);
  return true;
}

// The presets and IRs the pedal gets, as a bulk file for the import, which
// restores what a file holds and leaves the other presets as they are. With
// settings only, preset 0 goes as the pedal holds it: the import's snapshot
// of the whole pedal then comes before the settings change.
std::vector<uint8_t> BulkOf(const SyncOutcome& outcome) {
  std::vector<int> slots = outcome.presetsToPedal;
  if (slots.empty() && outcome.irsToPedal.empty()) slots.push_back(0);
  return BulkImageOf(outcome.pedal, slots, outcome.irsToPedal);
}

} // namespace

// Keep both, through the collection: the pedal's version of a preset
// becomes an entry (the index knows it at once); the offline version then
// goes to the pedal as with send.
bool SaveToCollection(Session& session, const PedalImage& pedal, const SyncRow& row,
                      std::string& written) {
  return session.Locked([&](ZorelControl& e) {
    const lib::CollectionAddResult added = KeepInCollection(e, pedal, row);
    if (!added.Ok()) return false;
    written = e.Librarian().Collection().PathOf(*added.entry);
    return true;
  });
}

namespace {

bool SendAll(Session& session, const PedalImage& offline, const PedalImage& pedal,
             const std::vector<SyncRow>& rows) {
  const auto applied = ApplySyncPlan(offline, pedal, rows);
  const SyncOutcome& outcome = *applied;
  const std::string bulk = session.LibraryRoot() + kOfflineFolder + "/sync-to-pedal.q3b";
  if (!lib::WriteBulkFile(bulk, BulkOf(outcome))) return Fail(kWhat, "cannot write " + bulk);
  // The import asks, writes the snapshot of the whole pedal (settings
  // included), sends, and reads the presets back to verify them.
  const bool imported = Restore(session, bulk);
  std::error_code ignored;
  std::filesystem::remove(bulk, ignored);
  if (!imported) return false;
  if (outcome.settingsToPedal) {
    session.Locked([&](ZorelControl& e) { SendSettings(e, outcome.pedal); });
    if (!session.WaitSettled()) return Fail(kWhat, session.WaitFailure());
  }
  std::printf("Sent to the pedal: %zu presets, %zu user IRs%s.\n", outcome.presetsToPedal.size(),
              outcome.irsToPedal.size(), outcome.settingsToPedal ? ", settings" : "");
  return true;
}

bool KeepPedal(Session& session, OfflinePedal& copy, const PedalImage& offline,
               const PedalImage& before, std::vector<SyncRow> rows) {
  if (!FetchPedalIRs(session, before, rows)) return false;
  const auto pedal = session.Locked([](ZorelControl& e) { return PedalImageOf(e); });
  for (SyncRow& row : rows) row.choice = SyncChoice::kKeepPedal;
  const auto applied = ApplySyncPlan(offline, *pedal, rows);
  const SyncOutcome& outcome = *applied;
  if (outcome.skipped > 0)
    return Fail(kWhat, std::to_string(outcome.skipped) +
                           " rows hold what the library could not read from the pedal; nothing "
                           "was changed");
  if (!session.Modal().AssumesYes())
    return Fail(kWhat, "the offline copy would be overwritten: add --yes");
  std::string error, snapshot;
  if (!copy.Replace(outcome.offline, "sync", error, &snapshot))
    return Fail(kWhat, "the offline copy was not changed: " + error);
  std::printf("Offline snapshot written: %s\n", snapshot.c_str());
  std::printf("The offline copy now holds the pedal's versions of %zu rows.\n", rows.size());
  return true;
}

} // namespace

bool Sync(Session& session, std::vector<SyncRow>* plan) {
  const std::string path = OfflineStatePath(session.LibraryRoot());
  if (!std::filesystem::exists(path)) return Fail(kWhat, "there is no offline copy (" + path + ")");
  OfflinePedal copy(session.LibraryRoot());
  std::string error;
  if (!copy.Open(error)) return Fail(kWhat, "the offline copy: " + error);
  if (!session.Connect()) return Fail(kWhat, session.WaitFailure());
  if (!ReadPedalDetails(session)) return false;

  const auto offline = WholeImage(copy.State());
  const auto pedal = session.Locked([](ZorelControl& e) { return PedalImageOf(e); });
  std::vector<SyncRow> rows = PlanSync(*offline, *pedal);
  for (const SyncRow& row : rows) std::printf("%s\n", DescribeSyncRow(row).c_str());
  std::printf("%zu differences between the pedal and the offline copy.\n", rows.size());
  if (plan) *plan = rows;
  if (rows.empty()) return true;
  switch (session.Args().syncMode) {
  case Invocation::SyncMode::kDryRun:
    return true;
  case Invocation::SyncMode::kSendAll:
    return SendAll(session, *offline, *pedal, rows);
  case Invocation::SyncMode::kKeepPedal:
    return KeepPedal(session, copy, *offline, *pedal, rows);
  }
  return false;
}

} // namespace zorel::cli
