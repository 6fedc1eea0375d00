/*
 * Stores the collection's entries in an SQLite index: one row per file in entries, plus one row
 * per tag in entry_tags for tag lookups. Every SELECT lists kColumns, and Rows decodes results in
 * that order. Put rewrites a row and its tag rows in one transaction. Find assembles its WHERE and
 * ORDER BY from a CollectionQuery. Opening, schema versioning and filling are handed to OpenIndex.
 */
#include "library/collection/CollectionIndex.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace zorel::lib {

namespace {

// file is UNIQUE, so each file has at most one row. search holds SearchText. Tags compare without
// regard to case, so "Lead" and "lead" are one key for an entry and for lookups.
constexpr std::string_view kSchema = R"(
CREATE TABLE entries(
  id INTEGER PRIMARY KEY,
  file TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  preset_name TEXT NOT NULL,
  tags TEXT NOT NULL,
  note TEXT NOT NULL,
  origin_serial TEXT NOT NULL,
  origin_slot INTEGER NOT NULL,
  added INTEGER NOT NULL,
  content_hash TEXT NOT NULL,
  ir_count INTEGER NOT NULL,
  file_size INTEGER NOT NULL,
  file_time INTEGER NOT NULL,
  search TEXT NOT NULL
);
CREATE TABLE entry_tags(
  entry INTEGER NOT NULL REFERENCES entries(id) ON DELETE CASCADE,
  tag TEXT NOT NULL COLLATE NOCASE,
  PRIMARY KEY(entry, tag)
);
CREATE INDEX entry_tags_by_tag ON entry_tags(tag);
CREATE INDEX entries_by_hash ON entries(content_hash);
CREATE INDEX entries_by_name ON entries(name COLLATE NOCASE);
CREATE INDEX entries_by_added ON entries(added);
CREATE INDEX entries_by_slot ON entries(origin_slot);
)";

// The order must match the column numbers Rows reads, 0 (id) through 12 (file_time). search is
// never selected.
constexpr std::string_view kColumns =
    "id, file, name, preset_name, tags, note, origin_serial, origin_slot, added, content_hash, "
    "ir_count, file_size, file_time";

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// What the search matches against: every searchable field, lower-cased,
// kept apart by a character no one types.
std::string SearchText(const CollectionEntry& e) {
  // The separator keeps a search word from matching across two fields. A name ending "big" next to
  // a preset name starting "lead" gives "big\x1flead", which does not hold "biglead".
  return Lower(e.name + "\x1f" + e.presetName + "\x1f" + JoinTags(e.tags) + "\x1f" + e.note);
}

// "Big  Lead" gives {"big", "lead"}. Empty text or spaces only give no words, and then Find
// filters on nothing.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!word.empty()) words.push_back(Lower(word));
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty()) words.push_back(Lower(word));
  return words;
}

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  const size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

} // namespace

// Each given string may hold several comma-separated tags. Each tag is trimmed, empty ones are
// dropped, and repeats that differ only in case are dropped with the first spelling kept. For
// example, {"Lead, clean", " lead,"} gives {"Lead", "clean"}.
std::vector<std::string> NormalizeTags(const std::vector<std::string>& tags) {
  std::vector<std::string> out;
  for (const std::string& given : tags) {
    size_t start = 0;
    // The <= also visits the empty piece after a final comma, or an empty given string. It trims
    // to nothing and is dropped.
    while (start <= given.size()) {
      size_t comma = given.find(',', start);
      if (comma == std::string::npos) comma = given.size();
      const std::string tag = Trim(given.substr(start, comma - start));
      const bool repeat = std::any_of(out.begin(), out.end(),
                                      [&](const std::string& t) { return Lower(t) == Lower(tag); });
      if (!tag.empty() && !repeat) out.push_back(tag);
      start = comma + 1;
    }
  }
  return out;
}

// Tags cannot contain commas once normalized, so ", " is an unambiguous separator for Rows to
// split on.
std::string JoinTags(const std::vector<std::string>& tags) {
  std::string text;
  for (const std::string& t : tags) text += (text.empty() ? "" : ", ") + t;
  return text;
}

IndexOpening CollectionIndex::Open(const std::string& path, const std::string& filesDescribed,
                                   std::function<int(CollectionIndex&)> fill) {
  IndexSpec spec;
  spec.path = path;
  spec.what = "collection index";
  spec.filesDescribed = filesDescribed;
  spec.version = kSchemaVersion;
  spec.schema = kSchema;
  // The lambda captures fill by reference, so it may be called only while this call runs.
  spec.fill = [this, &fill](sql::Database&) { return fill ? fill(*this) : 0; };
  return OpenIndex(mDb, spec);
}

// Returns the row's id, or 0 on any failure. An id of 0 or less binds NULL so SQLite assigns one.
int64_t CollectionIndex::Put(const CollectionEntry& e) {
  sql::Transaction tx(mDb);
  if (!tx.Began()) return 0;
  // Another row holding the same file under a different id is removed first, so the file keeps a
  // single row under e.id.
  if (auto old = GetByFile(e.file); old && old->id != e.id) Remove(old->id);
  sql::Statement s = mDb.Prepare(
      "INSERT OR REPLACE INTO entries(id, file, name, preset_name, tags, note, origin_serial, "
      "origin_slot, added, content_hash, ir_count, file_size, file_time, search) "
      "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)");
  if (e.id > 0)
    s.Bind(1, e.id);
  else
    s.BindNull(1);
  const std::vector<std::string> tags = NormalizeTags(e.tags);
  s.Bind(2, e.file)
      .Bind(3, e.name)
      .Bind(4, e.presetName)
      .Bind(5, JoinTags(tags))
      .Bind(6, e.note)
      .Bind(7, e.originSerial)
      .Bind(8, int64_t{e.originSlot})
      .Bind(9, e.added)
      .Bind(10, e.contentHash)
      .Bind(11, int64_t{e.irCount})
      .Bind(12, e.fileSize)
      .Bind(13, e.fileTime)
      .Bind(14, SearchText(e));
  if (!s.Run()) return 0;
  const int64_t id = e.id > 0 ? e.id : mDb.LastInsertId();
  // Tag rows are replaced wholesale: tags dropped from the entry disappear.
  sql::Statement clear = mDb.Prepare("DELETE FROM entry_tags WHERE entry = ?1");
  if (!clear.Bind(1, id).Run()) return 0;
  sql::Statement add = mDb.Prepare("INSERT OR IGNORE INTO entry_tags(entry, tag) VALUES(?1, ?2)");
  for (const std::string& tag : tags) {
    if (!add.Bind(1, id).Bind(2, tag).Run()) return 0;
    // Reset lets the prepared insert be bound and run again for the next tag.
    add.Reset();
  }
  return tx.Commit() ? id : 0;
}

bool CollectionIndex::Remove(int64_t id) {
  sql::Statement s = mDb.Prepare("DELETE FROM entries WHERE id = ?1");
  return s.Bind(1, id).Run();
}

bool CollectionIndex::RemoveFile(const std::string& file) {
  sql::Statement s = mDb.Prepare("DELETE FROM entries WHERE file = ?1");
  return s.Bind(1, file).Run();
}

std::vector<CollectionEntry> CollectionIndex::Rows(sql::Statement& s) {
  std::vector<CollectionEntry> out;
  while (s.Step()) {
    CollectionEntry e;
    e.id = s.Int(0);
    e.file = s.Text(1);
    e.name = s.Text(2);
    e.presetName = s.Text(3);
    // Stored normalized and joined by ", ", so splitting is all it takes.
    const std::string tags = s.Text(4);
    // "Lead, clean" gives {"Lead", "clean"}. An empty column gives no tags.
    for (size_t start = 0; start < tags.size();) {
      size_t end = tags.find(", ", start);
      if (end == std::string::npos) end = tags.size();
      e.tags.push_back(tags.substr(start, end - start));
      start = end + 2;
    }
    e.note = s.Text(5);
    e.originSerial = s.Text(6);
    e.originSlot = static_cast<int>(s.Int(7));
    e.added = s.Int(8);
    e.contentHash = s.Text(9);
    e.irCount = static_cast<int>(s.Int(10));
    e.fileSize = s.Int(11);
    e.fileTime = s.Int(12);
    out.push_back(std::move(e));
  }
  return out;
}

// Every word must appear as a substring of the lower-cased search text (AND). The tag matches
// without regard to case through its column collation.
std::vector<CollectionEntry> CollectionIndex::Find(const CollectionQuery& q) {
  const std::vector<std::string> words = Words(q.text);
  std::string sql = "SELECT " + std::string(kColumns) + " FROM entries WHERE 1";
  int param = 1;
  // The tag, when given, takes ?1 and the words follow. Tag "lead" with text "big amp" binds ?1,
  // ?2 and ?3, which is why the word index below is shifted by one.
  const int tagParam = q.tag.empty() ? 0 : param++;
  if (tagParam)
    sql +=
        " AND id IN (SELECT entry FROM entry_tags WHERE tag = ?" + std::to_string(tagParam) + ")";
  for (size_t i = 0; i < words.size(); ++i)
    sql += " AND instr(search, ?" + std::to_string(param++) + ") > 0";
  const char* dir = q.descending ? " DESC" : "";
  switch (q.sort) {
  case CollectionSort::kName:
    // Ties are broken by id in the same direction, so the order is stable.
    sql += std::string(" ORDER BY name COLLATE NOCASE") + dir + ", id" + dir;
    break;
  case CollectionSort::kDate:
    sql += std::string(" ORDER BY added") + dir + ", id" + dir;
    break;
  case CollectionSort::kOriginSlot:
    // Files of unknown origin come last either way.
    sql += std::string(" ORDER BY origin_slot < 0, origin_slot") + dir + ", name COLLATE NOCASE";
    break;
  }
  // A negative limit means no limit.
  if (q.limit >= 0) sql += " LIMIT " + std::to_string(q.limit);
  sql::Statement s = mDb.Prepare(sql);
  if (tagParam) s.Bind(tagParam, q.tag);
  for (size_t i = 0; i < words.size(); ++i)
    s.Bind(static_cast<int>(i) + 1 + (tagParam ? 1 : 0), words[i]);
  return Rows(s);
}

std::optional<CollectionEntry> CollectionIndex::Get(int64_t id) {
  sql::Statement s = mDb.Prepare("SELECT " + std::string(kColumns) + " FROM entries WHERE id = ?1");
  s.Bind(1, id);
  auto rows = Rows(s);
  if (rows.empty()) return std::nullopt;
  return std::move(rows.front());
}

std::optional<CollectionEntry> CollectionIndex::GetByFile(const std::string& file) {
  sql::Statement s =
      mDb.Prepare("SELECT " + std::string(kColumns) + " FROM entries WHERE file = ?1");
  s.Bind(1, file);
  auto rows = Rows(s);
  if (rows.empty()) return std::nullopt;
  return std::move(rows.front());
}

// Lowest id first, so ImportFolder names the oldest matching entry.
std::vector<CollectionEntry> CollectionIndex::WithHash(const std::string& contentHash) {
  sql::Statement s = mDb.Prepare("SELECT " + std::string(kColumns) +
                                 " FROM entries WHERE content_hash = ?1 ORDER BY id");
  s.Bind(1, contentHash);
  return Rows(s);
}

std::vector<std::vector<CollectionEntry>> CollectionIndex::Duplicates() {
  sql::Statement s =
      mDb.Prepare("SELECT " + std::string(kColumns) +
                  " FROM entries WHERE content_hash IN (SELECT content_hash FROM entries GROUP BY "
                  "content_hash HAVING COUNT(*) > 1) ORDER BY content_hash, id");
  std::vector<std::vector<CollectionEntry>> groups;
  for (CollectionEntry& e : Rows(s)) {
    // Rows come sorted by hash, so a new group starts whenever the hash changes. Each group holds
    // at least two entries, in id order.
    if (groups.empty() || groups.back().front().contentHash != e.contentHash) groups.emplace_back();
    groups.back().push_back(std::move(e));
  }
  return groups;
}

std::vector<std::pair<std::string, int>> CollectionIndex::Tags() {
  // Tags that differ only in case are counted together and listed in case-insensitive order.
  sql::Statement s = mDb.Prepare(
      "SELECT tag, COUNT(*) FROM entry_tags GROUP BY tag COLLATE NOCASE ORDER BY tag COLLATE "
      "NOCASE");
  std::vector<std::pair<std::string, int>> out;
  while (s.Step()) out.emplace_back(s.Text(0), static_cast<int>(s.Int(1)));
  return out;
}

std::vector<CollectionEntry> CollectionIndex::AllFiles() {
  sql::Statement s = mDb.Prepare("SELECT " + std::string(kColumns) + " FROM entries ORDER BY file");
  return Rows(s);
}

int64_t CollectionIndex::Count() {
  return mDb.QueryInt("SELECT COUNT(*) FROM entries").value_or(0);
}

int64_t CollectionIndex::MaxId() {
  // COALESCE gives 0 for an empty table, so the first id handed out is 1.
  return mDb.QueryInt("SELECT COALESCE(MAX(id), 0) FROM entries").value_or(0);
}

} // namespace zorel::lib
