#pragma once

// The computer side of the librarian: the collection of preset files and
// the history of every version of the pedal's slots, on the editor's
// library folder. The indexes are pure library code (library/collection);
// this is where they meet the editor: which pedal a version is of, what a
// snapshot holds, the preset file of a cached slot, the surface's names of
// the values that differ between two versions, and the overwrites of a
// slot with an entry or an old version, which go through the editor's
// rearrangement (a snapshot of the slot first, then write preset and a
// read-back; RearrangeResult tells how it ended).
//
// Versions are noted as the slot cache writes them (a sync, a store, a
// rewrite's read-back: on whichever thread handles the reply) and recorded
// from the user-interface thread at the next device tick, so that the
// reply handling never waits for the disk of the history.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "library/IRBlock.h"
#include "library/collection/Collection.h"
#include "library/collection/SlotHistory.h"
#include "plugin/IParam.h"

namespace zorel {

namespace lib {
class SlotCache;
}
class ZorelControl;
struct RearrangeResult;

// One sound value that differs between two versions of a preset, named and
// shown as the control surface shows it ("GAIN", "5.2" -> "6.0").
struct ValueDifference {
  std::string name;
  std::string before;
  std::string after;
};

// The differences of `after` from `before`: the preset's name, the 74
// sound values (through `param`, which gives each parameter's object) and
// the names of the two user IRs.
std::vector<ValueDifference>
DescribeVersionDifferences(std::span<const uint8_t> before, std::span<const uint8_t> after,
                           const std::function<const iplug::IParam*(int)>& param);

// A parameter's value as the surface shows it, for a payload byte.
std::string ShownParamValue(const iplug::IParam& param, int byte);

// The presets of a snapshot image (as SnapshotStore writes it); empty when
// the image is damaged.
std::vector<lib::SnapshotPreset> SnapshotImagePresets(std::span<const uint8_t> image);

// A user IR block a preset file carries for the IR number its preset
// plays, where the library does not know the pedal to hold that block.
struct CarriedIR {
  int number = 0;       // user IR 0..255
  const char* position; // "IR 7" or "IR 8"
  lib::IRBlockBytes block{};
};
std::vector<CarriedIR> IRsToUpload(std::span<const uint8_t> file, const lib::SlotCache& cache);

// The preset file (.q3p) of a cached slot: its name, its values, the names
// of its user IRs and the blocks of those the library holds.
std::vector<uint8_t> PresetFileOfSlot(std::span<const uint8_t> payload,
                                      const lib::SlotCache& cache);

class Librarian {
public:
  // `serial` tells which pedal the slot cache mirrors now.
  Librarian(std::string libraryRoot, const lib::SlotCache& cache,
            std::function<std::string()> serial);

  // Opened at the first use; the messages of an index that had to be
  // rebuilt are kept for the front end (TakeMessages). The history, when
  // it opens, also takes what the slot cache holds.
  lib::Collection& Collection();
  lib::SlotHistory& History();
  std::vector<std::string> TakeMessages();

  // A slot the cache wrote: noted now, recorded by Flush.
  void SlotWritten(int slot, std::span<const uint8_t> payload, const std::string& source,
                   const std::string& serial);
  // A snapshot written before an overwrite: its presets are indexed.
  void SnapshotWritten(const std::string& name, int64_t when, std::span<const uint8_t> image);
  // Records what was noted (the device tick; a history query first),
  // opening the history when there is something to record.
  void Flush();
  bool HistoryOpen() const { return mHistory != nullptr && mHistory->IsOpen(); }

private:
  void RecordSeen();

  std::string mRoot;
  const lib::SlotCache& mCache;
  std::function<std::string()> mSerial;
  std::unique_ptr<lib::Collection> mCollection;
  std::unique_ptr<lib::SlotHistory> mHistory;
  std::vector<std::string> mMessages;
  std::mutex mSeenLock; // the reply thread notes, the tick records
  std::vector<lib::SlotHistory::Sighting> mSeen;
};

// ---- Overwrites of a slot ---------------------------------------------------

// Preset `slot` (0..127) as the library holds it, with the user IRs it
// plays, kept as a new entry; `info` gives name (empty: the preset's),
// tags and note, and the origin is filled in (this pedal, this slot).
lib::CollectionAddResult AddSlotToCollection(ZorelControl& editor, int slot, lib::EntryInfo info);

// What a front end gets before a load: the entry, and what the user should
// know about its user IRs (empty when the pedal holds the IRs it carries).
struct EntryLoadPlan {
  std::optional<lib::CollectionEntry> entry;
  std::string problem; // why it cannot be loaded
  std::string irNote;
};

// Checks an entry (by id, file name or name) for loading onto `slot`.
EntryLoadPlan PlanEntryLoad(ZorelControl& editor, const std::string& entry, int slot);

// Loads the entry's preset onto `slot` (0..127): the user IRs it carries
// that the pedal does not hold go up first (RearrangeAfterIRs), then a
// snapshot of the slot, write preset, read back. False when nothing was started; the result
// comes as every rearrangement's does (LastRearrangeResult).
bool LoadCollectionEntry(ZorelControl& editor, const lib::CollectionEntry& entry, int slot,
                         bool ask);

// Version `number` (1 = the oldest) of `slot` back onto the pedal, as a
// store with its snapshot first and a read-back.
bool RestoreSlotVersion(ZorelControl& editor, int slot, int number, bool ask);

// Chosen slots out of the library: one preset file each (with the user
// IRs it plays) into the folder `target`, named "05 Big Lead.q3p", or,
// when `target` ends in ".q3b", one bulk file of their preset dumps and
// the dumps of the user IRs they play: a backup of only those presets,
// which a restore puts back without touching the others.
struct SlotExport {
  bool ok = false;
  std::string text;               // what was written, or why nothing was
  std::vector<std::string> files; // written, in order
  std::vector<int> missingSlots;  // presets the library lacked: not exported
  std::vector<int> missingIRs;    // user IRs a bulk file's presets play that the library lacked
};
SlotExport ExportSlots(ZorelControl& editor, const std::vector<int>& slots,
                       const std::string& target);

// The pedal whose versions the history shows: the connected one, else the
// one the library mirrors.
std::string HistorySerial(ZorelControl& editor);

} // namespace zorel
