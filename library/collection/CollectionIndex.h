#pragma once

// The SQLite index of the collection folder: one row per preset file with
// what its sidecar says (name, tags, note, origin, date) and what its
// bytes say (the preset's own name, its content hash, how many IR blocks
// it carries). Searching and sorting happen here; the files themselves
// are read and written by Collection.
//
// Search: every word of the text must occur, case-insensitively, in the
// entry's name, the preset's name, its tags or its note (substring match,
// so that each key typed narrows the list). A tag filter matches one tag
// exactly, case-insensitively.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "library/collection/IndexFile.h"
#include "library/collection/Sqlite.h"

namespace zorel::lib {

struct CollectionEntry {
  int64_t id = 0;
  std::string file; // file name in the collection folder ("Big Lead.q3p")
  std::string name; // the entry's name as the user gave it
  std::string presetName;
  std::vector<std::string> tags;
  std::string note;
  std::string originSerial; // the pedal it was saved from; empty when not known
  int originSlot = -1;      // 0..127; -1 when not known (an imported file)
  int64_t added = 0;        // seconds since 1970
  std::string contentHash;  // SHA-256 of the preset file, 64 hex digits
  int irCount = 0;          // IR blocks carried (0..2)
  int64_t fileSize = 0;
  int64_t fileTime = 0; // modification time in ns, to notice a file changed behind the index
};

enum class CollectionSort { kName, kDate, kOriginSlot };

struct CollectionQuery {
  std::string text; // words, each of which must occur
  std::string tag;  // one tag, or empty for all
  CollectionSort sort = CollectionSort::kName;
  bool descending = false;
  int limit = -1; // at most this many rows; -1 all
};

class CollectionIndex {
public:
  static constexpr int64_t kSchemaVersion = 1;

  // Opens the index at `path`; `fill` rebuilds it from the files when it is
  // missing or damaged (see IndexFile.h).
  IndexOpening Open(const std::string& path, const std::string& filesDescribed,
                    std::function<int(CollectionIndex&)> fill);
  bool Usable() const { return mDb.IsOpen(); }

  // Adds or replaces the row of `entry.file`; an entry id of 0 takes a new
  // id. Returns the id, or 0 when the write failed.
  int64_t Put(const CollectionEntry& entry);
  bool Remove(int64_t id);
  bool RemoveFile(const std::string& file);

  std::vector<CollectionEntry> Find(const CollectionQuery& query);
  std::optional<CollectionEntry> Get(int64_t id);
  std::optional<CollectionEntry> GetByFile(const std::string& file);
  std::vector<CollectionEntry> WithHash(const std::string& contentHash);
  // Groups of two or more entries with the same content, each group by id.
  std::vector<std::vector<CollectionEntry>> Duplicates();
  // Every tag with the number of entries that carry it, by tag.
  std::vector<std::pair<std::string, int>> Tags();
  // Every file name with its size and time, to compare with the folder.
  std::vector<CollectionEntry> AllFiles();
  int64_t Count();
  int64_t MaxId();

  // Several writes as one: Put and Remove inside it join its transaction.
  sql::Database& Db() { return mDb; }

private:
  std::vector<CollectionEntry> Rows(sql::Statement& s);
  void LoadTags(std::vector<CollectionEntry>& entries);

  sql::Database mDb;
};

// Tags as the user writes them: split at commas, trimmed, empty ones and
// repeats (ignoring case) dropped, order kept.
std::vector<std::string> NormalizeTags(const std::vector<std::string>& tags);
std::string JoinTags(const std::vector<std::string>& tags);

} // namespace zorel::lib
