#pragma once

// The collection: preset files the user keeps on the computer, apart from
// the 128 slots of the pedal, with a name, tags and a note each.
//
//   <root>/Collection/Big Lead.q3p        the preset file, with its IR blocks
//   <root>/Collection/Big Lead.q3p.meta   its sidecar: id, name, tags, note,
//                                         origin (pedal serial, slot), date
//   <root>/Collection/index.sqlite        the index (CollectionIndex)
//
// The files are the truth. The sidecar is a small text file of "key=value"
// lines (backslash escapes \n, \r and \\ in values); a preset file without
// one is still an entry, named after its file. The index is rebuilt from
// the files when it is missing or damaged, and brought in step with the
// folder each time the collection is opened (files added, changed or
// removed by hand while the editor was not running).
//
// Not thread-safe; one process per library (LibraryLock) and one thread
// at a time.

#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "library/collection/CollectionIndex.h"

namespace zorel::lib {

inline constexpr const char* kCollectionFolder = "/Collection/";
inline constexpr const char* kCollectionIndexFile = "index.sqlite";
inline constexpr const char* kCollectionMetaExtension = ".meta";

// What the user says about an entry when saving or editing it.
struct EntryInfo {
  std::string name;
  std::vector<std::string> tags;
  std::string note;
  std::string originSerial;
  int originSlot = -1;
  int64_t added = 0; // 0: now
};

struct CollectionAddResult {
  std::optional<CollectionEntry> entry;
  std::string error;                       // why nothing was added
  std::vector<CollectionEntry> duplicates; // entries that already held the same content
  bool Ok() const { return entry.has_value(); }
};

// One file of a folder import.
struct ImportedFile {
  std::string file; // name in the folder imported from
  bool taken = false;
  std::string reason; // why it was refused; for a taken file, the entry it became
  std::optional<CollectionEntry> entry;
};

struct CollectionImportReport {
  std::string error; // the folder itself could not be read
  std::vector<ImportedFile> files;
  int Taken() const;
  int Refused() const;
};

class Collection {
public:
  explicit Collection(std::string libraryRoot);

  // Opens the index (creating, rebuilding or bringing it in step with the
  // folder). The message says what was rebuilt, when anything was.
  IndexOpening Open();
  const std::string& OpenMessage() const { return mOpenMessage; }
  std::string Folder() const;
  std::string IndexPath() const;
  std::string PathOf(const CollectionEntry& entry) const;

  // Adds a preset file (its bytes as a .q3p holds them) under info.name:
  // the file and its sidecar are written whole, then indexed.
  CollectionAddResult Add(std::span<const uint8_t> presetFile, const EntryInfo& info);
  // New name, tags and note of an entry; its file stays where it is.
  bool Update(int64_t id, const std::string& name, const std::vector<std::string>& tags,
              const std::string& note);
  // Deletes the entry's files and its row.
  bool Remove(int64_t id);

  std::vector<CollectionEntry> Find(const CollectionQuery& query);
  // By id ("17") or by file name, with or without ".q3p".
  std::optional<CollectionEntry> Resolve(const std::string& idOrFile);
  std::optional<CollectionEntry> Get(int64_t id);
  std::vector<std::vector<CollectionEntry>> Duplicates();
  std::vector<std::pair<std::string, int>> Tags();
  // The preset file of an entry, checked whole; nothing when it no longer
  // reads as one (`why` says what is wrong).
  std::optional<std::vector<uint8_t>> ReadPresetFile(const CollectionEntry& entry,
                                                     std::string& why) const;

  // Every regular file of `folder` (not its sub-folders): preset files that
  // load and are not already in the collection are added, with their
  // sidecar's name, tags and note when one lies beside them; each of the
  // others is reported with the reason it was refused.
  CollectionImportReport ImportFolder(const std::string& folder);

  // Rebuilds the index from the folder, whatever it holds now.
  int Rebuild();

  CollectionIndex& Index() { return mIndex; }

private:
  // Indexes the files of the folder that the index does not hold as they
  // are, and drops rows whose file is gone.
  int Reconcile(CollectionIndex& index, bool all);
  std::optional<CollectionEntry> EntryFromFile(const std::string& file, int64_t fallbackId);
  std::string UniqueFileName(const std::string& name) const;

  std::string mRoot;
  CollectionIndex mIndex;
  std::string mOpenMessage;
  bool mOpened = false;
};

// The sidecar of an entry, as text, and back. Unknown keys are ignored.
std::string FormatEntryMeta(const CollectionEntry& entry);
void ParseEntryMeta(const std::string& text, CollectionEntry& entry);

// "2026-12-09 23:46" in local time, for listings.
std::string FormatEntryDate(int64_t seconds);

// A file name made of an entry name: characters a file name cannot hold
// (or should not: '/', control characters, a leading '.') replaced.
std::string EntryFileStem(const std::string& name);

} // namespace zorel::lib
