#pragma once

// Every version of a pedal's preset slot that the editor has seen: from the
// bulk read of a connection, from a store or a write of the editor's own,
// from the snapshots taken before an overwrite, and from the slot cache
// that the library held when the history was first opened.
//
//   <root>/History/versions.log   the journal: the truth
//   <root>/History/index.sqlite   its index, and that of the snapshots
//
// Only what changed is kept. A version is recorded when the slot held
// something else before it (the same content seen again by the next sync
// only moves its "last seen" time), and the 256 bytes of a payload are
// written once, under their content hash, however often the slot returns
// to them. Snapshot files are indexed where they lie; the journal takes a
// payload of theirs only when it has none of that content, so that a
// version survives the pruning of the snapshot that held it. The slot
// cache is not a home for a version at all: the next sync overwrites it.
//
// The journal is a text file of tab-separated lines, appended and synced:
//   P <hash> <512 hex digits>                            a payload
//   V <seconds> <slot> <hash> <source> <serial>          a version
// A line cut short by a crash is skipped when it is read. The index is
// rebuilt from the journal and the snapshot files when it is missing or
// damaged (IndexFile.h).

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/DataFormats.h"
#include "library/collection/IndexFile.h"
#include "library/collection/Sqlite.h"

namespace zorel::lib {

inline constexpr const char* kHistoryFolder = "/History/";
inline constexpr const char* kHistoryJournalFile = "versions.log";
inline constexpr const char* kHistoryIndexFile = "index.sqlite";

using SlotPayload = std::array<uint8_t, kPresetPayloadSize>;

struct SlotVersion {
  int number = 0; // 1 = the oldest version of the slot
  int slot = 0;
  std::string serial;
  int64_t firstSeen = 0; // seconds since 1970
  int64_t lastSeen = 0;
  std::string hash;   // SHA-256 of the payload, 64 hex digits
  std::string source; // "sync", "store", "library", "snapshot <file name>"
};

// The presets a snapshot file holds, (slot, payload) each; what a snapshot
// means is the protocol's business, so the editor hands this in.
struct SnapshotPreset {
  int slot = 0;
  SlotPayload payload{};
};
struct SnapshotFileContent {
  std::string name; // file name in the Snapshots folder
  int64_t when = 0; // seconds since 1970
  std::vector<SnapshotPreset> presets;
};
// Lists the snapshot files, reading only those `wanted` accepts by name
// (a snapshot of the whole pedal is some 750 KiB: those indexed already
// are not read again).
using SnapshotWanted = std::function<bool(const std::string& name)>;
using SnapshotLister = std::function<std::vector<SnapshotFileContent>(const SnapshotWanted&)>;

class SlotHistory {
public:
  static constexpr int64_t kSchemaVersion = 1;

  explicit SlotHistory(std::string libraryRoot);

  // Opens the index, rebuilding it from the journal and from the snapshots
  // `snapshots` lists (serial: the pedal they are of) when it must be, and
  // indexes the snapshots it has not seen yet.
  IndexOpening Open(const SnapshotLister& snapshots, const std::string& serial);
  bool IsOpen() const { return mOpened; }
  std::string Folder() const;
  std::string JournalPath() const;
  std::string IndexPath() const;

  // A version of `slot` on the pedal `serial` seen at `when`. True when it
  // is a new version (the slot held something else then); false when it
  // repeats the version of that time, or when it could not be recorded
  // (Error() says why).
  bool Record(const std::string& serial, int slot, std::span<const uint8_t> payload, int64_t when,
              const std::string& source);
  // Many at once (a sync of every slot), in order: one append to the
  // journal and one transaction. Returns how many were new versions, or -1
  // when they could not be recorded (none is then).
  struct Sighting {
    std::string serial;
    int slot = 0;
    SlotPayload payload{};
    int64_t when = 0;
    std::string source;
  };
  int RecordAll(const std::vector<Sighting>& sightings);
  // The presets of a snapshot taken at `when`: versions where they differ
  // from what the history knew of that time. Returns how many were new.
  int IndexSnapshot(const SnapshotFileContent& snapshot, const std::string& serial);
  bool SnapshotIndexed(const std::string& name);

  // The versions of `slot` of pedal `serial` (every pedal's when empty),
  // oldest first, numbered from 1.
  std::vector<SlotVersion> Versions(const std::string& serial, int slot);
  std::optional<SlotPayload> Payload(const std::string& hash);
  // Distinct payloads kept and versions recorded, for the curious.
  int64_t PayloadCount();
  int64_t VersionCount();

  const std::string& Error() const { return mError; }

private:
  int Fill(const SnapshotLister& snapshots, const std::string& serial);
  bool Append(const std::string& lines);
  bool PutPayload(const std::string& hash, std::span<const uint8_t> payload);
  bool InsertVersion(const std::string& serial, int slot, int64_t when, const std::string& hash,
                     const std::string& source);
  // The version of the slot that held at `when`: its id and hash.
  std::optional<std::pair<int64_t, std::string>> VersionAt(const std::string& serial, int slot,
                                                           int64_t when);
  // Adds the version to the index (in the caller's transaction) and its
  // journal lines to `lines`, unless it repeats the version of its time.
  bool Note(const std::string& serial, int slot, std::span<const uint8_t> payload, int64_t when,
            const std::string& source, std::string& lines);

  std::string mRoot;
  sql::Database mDb;
  bool mOpened = false;
  std::string mError;
};

// The 512 hex digits of a payload, and back (nothing unless exactly that).
std::string PayloadHex(std::span<const uint8_t> payload);
std::optional<SlotPayload> PayloadFromHex(const std::string& hex);

} // namespace zorel::lib
