/*
 * Decides what becomes of an index file on opening. An existing file that opens and passes the
 * quick check is kept when its user_version matches, or migrated in one transaction. One that no
 * migration brings up to date is deleted, and a damaged one is moved aside. Otherwise the files a
 * crashed writer left are removed, and a fresh database is created, given its schema and filled in
 * one transaction. The message gathered along the way is finished by Counted, so it reads as one
 * sentence.
 */
#include "library/collection/IndexFile.h"

#include <cstdio>
#include <sys/stat.h>

#include "library/LibraryPaths.h"

namespace zorel::lib {

namespace {

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// A negative count from fill stops before Commit, so the schema, the version and the rows are
// committed only together.
bool CreateAndFill(sql::Database& db, const IndexSpec& spec, int& count) {
  sql::Transaction tx(db);
  if (!tx.Began() || !db.Exec(spec.schema) || !db.SetUserVersion(spec.version)) return false;
  count = spec.fill ? spec.fill(db) : 0;
  return count >= 0 && tx.Commit();
}

// Count 1 gives "(1 item)." and count 3 gives "(3 items).".
std::string Counted(int count, const IndexSpec& spec) {
  return "it has been rebuilt from " + spec.filesDescribed + " (" + std::to_string(count) +
         (count == 1 ? " item)." : " items).");
}

} // namespace

std::string DamagedIndexPath(const std::string& path) {
  return path + ".damaged";
}

IndexOpening OpenIndex(sql::Database& db, const IndexSpec& spec) {
  IndexOpening result;
  const bool existed = Exists(spec.path);
  std::string damage;
  if (existed) {
    if (!db.Open(spec.path)) {
      damage = db.Error();
    } else {
      const std::string check = db.QuickCheck();
      if (check != "ok") damage = check;
    }
  }
  if (existed && damage.empty()) {
    db.Exec("PRAGMA foreign_keys = ON");
    const int64_t version = db.UserVersion();
    if (version == spec.version) {
      result.kind = IndexOpenKind::kOpened;
      return result;
    }
    // This needs one step per version below spec.version: a file at version 1 with spec.version 3
    // runs migrations[0] and then migrations[1]. The size check keeps the index in range, and a
    // version of 0 or a newer one skips straight to the rebuild.
    if (version >= 1 && version < spec.version &&
        static_cast<size_t>(spec.version - 1) <= spec.migrations.size()) {
      sql::Transaction tx(db);
      bool ok = tx.Began();
      for (int64_t v = version; ok && v < spec.version; ++v)
        ok = db.Exec(spec.migrations[static_cast<size_t>(v - 1)]);
      ok = ok && db.SetUserVersion(spec.version) && tx.Commit();
      if (ok) {
        result.kind = IndexOpenKind::kMigrated;
        return result;
      }
    }
    // A layout no step leads from: the files tell again what it held.
    db.Close();
    DeleteFile(spec.path);
    damage.clear();
    // The message ends in "; " and is finished by Counted after the refill.
    result.message = "The " + spec.what + " " + spec.path + " was of another version; ";
  } else if (existed) {
    db.Close();
    const std::string aside = DamagedIndexPath(spec.path);
    DeleteFile(aside);
    // When the rename fails, the damaged file is deleted anyway, so the Open below starts from an
    // empty file.
    if (std::rename(spec.path.c_str(), aside.c_str()) != 0) DeleteFile(spec.path);
    result.message = "The " + spec.what + " " + spec.path + " was damaged (" + damage +
                     "); the damaged file was kept as " + FileNamePart(aside) + ", and ";
  }
  // Whatever a crashed writer left beside it belongs to the file that went.
  DeleteFile(spec.path + "-journal");
  DeleteFile(spec.path + "-wal");
  DeleteFile(spec.path + "-shm");
  int count = 0;
  if (!db.Open(spec.path) || !CreateAndFill(db, spec, count)) {
    const std::string why = db.Error();
    db.Close();
    result.kind = IndexOpenKind::kFailed;
    result.message = "The " + spec.what + " " + spec.path + " could not be made (" + why +
                     "); the files are used without it.";
    return result;
  }
  db.Exec("PRAGMA foreign_keys = ON");
  // A missing index with nothing to fill is kCreated with an empty message.
  if (!existed) {
    result.kind = count > 0 ? IndexOpenKind::kRebuilt : IndexOpenKind::kCreated;
    if (count > 0)
      result.message =
          "The " + spec.what + " " + spec.path + " was missing; " + Counted(count, spec);
    return result;
  }
  result.kind = IndexOpenKind::kRebuilt;
  result.message += Counted(count, spec);
  return result;
}

} // namespace zorel::lib
