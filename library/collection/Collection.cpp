/*
 * Keeps a folder of preset files, each with an optional text sidecar, together with a
 * CollectionIndex that mirrors them. Open makes the folders and opens the index, and OpenIndex
 * fills a newly built index from every file through Reconcile. When the index opened as it stood,
 * an incremental Reconcile brings it in step inside one transaction. Reconcile compares each
 * file's size and summed modification times with the stored row, and re-reads only the files that
 * differ. Add, Update and Remove change the files first and the index last. Most public methods
 * call Open lazily when mOpened is still false.
 */
#include "library/collection/Collection.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sys/stat.h>

#include "library/FileReader.h"
#include "library/FileWriter.h"
#include "library/LibraryPaths.h"
#include "library/PresetFile.h"
#include "library/Sha256.h"

namespace zorel::lib {

namespace {

// Matched without regard to case by IsPresetFileName.
constexpr const char* kPresetExtension = ".q3p";
constexpr const char* kMetaHeader = "# ZorelControl collection entry";

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The name must be longer than the extension, so ".q3p" on its own is refused and "Lead.Q3P" is
// accepted.
bool IsPresetFileName(const std::string& name) {
  const size_t n = std::char_traits<char>::length(kPresetExtension);
  return name.size() > n && Lower(name.substr(name.size() - n)) == kPresetExtension;
}

// "Big Lead.q3p" gives "Big Lead". A name with no dot, or whose only dot is the first character
// (".q3p"), comes back whole.
std::string Stem(const std::string& file) {
  const size_t dot = file.rfind('.');
  return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

// Modification time in ns; 0 when the file is not there.
int64_t FileTime(const std::string& path, int64_t* size = nullptr) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  if (size) *size = static_cast<int64_t>(st.st_size);
  // Seconds and nanoseconds folded into one nanosecond count. This is the value Reconcile compares
  // to detect a changed file.
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 +
         static_cast<int64_t>(st.st_mtim.tv_nsec);
}

// The backslash is doubled first, so every escape is unambiguous. For example, a note "a",
// newline, "b" becomes the single line a\nb, and Unescape reverses that exactly.
std::string Escape(const std::string& value) {
  std::string out;
  for (char c : value) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else
      out.push_back(c);
  }
  return out;
}

std::string Unescape(const std::string& value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      out.push_back(value[i]);
      continue;
    }
    const char c = value[++i];
    out.push_back(c == 'n' ? '\n' : c == 'r' ? '\r' : c);
  }
  return out;
}

// The whole text must be consumed: "12x" fails, and so do empty text and values std::stoll
// rejects, which throw and are caught.
bool ParseInt64(const std::string& text, int64_t& value) {
  if (text.empty()) return false;
  size_t used = 0;
  try {
    value = std::stoll(text, &used);
  } catch (...) {
    return false;
  }
  return used == text.size();
}

// The string's bytes are written with a synced ReplaceFileContents, so the whole text replaces the
// old file or nothing does.
bool WriteText(const std::string& path, const std::string& text) {
  return ReplaceFileContents(path,
                             std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                             Durability::kSynced);
}

// What keeps a preset file out of the collection; "" when it is a whole one.
std::string PresetFileRefusal(std::span<const uint8_t> bytes) {
  const ParsedPresetFile parsed = ParsePresetFile(bytes);
  if (parsed.status == PresetFileStatus::kUnknownFormat)
    return "not a preset file (its first bytes are neither \"ZOLP\" nor \"QVMP\")";
  // Bytes 4 and 5 of the header are shown as signed numbers, joined by a dot.
  if (parsed.status == PresetFileStatus::kUnsupportedVersion)
    return "made by a newer version of the editor (file version " +
           std::to_string(static_cast<int8_t>(parsed.header[4])) + "." +
           std::to_string(static_cast<int8_t>(parsed.header[5])) + ")";
  // The remaining checks come from PresetFileProblem; an empty string means the file is whole.
  return PresetFileProblem(bytes);
}

} // namespace

int CollectionImportReport::Taken() const {
  return static_cast<int>(
      std::count_if(files.begin(), files.end(), [](const ImportedFile& f) { return f.taken; }));
}

// Every reported file is either taken or refused, so this is the total minus Taken().
int CollectionImportReport::Refused() const {
  return static_cast<int>(files.size()) - Taken();
}

// One key per line after the header comment. Values are escaped so a multi-line note stays on one
// line. The origin lines are written only when known (serial not empty, slot not negative), so a
// parsed entry keeps its defaults for them.
std::string FormatEntryMeta(const CollectionEntry& e) {
  std::string text = std::string(kMetaHeader) + "\n";
  text += "id=" + std::to_string(e.id) + "\n";
  text += "name=" + Escape(e.name) + "\n";
  text += "tags=" + Escape(JoinTags(e.tags)) + "\n";
  text += "note=" + Escape(e.note) + "\n";
  text += "added=" + std::to_string(e.added) + "\n";
  if (!e.originSerial.empty()) text += "origin-serial=" + Escape(e.originSerial) + "\n";
  if (e.originSlot >= 0) text += "origin-slot=" + std::to_string(e.originSlot) + "\n";
  return text;
}

// Lines may end in \r\n. Comment lines and lines without '=' are skipped, and a key ends at the
// first '=', so a value may itself contain '='. An id or date that does not parse as positive, an
// origin slot outside 0..127, or an empty name leaves the field as it was, such as the file stem
// set before. A repeated key overwrites the earlier one.
void ParseEntryMeta(const std::string& text, CollectionEntry& e) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t eq = line.find('=');
    if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    const std::string value = Unescape(line.substr(eq + 1));
    int64_t number = 0;
    if (key == "id" && ParseInt64(value, number) && number > 0)
      e.id = number;
    else if (key == "name" && !value.empty())
      e.name = value;
    else if (key == "tags")
      e.tags = NormalizeTags({value});
    else if (key == "note")
      e.note = value;
    else if (key == "added" && ParseInt64(value, number) && number > 0)
      e.added = number;
    else if (key == "origin-serial")
      e.originSerial = value;
    else if (key == "origin-slot" && ParseInt64(value, number) && number >= 0 && number < 128)
      e.originSlot = static_cast<int>(number);
  }
}

// Converted with the POSIX localtime_r. "YYYY-MM-DD HH:MM" needs 17 bytes, well within 32.
std::string FormatEntryDate(int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

// Control characters, DEL, '/' and '\' become '_'. After that, leading dots and spaces and
// trailing spaces are stripped: ".. My/Lead " becomes "My_Lead". A name left empty becomes
// "Preset".
std::string EntryFileStem(const std::string& name) {
  std::string out;
  for (char c : name) {
    const auto b = static_cast<unsigned char>(c);
    out.push_back(b < 0x20 || b == 0x7F || c == '/' || c == '\\' ? '_' : c);
  }
  while (!out.empty() && (out.front() == '.' || out.front() == ' ')) out.erase(out.begin());
  while (!out.empty() && out.back() == ' ') out.pop_back();
  // Well below any file system's limit on a name, with room for " (99).q3p.meta".
  if (out.size() > 120) out.resize(120);
  return out.empty() ? std::string("Preset") : out;
}

Collection::Collection(std::string libraryRoot) : mRoot(std::move(libraryRoot)) {}

// Ends in '/', so a file name can be appended directly.
std::string Collection::Folder() const {
  return mRoot + kCollectionFolder;
}

std::string Collection::IndexPath() const {
  return Folder() + kCollectionIndexFile;
}

std::string Collection::PathOf(const CollectionEntry& entry) const {
  return Folder() + entry.file;
}

// The collection folder is created after the root, with its trailing slash removed.
IndexOpening Collection::Open() {
  CreateFolder(mRoot);
  const std::string folder = Folder();
  CreateFolder(folder.substr(0, folder.size() - 1));
  // Reconcile with all=true is the fill callback, so an index built here is filled by reading
  // every file.
  IndexOpening opening =
      mIndex.Open(IndexPath(), "the preset files in " + folder,
                  [this](CollectionIndex& index) { return Reconcile(index, true); });
  // An index that was opened as it stood may be stale after edits made by hand. Only changed files
  // are re-read, and all of it runs in one transaction.
  if (opening.kind == IndexOpenKind::kOpened || opening.kind == IndexOpenKind::kMigrated) {
    sql::Transaction tx(mIndex.Db());
    Reconcile(mIndex, false);
    tx.Commit();
  }
  mOpenMessage = opening.message;
  mOpened = true;
  return opening;
}

// Returns nothing when the file does not load whole. Otherwise the name starts as the file stem
// and the sidecar, when present, overrides it.
std::optional<CollectionEntry> Collection::EntryFromFile(const std::string& file,
                                                         int64_t fallbackId) {
  const std::string path = Folder() + file;
  const WholeFile whole = LoadWholeFile(path, kPresetFileSizeLimit - 1);
  if (!whole.Ok() || !PresetFileRefusal(whole.bytes).empty()) return std::nullopt;
  const ParsedPresetFile parsed = ParsePresetFile(whole.bytes);
  CollectionEntry e;
  e.file = file;
  e.name = Stem(file);
  e.presetName = TrimName(parsed.Name());
  e.contentHash = Sha256Hex(whole.bytes);
  e.irCount = parsed.blockCount;
  e.fileTime = FileTime(path, &e.fileSize);
  const std::string metaPath = path + kCollectionMetaExtension;
  const WholeFile meta = LoadWholeFile(metaPath, 1 << 20);
  if (meta.Ok()) ParseEntryMeta(std::string(meta.bytes.begin(), meta.bytes.end()), e);
  // fileTime is the preset's mtime plus the sidecar's (0 when there is none). This is the same key
  // Reconcile computes, so an unchanged pair is not re-read next time.
  e.fileTime += FileTime(metaPath);
  // With no date in the sidecar, the date comes from fileTime converted to seconds.
  if (e.added == 0) e.added = e.fileTime / 1000000000;
  // Reconcile passes 0, so an entry with no id in its sidecar keeps id 0 here and is given one
  // there.
  if (e.id == 0) e.id = fallbackId;
  return e;
}

// Returns the number of entries the folder holds, or -1 when a Put fails. With all=false, a file
// whose size and times match its row is counted without being read.
int Collection::Reconcile(CollectionIndex& index, bool all) {
  std::set<std::string> present;
  std::set<int64_t> idsTaken;
  std::map<std::string, CollectionEntry> rows;
  for (CollectionEntry& r : index.AllFiles()) {
    idsTaken.insert(r.id);
    rows.emplace(r.file, std::move(r));
  }
  int64_t nextId = index.MaxId() + 1;
  int count = 0;
  for (const std::string& file : ListFiles(Folder())) {
    if (!IsPresetFileName(file)) continue;
    const std::string path = Folder() + file;
    int64_t size = 0;
    const int64_t time = FileTime(path, &size) + FileTime(path + kCollectionMetaExtension);
    const CollectionEntry* row = nullptr;
    if (const auto it = rows.find(file); it != rows.end()) row = &it->second;
    if (!all && row && row->fileSize == size && row->fileTime == time) {
      present.insert(file);
      ++count;
      continue;
    }
    // A new file, a changed file, or any file when all is true.
    std::optional<CollectionEntry> e = EntryFromFile(file, 0);
    if (!e) continue; // not a preset file that loads: not an entry
    // A copied sidecar brings another entry's id. For example, A.q3p has row id 5 and a copy B.q3p
    // arrives with a sidecar saying 5. B has no row of its own, so it gets nextId, and its sidecar
    // is rewritten to hold that id.
    const int64_t own = row ? row->id : 0;
    // A sidecar copied with its file would bring another entry's id.
    if (e->id == 0 || (e->id != own && idsTaken.count(e->id))) {
      e->id = own != 0 ? own : nextId++;
      WriteText(path + kCollectionMetaExtension, FormatEntryMeta(*e));
      // Times are re-read after the sidecar rewrite so the stored key matches the files as they
      // now are.
      e->fileTime = FileTime(path, &e->fileSize) + FileTime(path + kCollectionMetaExtension);
    }
    // Kept above every id seen, so a later new entry cannot reuse an id taken from a sidecar.
    nextId = std::max(nextId, e->id + 1);
    idsTaken.insert(e->id);
    if (index.Put(*e) == 0) return -1;
    present.insert(file);
    ++count;
  }
  // Rows whose file is gone are dropped. So are rows whose file was re-read and no longer loads.
  for (const auto& [file, r] : rows)
    if (!present.count(file)) index.RemoveFile(file);
  return count;
}

// Every row is deleted and the index refilled from the folder in one transaction. The count is
// returned only when both steps succeed and the commit goes through.
int Collection::Rebuild() {
  if (!mOpened) Open();
  sql::Transaction tx(mIndex.Db());
  if (!tx.Began() || !mIndex.Db().Exec("DELETE FROM entries")) return -1;
  const int count = Reconcile(mIndex, true);
  return count >= 0 && tx.Commit() ? count : -1;
}

// When "Big Lead.q3p" or its sidecar exists, tries "Big Lead (2).q3p", then "(3)", and so on.
// Checking the sidecar too keeps a new file from adopting an orphaned one. Existence is tested by
// opening the file for reading.
std::string Collection::UniqueFileName(const std::string& name) const {
  const std::string stem = EntryFileStem(name);
  std::string file = stem + kPresetExtension;
  for (int n = 2; FileReader(Folder() + file).IsOpen() ||
                  FileReader(Folder() + file + kCollectionMetaExtension).IsOpen();
       ++n)
    file = stem + " (" + std::to_string(n) + ")" + kPresetExtension;
  return file;
}

// The preset name is used when info.name is empty. Duplicates by content are reported but do not
// stop the add.
CollectionAddResult Collection::Add(std::span<const uint8_t> presetFile, const EntryInfo& info) {
  CollectionAddResult result;
  if (!mOpened) Open();
  if (const std::string refusal = PresetFileRefusal(presetFile); !refusal.empty()) {
    result.error = "The preset is not a whole preset file: " + refusal + ".";
    return result;
  }
  const ParsedPresetFile parsed = ParsePresetFile(presetFile);
  CollectionEntry e;
  e.presetName = TrimName(parsed.Name());
  e.name = info.name.empty() ? e.presetName : info.name;
  e.tags = NormalizeTags(info.tags);
  e.note = info.note;
  e.originSerial = info.originSerial;
  e.originSlot = info.originSlot;
  e.added = info.added > 0 ? info.added : static_cast<int64_t>(std::time(nullptr));
  e.contentHash = Sha256Hex(presetFile);
  e.irCount = parsed.blockCount;
  result.duplicates = mIndex.WithHash(e.contentHash);
  e.file = UniqueFileName(e.name);
  // The max with 0 keeps the first id at 1 even if MaxId reports a negative value.
  e.id = std::max(mIndex.MaxId(), int64_t{0}) + 1;
  const std::string path = PathOf(e);
  if (!ReplaceFileContents(path, presetFile, Durability::kSynced)) {
    result.error = "The file " + path + " could not be written.";
    return result;
  }
  if (!WriteText(path + kCollectionMetaExtension, FormatEntryMeta(e))) {
    // Without its sidecar the file would later be indexed under a fresh id and its stem name, so
    // it is removed.
    DeleteFile(path);
    result.error = "The file " + path + kCollectionMetaExtension + " could not be written.";
    return result;
  }
  // Computed the same way as in Reconcile, so the next Open does not re-read this pair.
  e.fileTime = FileTime(path, &e.fileSize) + FileTime(path + kCollectionMetaExtension);
  // The files are written: should the index fail, the next opening finds them.
  mIndex.Put(e);
  result.entry = e;
  return result;
}

// An empty name keeps the old one. Tags and note are replaced outright, so empty values clear
// them. The sidecar is written before the index row.
bool Collection::Update(int64_t id, const std::string& name, const std::vector<std::string>& tags,
                        const std::string& note) {
  std::optional<CollectionEntry> e = Get(id);
  if (!e) return false;
  if (!name.empty()) e->name = name;
  e->tags = NormalizeTags(tags);
  e->note = note;
  const std::string path = PathOf(*e);
  if (!WriteText(path + kCollectionMetaExtension, FormatEntryMeta(*e))) return false;
  e->fileTime = FileTime(path, &e->fileSize) + FileTime(path + kCollectionMetaExtension);
  return mIndex.Put(*e) != 0;
}

// The sidecar goes first. A preset file that is already absent counts as removed, and the row is
// dropped only when the file is gone.
bool Collection::Remove(int64_t id) {
  const std::optional<CollectionEntry> e = Get(id);
  if (!e) return false;
  const std::string path = PathOf(*e);
  DeleteFile(path + kCollectionMetaExtension);
  const bool gone = DeleteFile(path) || !FileReader(path).IsOpen();
  return gone && mIndex.Remove(id);
}

std::vector<CollectionEntry> Collection::Find(const CollectionQuery& query) {
  if (!mOpened) Open();
  return mIndex.Find(query);
}

std::optional<CollectionEntry> Collection::Get(int64_t id) {
  if (!mOpened) Open();
  return mIndex.Get(id);
}

// Tried in order: a numeric id, the exact file name, the file name with ".q3p" added, then an
// entry name compared without regard to case. A name carried by two entries resolves to nothing.
std::optional<CollectionEntry> Collection::Resolve(const std::string& idOrFile) {
  if (!mOpened) Open();
  int64_t id = 0;
  if (ParseInt64(idOrFile, id)) {
    if (auto e = mIndex.Get(id)) return e;
  }
  const std::string file = FileNamePart(idOrFile);
  if (auto e = mIndex.GetByFile(file)) return e;
  if (auto e = mIndex.GetByFile(file + kPresetExtension)) return e;
  // A name that one entry alone carries.
  std::optional<CollectionEntry> found;
  for (CollectionEntry& e : mIndex.Find({})) {
    if (Lower(e.name) != Lower(idOrFile)) continue;
    if (found) return std::nullopt;
    found = std::move(e);
  }
  return found;
}

std::vector<std::vector<CollectionEntry>> Collection::Duplicates() {
  if (!mOpened) Open();
  return mIndex.Duplicates();
}

std::vector<std::pair<std::string, int>> Collection::Tags() {
  if (!mOpened) Open();
  return mIndex.Tags();
}

std::optional<std::vector<uint8_t>> Collection::ReadPresetFile(const CollectionEntry& entry,
                                                               std::string& why) const {
  const std::string path = PathOf(entry);
  WholeFile whole = LoadWholeFile(path, kPresetFileSizeLimit - 1);
  if (!whole.Ok()) {
    why = FileErrorMessage(whole.error, path, whole.systemError, "a preset file");
    return std::nullopt;
  }
  if (const std::string refusal = PresetFileRefusal(whole.bytes); !refusal.empty()) {
    // Refusals that begin "not " or "made " already read as a sentence after "is". Any other
    // refusal is prefixed with "damaged: ".
    why =
        "The file " + path + " is " +
        (refusal.rfind("not ", 0) == 0 || refusal.rfind("made ", 0) == 0 ? refusal
                                                                         : "damaged: " + refusal) +
        ".";
    return std::nullopt;
  }
  return std::move(whole.bytes);
}

CollectionImportReport Collection::ImportFolder(const std::string& folder) {
  CollectionImportReport report;
  if (!mOpened) Open();
  struct stat st {};
  // The path must exist and be a directory.
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    report.error = "\"" + folder + "\" is not a folder that can be read.";
    return report;
  }
  std::string from = folder;
  while (from.size() > 1 && from.back() == '/') from.pop_back();
  struct stat own {};
  const std::string mine = Folder();
  // Device and inode are compared, so the collection folder is recognised however its path is
  // spelled.
  if (::stat(mine.c_str(), &own) == 0 && own.st_dev == st.st_dev && own.st_ino == st.st_ino) {
    report.error = "\"" + folder + "\" is the collection folder itself.";
    return report;
  }
  for (const std::string& file : ListFiles(from)) {
    // A sidecar goes with its preset file, and hidden files are no one's presets.
    if (file.empty() || file[0] == '.') continue;
    // The ".meta" suffix is 5 characters long. A sidecar of a preset name is skipped because it is
    // read along with its preset.
    if (file.size() > 5 && file.compare(file.size() - 5, 5, kCollectionMetaExtension) == 0 &&
        IsPresetFileName(file.substr(0, file.size() - 5)))
      continue;
    ImportedFile r;
    r.file = file;
    const std::string path = from + "/" + file;
    if (!IsPresetFileName(file)) {
      r.reason = "not a preset file (.q3p)";
      report.files.push_back(std::move(r));
      continue;
    }
    const WholeFile whole = LoadWholeFile(path, kPresetFileSizeLimit - 1);
    if (!whole.Ok()) {
      r.reason = whole.error == FileError::kTooLarge
                     ? "too large for a preset file (8192 bytes or more)"
                     : FileErrorMessage(whole.error, path, whole.systemError);
      report.files.push_back(std::move(r));
      continue;
    }
    if (const std::string refusal = PresetFileRefusal(whole.bytes); !refusal.empty()) {
      r.reason = refusal;
      report.files.push_back(std::move(r));
      continue;
    }
    // Unlike Add, an import refuses content already indexed. Because each Add indexes at once, a
    // second identical file in the same folder is refused too.
    const std::vector<CollectionEntry> same = mIndex.WithHash(Sha256Hex(whole.bytes));
    if (!same.empty()) {
      r.reason = "the same preset is already in the collection as \"" + same.front().name + "\"";
      report.files.push_back(std::move(r));
      continue;
    }
    CollectionEntry described;
    described.name = Stem(file);
    if (const WholeFile meta = LoadWholeFile(path + kCollectionMetaExtension, 1 << 20); meta.Ok())
      ParseEntryMeta(std::string(meta.bytes.begin(), meta.bytes.end()), described);
    // Only the name, tags, note and origin are carried over. The id and date are new, assigned by
    // Add.
    EntryInfo info;
    info.name = described.name;
    info.tags = described.tags;
    info.note = described.note;
    info.originSerial = described.originSerial;
    info.originSlot = described.originSlot;
    CollectionAddResult added = Add(whole.bytes, info);
    if (!added.Ok()) {
      r.reason = added.error;
    } else {
      r.taken = true;
      r.reason = "added as \"" + added.entry->name + "\"";
      r.entry = added.entry;
    }
    report.files.push_back(std::move(r));
  }
  return report;
}

} // namespace zorel::lib
