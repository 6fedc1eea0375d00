// zorelctl sync: what differs between the real pedal and the library's
// offline copy, and applying one side's versions to the other. Nothing is
// overwritten without a snapshot: the pedal's goes through the import, which
// writes one of the whole pedal first; the offline copy's old state goes to
// Offline/Snapshots before it is replaced.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/cli/Commands.h"
#include "app/host/OfflinePedal.h"
#include "app/host/SyncPlan.h"
#include "library/BulkFile.h"
#include "library/PresetFile.h"
#include "library/SlotCache.h"
#include "library/WavExport.h"
#include "protocol/codec/IrTransfer.h"
#include "protocol/codec/PedalMessages.h"
#include "protocol/codec/SettingsBlocks.h"

namespace zorel::cli {

namespace {

constexpr const char* kWhat = "sync";

bool IRNameMatches(const lib::SlotCache& slots, int n, const std::string& name) {
  const auto block = slots.ReadUserIRBlock(n);
  if (!block) return false;
  const std::string cached =
      sim::IRBlockIsEmpty(*block) ? std::string() : TrimName(sim::IRBlockName(*block));
  return cached == name;
}

bool ReadPedalDetails(Session& session) {
  if (!session.Locked([](ZorelControl& e) { return e.ReadUserIRNames(); }))
    return Fail(kWhat, "the pedal is busy");
  if (!session.WaitUntil([](ZorelControl& e) { return e.UserIRNamesKnown(); },
                         Session::Activity::kReceived))
    return Fail(kWhat, "the user IR names were not read: " + session.WaitFailure());
  session.Locked([](ZorelControl& e) {
    for (int type : {kSettingsMidiAssignments, kSettingsProgramMap})
      if (!e.State().mSettingsKnown[static_cast<size_t>(type)])
        e.Sender().SendRequestSettings(type);
  });
  if (!session.WaitUntil(
          [](ZorelControl& e) {
            return e.State().mSettingsKnown[kSettingsMidiAssignments] &&
                   e.State().mSettingsKnown[kSettingsProgramMap];
          },
          Session::Activity::kReceived))
    return Fail(kWhat, "the MIDI settings were not read: " + session.WaitFailure());
  return true;
}

// A settings parameter holds its block's byte as byte / maximum (normalized).
uint8_t SettingByte(ZorelControl& e, int param) {
  const iplug::IParam* p = e.ParamAt(param);
  if (!p || p->Max() <= 0) return 0;
  return static_cast<uint8_t>(std::lround(p->NormalizedCurrent() * p->Max()) & 0x7F);
}

// What the pedal holds, as the editor knows it after a connection: every
// preset from the cache, user IRs whose cached block carries the name the
// pedal reports (the others by name only), the settings blocks read.
std::unique_ptr<PedalImage> PedalImageOf(ZorelControl& e) {
  auto result = std::make_unique<PedalImage>();
  PedalImage& image = *result;
  const lib::SlotCache& slots = e.Library().Slots();
  for (int slot = 0; slot < kPresetSlotCount; ++slot)
    if (auto payload = slots.ReadPresetSlot(slot))
      image.state.presets[static_cast<size_t>(slot)] = *payload;
  const SessionState& s = e.State();
  for (int n = 0; n < kUserIRSlotCount; ++n) {
    const size_t i = static_cast<size_t>(n);
    image.irNames[i] = s.mPedalIRNames[i];
    if (s.mPedalIRNames[i] && IRNameMatches(slots, n, *s.mPedalIRNames[i])) {
      image.irKnown[i] = true;
      image.state.userIRs[i] = *slots.ReadUserIRBlock(n);
    }
  }
  // The bytes of the blocks, as the reply handler turned them into values.
  auto byte = [&](int param) { return SettingByte(e, param); };
  image.globalKnown = s.mSettingsKnown[kSettingsGlobal];
  for (const GlobalSettingsField& field : kGlobalSettingsFields)
    image.state.globalData[field.dataOffset] = byte(field.param);
  image.midiAssignmentsKnown = s.mSettingsKnown[kSettingsMidiAssignments];
  for (int k = 0; k < kMidiAssignmentCount; ++k)
    image.state.midiAssignments[static_cast<size_t>(k)] = byte(kMidiAssignmentFirstParam + k);
  image.programMapKnown = s.mSettingsKnown[kSettingsProgramMap];
  for (size_t k = 0; k < kProgramMapSize; ++k)
    image.state.programMap[k] = static_cast<uint8_t>(s.mProgramMap[k] & 0x7F);
  return result;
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
  std::vector<uint8_t> bytes;
  std::vector<int> slots = outcome.presetsToPedal;
  if (slots.empty() && outcome.irsToPedal.empty()) slots.push_back(0);
  for (int slot : slots) {
    const auto dump = BuildPresetDump(slot, outcome.pedal.presets[static_cast<size_t>(slot)]);
    bytes.insert(bytes.end(), dump.begin(), dump.end());
  }
  for (int n : outcome.irsToPedal)
    for (const auto& chunk : BuildIRTransfer(n, outcome.pedal.userIRs[static_cast<size_t>(n)]))
      bytes.insert(bytes.end(), chunk.begin(), chunk.end());
  return bytes;
}

// Settings go as the surface sends them, after the import's snapshot.
void SendSettings(ZorelControl& e, const sim::PedalState& pedal) {
  auto set = [&](int param, uint8_t v) {
    const iplug::IParam* p = e.ParamAt(param);
    if (p && p->Max() > 0 && SettingByte(e, param) != v) e.SetParameterValue(param, v / p->Max());
  };
  for (const GlobalSettingsField& field : kGlobalSettingsFields)
    set(field.param, pedal.globalData[field.dataOffset]);
  for (int k = 0; k < kMidiAssignmentCount; ++k)
    set(kMidiAssignmentFirstParam + k, pedal.midiAssignments[static_cast<size_t>(k)]);
  bool mapChanged = false;
  for (size_t k = 0; k < kProgramMapSize; ++k) {
    mapChanged = mapChanged || e.State().mProgramMap[k] != pedal.programMap[k];
    e.State().mProgramMap[k] = pedal.programMap[k];
  }
  if (mapChanged) e.Sender().SendSettingsBlock(kSettingsProgramMap);
}

// A free path in <library>/Collection/ for `name` and the extension.
std::string CollectionPath(const std::string& libraryRoot, std::string name,
                           const std::string& extension) {
  std::replace(name.begin(), name.end(), '/', '_');
  if (name.empty() || name == "." || name == "..") name = "Untitled";
  const std::string folder = libraryRoot + "/Collection/";
  std::string path = folder + name + extension;
  for (int n = 2; std::filesystem::exists(path); ++n)
    path = folder + name + " (" + std::to_string(n) + ")" + extension;
  return path;
}

} // namespace

// Keep both: the pedal's version of a preset becomes a preset file in the
// library's Collection folder (with the user IRs it plays, where the
// library holds them), of a user IR a WAV file there; the offline version
// then goes to the pedal as with send.
bool SaveToCollection(Session& session, const PedalImage& pedal, const SyncRow& row,
                      std::string& written) {
  std::error_code ec;
  std::filesystem::create_directories(session.LibraryRoot() + "/Collection", ec);
  const size_t i = static_cast<size_t>(row.number);
  if (row.kind == SyncKind::kPreset) {
    const ParsedPreset parsed = ParsePresetPayload(pedal.state.presets[i]);
    lib::PresetFileInput input;
    for (int k = 0; k < kNumPresetParams; ++k)
      input.liveValues[static_cast<size_t>(k)] = parsed.values[static_cast<size_t>(k)];
    input.ir7NameText = TrimName(parsed.ir7Name);
    input.ir8NameText = TrimName(parsed.ir8Name);
    written = CollectionPath(session.LibraryRoot(), TrimName(parsed.name), ".q3p");
    return session.Locked([&](ZorelControl& e) {
      return lib::WritePresetFile(written, input, e.Library().Slots()).written;
    });
  }
  if (row.kind == SyncKind::kUserIR && pedal.irKnown[i]) {
    written = CollectionPath(session.LibraryRoot(), row.pedalName, ".wav");
    std::string error;
    return lib::WriteIRWavFile(written, pedal.state.userIRs[i], error);
  }
  return false; // settings have no file of their own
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
