/*
 * Connects the editor's slot cache to the collection of preset files and to the slot history. Free
 * helpers decode preset payloads and snapshot images into names, shown values, differences,
 * carried user IRs and preset files. Librarian opens its collection and history lazily.
 * SlotWritten notes sightings under a mutex from the reply thread, and RecordSeen, reached through
 * Flush or History, moves them into the history on the user-interface thread. The overwrite
 * functions take the editor lock, read from the cache, the collection or the history, and pass an
 * insert RearrangeRequest to the editor's rearrangement. ExportSlots writes either preset files or
 * one bulk file.
 */
#include "editor/Librarian.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <utility>

#include "editor/ParamTable.h"
#include "editor/ZorelControl.h"
#include "library/BulkFile.h"
#include "library/FileReader.h"
#include "library/FileWriter.h"
#include "library/LibraryPaths.h"
#include "library/MirroredPedal.h"
#include "library/PresetFile.h"
#include "library/SlotCache.h"
#include "library/Snapshots.h"
#include "protocol/PresetRearrange.h"
#include "protocol/codec/Names.h"
#include "protocol/codec/PresetPayload.h"
#include "protocol/codec/SnapshotImage.h"

namespace zorel {

namespace {

// Reads kNameLength bytes at `offset` as characters and trims them, so the payload must hold at
// least offset + kNameLength bytes.
std::string NameAt(std::span<const uint8_t> payload, size_t offset) {
  return TrimName(
      std::string_view(reinterpret_cast<const char*>(payload.data() + offset), kNameLength));
}

// Returns the file's modification time in whole seconds, or 0 when stat fails, for example when
// the slot file does not exist.
int64_t FileSeconds(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_mtim.tv_sec) : 0;
}

// Each complete message of a byte stream, F0 to F7.
std::vector<std::span<const uint8_t>> Messages(std::span<const uint8_t> bytes) {
  // Bytes outside a message are skipped, and a message runs to the first F7 even if another F0
  // comes first. For 00 F0 01 F7 F0 02 the result is one span, F0 01 F7.
  std::vector<std::span<const uint8_t>> out;
  size_t start = 0;
  while (start < bytes.size()) {
    if (bytes[start] != 0xF0) {
      ++start;
      continue;
    }
    size_t end = start + 1;
    while (end < bytes.size() && bytes[end] != 0xF7) ++end;
    // The last F0 has no closing F7, so that unfinished tail is dropped rather than returned.
    if (end == bytes.size()) break;
    out.push_back(bytes.subspan(start, end - start + 1));
    start = end + 1;
  }
  return out;
}

} // namespace

// Goes from payload byte to normalized value, then to the real value snapped by Conform, then to
// the surface's display text. A non-empty unit is appended after one space.
std::string ShownParamValue(const iplug::IParam& param, int byte) {
  const double value = param.Conform(param.Denormalize(PayloadByteToNormalized(param, byte)));
  char text[iplug::IParam::kMaxTextLength];
  param.FormatValue(value, text, true);
  std::string shown = text;
  const char* unit = param.UnitText();
  if (unit[0] != '\0') shown += std::string(" ") + unit;
  return shown;
}

// If either side is not exactly kPresetPayloadSize, the result is empty, which looks the same as
// no differences. The order is the preset name, then the parameters by index, then the IR 7 and IR
// 8 names.
std::vector<ValueDifference>
DescribeVersionDifferences(std::span<const uint8_t> before, std::span<const uint8_t> after,
                           const std::function<const iplug::IParam*(int)>& param) {
  std::vector<ValueDifference> out;
  if (before.size() != kPresetPayloadSize || after.size() != kPresetPayloadSize) return out;
  // Names are quoted so that leading or trailing spaces, or an empty name, still show in the
  // readout.
  auto name = [&](const char* what, size_t offset) {
    const std::string a = NameAt(before, offset), b = NameAt(after, offset);
    if (a != b) out.push_back({what, "\"" + a + "\"", "\"" + b + "\""});
  };
  name("Preset name", kPayloadNameOffset);
  for (int i = 0; i < kNumPresetParams; ++i) {
    const int a = before[PayloadParamOffset(i)], b = after[PayloadParamOffset(i)];
    if (a == b) continue;
    const iplug::IParam* p = param(i);
    // A parameter without an object is listed by its index, with the raw bytes.
    if (p == nullptr) {
      out.push_back({"Parameter " + std::to_string(i), std::to_string(a), std::to_string(b)});
      continue;
    }
    std::string shownA = ShownParamValue(*p, a), shownB = ShownParamValue(*p, b);
    // Two bytes the surface shows alike (clamped, or rounded in the
    // readout) still differ: their stored values say how.
    if (shownA == shownB) {
      // For example, bytes 100 and 101 that both read "5.0" become "5.0 (100)" and "5.0 (101)".
      shownA += " (" + std::to_string(a) + ")";
      shownB += " (" + std::to_string(b) + ")";
    }
    out.push_back({p->Name(), shownA, shownB});
  }
  name("User IR 7 name", kPayloadIR7NameOffset);
  name("User IR 8 name", kPayloadIR8NameOffset);
  return out;
}

// Only the restore part of the image is scanned. Any message that is not a preset block, or whose
// checksum fails, is skipped without notice, so one bad block loses just that preset.
std::vector<lib::SnapshotPreset> SnapshotImagePresets(std::span<const uint8_t> image) {
  std::vector<lib::SnapshotPreset> out;
  const SnapshotParts parts = SplitSnapshotImage(image);
  if (!parts.ok) return out;
  for (std::span<const uint8_t> m : Messages(parts.restore)) {
    const auto view = ViewPresetBlock(m);
    if (!view || !view->checksumOk) continue;
    lib::SnapshotPreset p;
    p.slot = view->slot;
    std::copy(view->payload.begin(), view->payload.end(), p.payload.begin());
    out.push_back(p);
  }
  return out;
}

// The result is empty when the file holds no preset payload. Otherwise it has one entry for each
// enabled user IR whose carried block the cache does not already hold for that number.
std::vector<CarriedIR> IRsToUpload(std::span<const uint8_t> file, const lib::SlotCache& cache) {
  std::vector<CarriedIR> out;
  const auto payload = PayloadFromPresetFile(file);
  if (!payload) return out;
  // The file's blocks come in the order of the user IRs its preset plays.
  int block = 0;
  // Each enabled IR consumes the next block index, even when its number is out of range or the
  // cache already holds the block. This keeps IR 8 paired with the right block: with IR 7 off, IR
  // 8 takes block 0.
  auto check = [&](bool on, int number, const char* position) {
    if (!on) return;
    const auto carried = lib::PresetFileBlock(file, block++);
    if (!carried || number < 0 || number >= kUserIRSlotCount) return;
    if (cache.HoldsIRBlock(number, *carried)) return;
    out.push_back({number, position, *carried});
  };
  check(PayloadUserIR7On(*payload), PayloadUserIR7Number(*payload), "IR 7");
  check(PayloadUserIR8On(*payload), PayloadUserIR8Number(*payload), "IR 8");
  return out;
}

// Copies the first lib::kSoundParamCount values and both IR names out of a full payload.
// BuildPresetFile then adds the name and whatever IR blocks the cache supplies.
std::vector<uint8_t> PresetFileOfSlot(std::span<const uint8_t> payload,
                                      const lib::SlotCache& cache) {
  lib::PresetFileInput input;
  for (int i = 0; i < lib::kSoundParamCount; ++i)
    input.liveValues[static_cast<size_t>(i)] = payload[PayloadParamOffset(i)];
  input.ir7NameText = NameAt(payload, kPayloadIR7NameOffset);
  input.ir8NameText = NameAt(payload, kPayloadIR8NameOffset);
  return lib::BuildPresetFile(NameAt(payload, kPayloadNameOffset), input, cache);
}

// ---- Librarian ----------------------------------------------------------------

Librarian::Librarian(std::string libraryRoot, const lib::SlotCache& cache,
                     std::function<std::string()> serial)
    : mRoot(std::move(libraryRoot)), mCache(cache), mSerial(std::move(serial)) {}

// Opened once, and any message about its index is kept for TakeMessages.
lib::Collection& Librarian::Collection() {
  if (!mCollection) {
    mCollection = std::make_unique<lib::Collection>(mRoot);
    const lib::IndexOpening opening = mCollection->Open();
    if (!opening.message.empty()) mMessages.push_back(opening.message);
  }
  return *mCollection;
}

lib::SlotHistory& Librarian::History() {
  if (!mHistory) {
    // The serial is read a single time here, so the snapshot index and the library's sightings
    // below are all filed under that pedal.
    const std::string serial = mSerial ? mSerial() : std::string();
    mHistory = std::make_unique<lib::SlotHistory>(mRoot);
    const std::string root = mRoot;
    // The lister reads every snapshot on disk that the history asks for, up to 4 MiB each.
    // Unreadable files are skipped, and the write time is cut from nanoseconds to seconds.
    const lib::SnapshotLister lister = [root](const lib::SnapshotWanted& wanted) {
      std::vector<lib::SnapshotFileContent> out;
      lib::SnapshotStore store(root);
      for (const lib::SnapshotInfo& info : store.List()) {
        if (!wanted(info.name)) continue;
        const auto bytes = store.Read(info, 4 * 1024 * 1024);
        if (!bytes) continue;
        lib::SnapshotFileContent c;
        c.name = info.name;
        c.when = static_cast<int64_t>(info.writtenNs / 1000000000ull);
        c.presets = SnapshotImagePresets(*bytes);
        out.push_back(std::move(c));
      }
      return out;
    };
    const lib::IndexOpening opening = mHistory->Open(lister, serial);
    if (!opening.message.empty()) mMessages.push_back(opening.message);
    // What was seen before it opened, in order; then what the library holds,
    // which is the last of those (or, for a slot not seen since, what the
    // library held before the history was there to see it).
    RecordSeen();
    // Each cached slot is recorded with its file's modification time, which is 0 when stat fails,
    // and "library" as its source. These come after the noted sightings, so the library's copy is
    // the latest.
    std::vector<lib::SlotHistory::Sighting> held;
    for (int k = 0; k < kPresetSlotCount; ++k)
      if (const auto payload = mCache.ReadPresetSlot(k))
        held.push_back(
            {serial, k, *payload, FileSeconds(lib::PresetSlotPath(mRoot, k)), "library"});
    mHistory->RecordAll(held);
  }
  // This runs on every call, so anything noted since the last call is recorded before the history
  // is used.
  RecordSeen();
  return *mHistory;
}

void Librarian::RecordSeen() {
  std::vector<lib::SlotHistory::Sighting> seen;
  {
    std::lock_guard<std::mutex> lock(mSeenLock);
    // Swapping under the lock keeps SlotWritten's wait short: the disk work below runs after the
    // lock is released.
    seen.swap(mSeen);
  }
  if (!seen.empty() && HistoryOpen()) mHistory->RecordAll(seen);
}

std::vector<std::string> Librarian::TakeMessages() {
  // Hands over the queued messages and leaves the list empty.
  return std::exchange(mMessages, {});
}

void Librarian::SlotWritten(int slot, std::span<const uint8_t> payload, const std::string& source,
                            const std::string& serial) {
  // A sighting with an out-of-range slot or a wrong-sized payload is dropped without a message.
  if (slot < 0 || slot >= kPresetSlotCount || payload.size() != kPresetPayloadSize) return;
  lib::SlotHistory::Sighting seen{
      serial, slot, {}, static_cast<int64_t>(std::time(nullptr)), source};
  std::copy(payload.begin(), payload.end(), seen.payload.begin());
  std::lock_guard<std::mutex> lock(mSeenLock);
  mSeen.push_back(std::move(seen));
}

void Librarian::SnapshotWritten(const std::string& name, int64_t when,
                                std::span<const uint8_t> image) {
  // Opening the history indexes every snapshot on disk, this one too; the
  // versions seen before it go in first.
  const bool open = HistoryOpen();
  // When the history was closed, opening it indexes this snapshot from disk, so it is indexed
  // explicitly only when the history was already open.
  lib::SlotHistory& history = History();
  if (!open) return;
  lib::SnapshotFileContent c;
  c.name = name;
  c.when = when;
  c.presets = SnapshotImagePresets(image);
  history.IndexSnapshot(c, mSerial ? mSerial() : std::string());
}

void Librarian::Flush() {
  {
    std::lock_guard<std::mutex> lock(mSeenLock);
    // With nothing noted, the history is left unopened.
    if (mSeen.empty()) return;
  }
  // History() opens the history if needed and records the noted sightings through RecordSeen.
  History();
}

// ---- Overwrites of a slot ---------------------------------------------------

SlotExport ExportSlots(ZorelControl& editor, const std::vector<int>& slots,
                       const std::string& target) {
  std::lock_guard<iplug::EditorLock> lock(editor.EditorLock());
  SlotExport out;
  const lib::SlotCache& cache = editor.Library().Slots();
  // Only a target longer than ".q3b" that ends in exactly ".q3b", matched case-sensitively, counts
  // as a bulk file. Any other target is treated as a folder.
  const bool bulk = target.size() > 4 && target.compare(target.size() - 4, 4, ".q3b") == 0;
  SnapshotContent content;
  std::vector<int> irs;
  for (int slot : slots) {
    const auto payload =
        slot >= 0 && slot < kPresetSlotCount ? cache.ReadPresetSlot(slot) : std::nullopt;
    if (!payload) {
      out.missingSlots.push_back(slot);
      continue;
    }
    if (bulk) {
      content.presets.push_back({slot, *payload});
      if (PayloadUserIR7On(*payload)) irs.push_back(PayloadUserIR7Number(*payload));
      if (PayloadUserIR8On(*payload)) irs.push_back(PayloadUserIR8Number(*payload));
      continue;
    }
    // For example "05 Big Lead.q3p", with the slot as ShownSlot formats it and the name made into
    // a file stem.
    const std::string path = target + "/" + ShownSlot(slot, 0) + " " +
                             lib::EntryFileStem(NameAt(*payload, kPayloadNameOffset)) + ".q3p";
    const std::vector<uint8_t> file = PresetFileOfSlot(*payload, cache);
    // The first failed write stops the export with ok false; files already written stay where they
    // are.
    if (!lib::ReplaceFileContents(path, file, lib::Durability::kSynced)) {
      out.text = "The file " + path + " could not be written.";
      return out;
    }
    out.files.push_back(path);
  }
  // This also catches an empty `slots`, since 0 equals 0, and reports it as nothing in the
  // library.
  if (out.missingSlots.size() == slots.size()) {
    out.text = "None of the chosen presets is in the library; connect to the pedal first.";
    return out;
  }
  if (bulk) {
    std::sort(irs.begin(), irs.end());
    // Several presets can play the same user IR, so numbers are sorted and deduplicated to put
    // each IR block in the image once.
    irs.erase(std::unique(irs.begin(), irs.end()), irs.end());
    for (int n : irs) {
      const auto block = n < kUserIRSlotCount ? cache.ReadUserIRBlock(n) : std::nullopt;
      if (block)
        content.irs.push_back({n, *block});
      else
        out.missingIRs.push_back(n);
    }
    // The counts are taken before `content` is moved into the builder.
    const size_t presets = content.presets.size(), blocks = content.irs.size();
    const std::vector<uint8_t> image = BuildSnapshotImage(std::move(content));
    if (!lib::WriteBulkFile(target, image)) {
      out.text = "The file " + target + " could not be written.";
      return out;
    }
    out.files.push_back(target);
    // For example "3 preset(s) and 2 user IR(s) written to x.q3b.", followed by notes on missing
    // IRs and slots.
    out.text = std::to_string(presets) + " preset(s) and " + std::to_string(blocks) +
               " user IR(s) written to " + target + ".";
    if (!out.missingIRs.empty())
      out.text += " The library lacks " + std::to_string(out.missingIRs.size()) +
                  " user IR(s) they play; those are not in the file.";
  } else {
    out.text = std::to_string(out.files.size()) + " preset file(s) written to " + target + ".";
  }
  if (!out.missingSlots.empty())
    out.text += " " + std::to_string(out.missingSlots.size()) +
                " preset(s) are not in the library and were left out.";
  out.ok = true;
  return out;
}

std::string HistorySerial(ZorelControl& editor) {
  const SessionState& s = editor.State();
  // A connected pedal with a known serial is used, normalized. Otherwise the serial the library
  // mirrors is used, or "" when there is none.
  if (s.mConnected && !s.mSerialNumber.empty()) return lib::NormalizeSerial(s.mSerialNumber);
  return lib::ReadMirroredPedalSerial(editor.Library().Root()).value_or("");
}

lib::CollectionAddResult AddSlotToCollection(ZorelControl& editor, int slot, lib::EntryInfo info) {
  std::lock_guard<iplug::EditorLock> lock(editor.EditorLock());
  const lib::SlotCache& cache = editor.Library().Slots();
  const auto payload =
      slot >= 0 && slot < kPresetSlotCount ? cache.ReadPresetSlot(slot) : std::nullopt;
  if (!payload) {
    lib::CollectionAddResult refused;
    refused.error = "Preset " + std::to_string(slot) + " is not in the library.";
    return refused;
  }
  // An empty name takes the preset's own name. The origin is always overwritten with this pedal
  // and this slot.
  if (info.name.empty()) info.name = NameAt(*payload, kPayloadNameOffset);
  info.originSerial = HistorySerial(editor);
  info.originSlot = slot;
  return editor.Librarian().Collection().Add(PresetFileOfSlot(*payload, cache), info);
}

EntryLoadPlan PlanEntryLoad(ZorelControl& editor, const std::string& name, int slot) {
  std::lock_guard<iplug::EditorLock> lock(editor.EditorLock());
  EntryLoadPlan plan;
  // The slot is checked before the collection is opened or read.
  if (slot < 0 || slot >= kPresetSlotCount) {
    plan.problem = "There is no preset " + std::to_string(slot) + ": the presets are 00..127.";
    return plan;
  }
  lib::Collection& collection = editor.Librarian().Collection();
  plan.entry = collection.Resolve(name);
  if (!plan.entry) {
    plan.problem = "There is no entry \"" + name + "\" in the collection " + collection.Folder() +
                   " (give its number or file name as \"collection list\" shows them).";
    return plan;
  }
  std::string why;
  const auto bytes = collection.ReadPresetFile(*plan.entry, why);
  if (!bytes) {
    plan.problem = why;
    // The entry is cleared so that a caller sees only the problem.
    plan.entry.reset();
    return plan;
  }
  for (const CarriedIR& ir : IRsToUpload(*bytes, editor.Library().Slots()))
    plan.irNote += std::string(plan.irNote.empty() ? "" : "\n") + "The entry carries its own " +
                   ir.position + " \"" + lib::TrimName(lib::IRBlockName(ir.block)) +
                   "\", which goes up into user IR " + std::to_string(ir.number + 1) +
                   " first (the pedal holds something else there, as far as the library knows).";
  return plan;
}

bool LoadCollectionEntry(ZorelControl& editor, const lib::CollectionEntry& entry, int slot,
                         bool ask) {
  std::lock_guard<iplug::EditorLock> lock(editor.EditorLock());
  std::string why;
  const auto bytes = editor.Librarian().Collection().ReadPresetFile(entry, why);
  const auto payload = bytes ? PayloadFromPresetFile(*bytes) : std::nullopt;
  if (!payload) {
    // When the file was read but holds no preset payload, `why` is empty, so a generic reason is
    // given.
    return editor.RefuseRearrange(why.empty() ? "The entry's file is not a preset file." : why);
  }
  RearrangeRequest request;
  request.kind = RearrangeKind::kInsert;
  // Both from and to are the target slot, and the entry's payload is the inserted preset.
  request.from = slot;
  request.to = slot;
  request.inserted = *payload;
  request.source = "collection entry \"" + entry.name + "\"";
  // The user IRs it brings go up first, as a preset file's load does.
  std::vector<std::pair<int, lib::IRBlockBytes>> irs;
  // The carried IR blocks are passed with their numbers so that RearrangeAfterIRs can upload them
  // before the preset.
  for (const CarriedIR& ir : IRsToUpload(*bytes, editor.Library().Slots()))
    irs.emplace_back(ir.number, ir.block);
  return editor.RearrangeAfterIRs(request, irs, ask);
}

bool RestoreSlotVersion(ZorelControl& editor, int slot, int number, bool ask) {
  std::lock_guard<iplug::EditorLock> lock(editor.EditorLock());
  if (slot < 0 || slot >= kPresetSlotCount) {
    return editor.RefuseRearrange("There is no preset " + std::to_string(slot) +
                                  ": the presets are 00..127.");
  }
  const std::string serial = HistorySerial(editor);
  lib::SlotHistory& history = editor.Librarian().History();
  const std::vector<lib::SlotVersion> versions = history.Versions(serial, slot);
  // `number` is 1-based into the versions for this pedal and slot. If the history holds 3
  // versions, 3 selects versions[2], and 0 or 4 is refused.
  if (number < 1 || number > static_cast<int>(versions.size())) {
    return editor.RefuseRearrange("Preset " + ShownSlot(slot, 0) + " has no version " +
                                  std::to_string(number) + " (the history holds " +
                                  std::to_string(versions.size()) + ").");
  }
  const lib::SlotVersion& v = versions[static_cast<size_t>(number - 1)];
  // The payload is looked up by hash, which can be absent when no file holds that version any
  // more.
  const auto payload = history.Payload(v.hash);
  if (!payload) {
    return editor.RefuseRearrange("Version " + std::to_string(number) + " of preset " +
                                  ShownSlot(slot, 0) + " is no longer held by any file.");
  }
  RearrangeRequest request;
  request.kind = RearrangeKind::kInsert;
  request.from = slot;
  request.to = slot;
  request.inserted = *payload;
  request.source =
      "version " + std::to_string(number) + " (" + lib::FormatEntryDate(v.firstSeen) + ")";
  return editor.Rearrange(request, ask);
}

} // namespace zorel
