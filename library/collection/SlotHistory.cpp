/*
 * Keeps the slot history as an append-only text journal plus an SQLite index of payloads, versions
 * and the names of snapshots already indexed. Open runs OpenIndex with Fill as its rebuild, which
 * replays the journal's P and V lines and then reads every snapshot. On an ordinary opening, only
 * the snapshots not yet named in the index are read. Record and IndexSnapshot go through
 * RecordAll, which passes each sighting to Note inside one transaction; Append writes and syncs
 * the gathered journal lines before the commit. The queries read the index only.
 */
#include "library/collection/SlotHistory.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "library/FileReader.h"
#include "library/LibraryPaths.h"
#include "library/Sha256.h"

namespace zorel::lib {

namespace {

// payloads is keyed by content hash, so each distinct content is stored once. versions_by_slot
// serves the lookups by serial and slot, ordered by first_seen, that VersionAt and Note make.
constexpr std::string_view kSchema = R"(
CREATE TABLE payloads(
  hash TEXT PRIMARY KEY,
  bytes BLOB NOT NULL
);
CREATE TABLE versions(
  id INTEGER PRIMARY KEY,
  serial TEXT NOT NULL,
  slot INTEGER NOT NULL,
  first_seen INTEGER NOT NULL,
  last_seen INTEGER NOT NULL,
  hash TEXT NOT NULL,
  source TEXT NOT NULL
);
CREATE INDEX versions_by_slot ON versions(serial, slot, first_seen);
CREATE TABLE snapshots(name TEXT PRIMARY KEY);
)";

// The largest journal read back: some two million versions.
constexpr uint64_t kJournalLimit = uint64_t{1} << 30;

// Tabs and line breaks would break a journal line; nothing else does.
std::string Field(const std::string& text) {
  // Replaces rather than drops, so "a\tb" becomes "a b". Note applies it to serial and source
  // before both the index and the journal see them, so the two agree.
  std::string out = text;
  for (char& c : out)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return out;
}

// Empty fields are kept: "V\t\tx" gives three fields, and a line without tabs gives one. Fill
// relies on the exact counts, 3 for P and 6 for V.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return out;
    start = tab + 1;
  }
}

// Only lowercase hex digits pass; an uppercase hash is rejected, not normalized.
bool IsHash(const std::string& s) {
  if (s.size() != 64) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// The whole string must be a number: "12x", "" and out-of-range values fail through end and errno.
// A leading sign or leading whitespace passes, as strtoll allows them.
bool ToInt(const std::string& s, int64_t& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long long n = std::strtoll(s.c_str(), &end, 10);
  if (*end != '\0' || errno != 0) return false;
  v = n;
  return true;
}

} // namespace

// High nibble first: the byte 0x3A gives "3a".
std::string PayloadHex(std::span<const uint8_t> payload) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(payload.size() * 2);
  for (uint8_t b : payload) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 0x0F]);
  }
  return out;
}

// Uppercase digits and any length other than twice kPresetPayloadSize give nothing.
std::optional<SlotPayload> PayloadFromHex(const std::string& hex) {
  if (hex.size() != kPresetPayloadSize * 2) return std::nullopt;
  SlotPayload p{};
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  for (size_t i = 0; i < p.size(); ++i) {
    const int hi = nibble(hex[2 * i]);
    const int lo = nibble(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    p[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return p;
}

SlotHistory::SlotHistory(std::string libraryRoot) : mRoot(std::move(libraryRoot)) {}

// Folder ends in "/", so the file names are appended to it directly.
std::string SlotHistory::Folder() const {
  return mRoot + kHistoryFolder;
}

std::string SlotHistory::JournalPath() const {
  return Folder() + kHistoryJournalFile;
}

std::string SlotHistory::IndexPath() const {
  return Folder() + kHistoryIndexFile;
}

IndexOpening SlotHistory::Open(const SnapshotLister& snapshots, const std::string& serial) {
  CreateFolder(mRoot);
  const std::string folder = Folder();
  // The folder is created without its trailing slash.
  CreateFolder(folder.substr(0, folder.size() - 1));
  IndexSpec spec;
  spec.path = IndexPath();
  spec.what = "history index";
  spec.filesDescribed = JournalPath() + " and the snapshots";
  spec.version = kSchemaVersion;
  spec.schema = kSchema;
  // snapshots and serial are captured by reference; OpenIndex calls fill before Open returns.
  spec.fill = [&](sql::Database&) { return Fill(snapshots, serial); };
  IndexOpening opening = OpenIndex(mDb, spec);
  mOpened = opening.Usable();
  // After a rebuild, Fill has already indexed every snapshot, and kFailed leaves mOpened false, so
  // only kOpened and kMigrated need the catch-up.
  if (mOpened && snapshots &&
      (opening.kind == IndexOpenKind::kOpened || opening.kind == IndexOpenKind::kMigrated)) {
    // Snapshots written while the history was not looking (an older editor).
    for (const SnapshotFileContent& s :
         snapshots([this](const std::string& name) { return !SnapshotIndexed(name); }))
      IndexSnapshot(s, serial);
  }
  return opening;
}

int SlotHistory::Fill(const SnapshotLister& snapshots, const std::string& serial) {
  // Within the opening's own transaction: the index is empty, so the
  // journal's versions go in as they stand.
  mOpened = true;
  const WholeFile journal = LoadWholeFile(JournalPath(), kJournalLimit);
  int count = 0;
  if (journal.Ok()) {
    const std::string text(journal.bytes.begin(), journal.bytes.end());
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      // A last line without its line break was cut short by a crash.
      if (end == std::string::npos) break;
      const std::vector<std::string> f = SplitTabs(text.substr(start, end - start));
      start = end + 1;
      int64_t when = 0, slot = 0;
      // A P line is stored only when its hex decodes and hashes to the hash it states; a bad line
      // is skipped, but a failed insert makes the whole rebuild fail with -1.
      if (f.size() == 3 && f[0] == "P" && IsHash(f[1])) {
        const auto payload = PayloadFromHex(f[2]);
        if (payload && Sha256Hex(*payload) == f[1] && !PutPayload(f[1], *payload)) return -1;
      } else if (f.size() == 6 && f[0] == "V" && ToInt(f[1], when) && ToInt(f[2], slot) &&
                 slot >= 0 && slot < kPresetSlotCount && IsHash(f[3])) {
        if (!InsertVersion(f[5], static_cast<int>(slot), when, f[3], f[4])) return -1;
        ++count;
      }
    }
  }
  // Snapshots do go through Note, so a preset matching the journal's version of that time adds
  // nothing.
  if (snapshots)
    for (const SnapshotFileContent& s : snapshots([](const std::string&) { return true; }))
      count += IndexSnapshot(s, serial);
  return count;
}

bool SlotHistory::Append(const std::string& lines) {
  // With O_APPEND, each write lands at the end of the journal.
  const int fd = ::open(JournalPath().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    mError = "the history " + JournalPath() + " cannot be opened (" + std::strerror(errno) + ")";
    return false;
  }
  size_t done = 0;
  bool ok = true;
  // The loop retries after EINTR and continues after short writes; a write of 0 counts as failure,
  // so the loop cannot spin.
  while (ok && done < lines.size()) {
    const ssize_t n = ::write(fd, lines.data() + done, lines.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  // fsync makes the lines durable before RecordAll commits the index.
  ok = ok && ::fsync(fd) == 0;
  if (!ok)
    mError = "the history " + JournalPath() + " cannot be written (" + std::strerror(errno) + ")";
  ::close(fd);
  return ok;
}

bool SlotHistory::PutPayload(const std::string& hash, std::span<const uint8_t> payload) {
  // OR IGNORE: a hash already present keeps its stored bytes.
  sql::Statement s = mDb.Prepare("INSERT OR IGNORE INTO payloads(hash, bytes) VALUES(?1, ?2)");
  return s.Bind(1, hash).Bind(2, payload).Run();
}

bool SlotHistory::InsertVersion(const std::string& serial, int slot, int64_t when,
                                const std::string& hash, const std::string& source) {
  // ?3 fills both first_seen and last_seen, so a new version starts as seen once.
  sql::Statement s = mDb.Prepare("INSERT INTO versions(serial, slot, first_seen, last_seen, hash, "
                                 "source) VALUES(?1, ?2, ?3, ?3, ?4, ?5)");
  return s.Bind(1, serial).Bind(2, int64_t{slot}).Bind(3, when).Bind(4, hash).Bind(5, source).Run();
}

// The latest first_seen at or before when wins, and on a tie the higher id wins. With A first seen
// at 100 and B at 200, a lookup at 150 gives A.
std::optional<std::pair<int64_t, std::string>> SlotHistory::VersionAt(const std::string& serial,
                                                                      int slot, int64_t when) {
  sql::Statement s = mDb.Prepare("SELECT id, hash FROM versions WHERE serial = ?1 AND slot = ?2 "
                                 "AND first_seen <= ?3 ORDER BY first_seen DESC, id DESC LIMIT 1");
  s.Bind(1, serial).Bind(2, int64_t{slot}).Bind(3, when);
  if (!s.Step()) return std::nullopt;
  return std::make_pair(s.Int(0), s.Text(1));
}

bool SlotHistory::Note(const std::string& rawSerial, int slot, std::span<const uint8_t> payload,
                       int64_t when, const std::string& rawSource, std::string& lines) {
  const std::string serial = Field(rawSerial), source = Field(rawSource);
  const std::string hash = Sha256Hex(payload);
  // The same content as the version holding at when only extends last_seen. MAX keeps an older
  // sighting from moving it back: A seen from 100 to 300, sighted again at 250, keeps 300.
  if (const auto at = VersionAt(serial, slot, when); at && at->second == hash) {
    sql::Statement s =
        mDb.Prepare("UPDATE versions SET last_seen = MAX(last_seen, ?2) WHERE id = ?1");
    s.Bind(1, at->first).Bind(2, when).Run();
    return false;
  }
  // Seen earlier than the version that follows, with the same content (a
  // sighting recorded after a snapshot of a later second): the same version.
  sql::Statement next = mDb.Prepare("SELECT id, hash FROM versions WHERE serial = ?1 AND slot = ?2 "
                                    "AND first_seen > ?3 ORDER BY first_seen, id LIMIT 1");
  next.Bind(1, serial).Bind(2, int64_t{slot}).Bind(3, when);
  // With A at 100 and B at 200, a sighting of B's content at 150 moves B's first_seen to 150
  // instead of adding a version.
  if (next.Step() && next.Text(1) == hash) {
    sql::Statement s = mDb.Prepare("UPDATE versions SET first_seen = ?2 WHERE id = ?1");
    s.Bind(1, next.Int(0)).Bind(2, when).Run();
    return false;
  }
  // A P line is written only when the index lacks that content.
  if (!Payload(hash)) {
    lines += "P\t" + hash + "\t" + PayloadHex(payload) + "\n";
    if (!PutPayload(hash, payload)) return false;
  }
  // The field order matches Fill's parse, with the serial last.
  lines += "V\t" + std::to_string(when) + "\t" + std::to_string(slot) + "\t" + hash + "\t" +
           source + "\t" + serial + "\n";
  return InsertVersion(serial, slot, when, hash, source);
}

// Sightings with an out-of-range slot are skipped and not counted.
int SlotHistory::RecordAll(const std::vector<Sighting>& sightings) {
  mError.clear();
  if (!mOpened) return -1;
  sql::Transaction tx(mDb);
  if (!tx.Began()) {
    mError = "the history index could not be written (" + mDb.Error() + ")";
    return -1;
  }
  std::string lines;
  int added = 0;
  for (const Sighting& s : sightings)
    if (s.slot >= 0 && s.slot < kPresetSlotCount &&
        Note(s.serial, s.slot, s.payload, s.when, s.source, lines))
      ++added;
  // The journal before the index: what the index holds must survive its loss.
  if (!lines.empty() && !Append(lines)) return -1;
  if (!tx.Commit()) {
    mError = "the history index could not be written (" + mDb.Error() + ")";
    return -1;
  }
  return added;
}

bool SlotHistory::Record(const std::string& serial, int slot, std::span<const uint8_t> payload,
                         int64_t when, const std::string& source) {
  // The size is checked because a Sighting holds a fixed-size array.
  if (slot < 0 || slot >= kPresetSlotCount || payload.size() != kPresetPayloadSize) return false;
  Sighting s{serial, slot, {}, when, source};
  std::copy(payload.begin(), payload.end(), s.payload.begin());
  // Only exactly one new version counts as true.
  return RecordAll({s}) == 1;
}

int SlotHistory::IndexSnapshot(const SnapshotFileContent& snapshot, const std::string& serial) {
  if (!mOpened) return 0;
  std::vector<Sighting> sightings;
  for (const SnapshotPreset& p : snapshot.presets)
    sightings.push_back({serial, p.slot, p.payload, snapshot.when, "snapshot " + snapshot.name});
  const int added = RecordAll(sightings);
  // The name is recorded even when RecordAll returns -1, which is reported as 0. A later Open then
  // no longer reads this file.
  sql::Statement s = mDb.Prepare("INSERT OR IGNORE INTO snapshots(name) VALUES(?1)");
  s.Bind(1, snapshot.name).Run();
  return std::max(added, 0);
}

bool SlotHistory::SnapshotIndexed(const std::string& name) {
  sql::Statement s = mDb.Prepare("SELECT 1 FROM snapshots WHERE name = ?1");
  s.Bind(1, name);
  return s.Step();
}

std::vector<SlotVersion> SlotHistory::Versions(const std::string& serial, int slot) {
  std::vector<SlotVersion> out;
  if (!mOpened) return out;
  sql::Statement s = mDb.Prepare(
      "SELECT serial, slot, first_seen, last_seen, hash, source FROM versions WHERE slot = ?1 AND "
      "(?2 = '' OR serial = ?2) ORDER BY first_seen, id");
  s.Bind(1, int64_t{slot}).Bind(2, serial);
  while (s.Step()) {
    SlotVersion v;
    // The number is the row's position in this result, so with an empty serial the versions of all
    // pedals are numbered as one run.
    v.number = static_cast<int>(out.size()) + 1;
    v.serial = s.Text(0);
    v.slot = static_cast<int>(s.Int(1));
    v.firstSeen = s.Int(2);
    v.lastSeen = s.Int(3);
    v.hash = s.Text(4);
    v.source = s.Text(5);
    out.push_back(std::move(v));
  }
  return out;
}

std::optional<SlotPayload> SlotHistory::Payload(const std::string& hash) {
  sql::Statement s = mDb.Prepare("SELECT bytes FROM payloads WHERE hash = ?1");
  s.Bind(1, hash);
  if (!s.Step()) return std::nullopt;
  const std::string bytes = s.Blob(0);
  // A blob of the wrong size gives nothing, the same as a missing one.
  if (bytes.size() != kPresetPayloadSize) return std::nullopt;
  SlotPayload p{};
  std::memcpy(p.data(), bytes.data(), p.size());
  return p;
}

int64_t SlotHistory::PayloadCount() {
  // A failed query reads as 0.
  return mDb.QueryInt("SELECT COUNT(*) FROM payloads").value_or(0);
}

int64_t SlotHistory::VersionCount() {
  return mDb.QueryInt("SELECT COUNT(*) FROM versions").value_or(0);
}

} // namespace zorel::lib
