#pragma once

// Opening one of the library's SQLite indexes. The files an index covers
// are the truth; the index only makes them quick to list and search. So an
// index that is missing, damaged or of a layout this program does not know
// is rebuilt from the files, and the user is told when anything had been
// lost:
//   - missing: created and filled (a message only when there were files);
//   - damaged (not a database, or failing sqlite3's quick check): set aside
//     as "<name>.damaged" for whoever wants to look at it, then rebuilt;
//   - older layout: migrated step by step (`migrations`), or rebuilt when
//     no step leads from it; a newer one is rebuilt as well.
// The schema carries its version in PRAGMA user_version.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "library/collection/Sqlite.h"

namespace zorel::lib {

enum class IndexOpenKind {
  kOpened,   // as it was
  kCreated,  // new and empty: there was nothing to index
  kMigrated, // an older layout brought up to date
  kRebuilt,  // rebuilt from the files (missing, damaged or unknown layout)
  kFailed,   // no usable index: the caller works from the files alone
};

struct IndexOpening {
  IndexOpenKind kind = IndexOpenKind::kFailed;
  std::string message; // for the user; empty when there is nothing to say
  bool Usable() const { return kind != IndexOpenKind::kFailed; }
};

struct IndexSpec {
  std::string path;           // the database file
  std::string what;           // "collection index", for messages
  std::string filesDescribed; // "the preset files in <folder>", for messages
  int64_t version = 1;        // the layout this program writes
  std::string_view schema;    // creates every table of `version`
  // migrations[i] takes a database of version i + 1 to version i + 2.
  std::vector<std::string_view> migrations;
  // Fills a freshly created index from the files, inside the transaction
  // that created it; the number of items indexed, or -1 when it failed.
  std::function<int(sql::Database&)> fill;
};

IndexOpening OpenIndex(sql::Database& db, const IndexSpec& spec);

// "<path>.damaged": where a damaged index is set aside.
std::string DamagedIndexPath(const std::string& path);

} // namespace zorel::lib
