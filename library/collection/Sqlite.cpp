/*
 * Wraps sqlite3 connections, prepared statements and transactions so that failures become stored
 * codes and text instead of exceptions. Database opens the file and prepares Statements that hold
 * its handle. A Statement records the first failed bind or step in a flag, so a chain of Bind
 * calls followed by Step or Run needs only one check at the end. Database keeps its last error in
 * mError and mErrorCode. Transaction opens with BEGIN IMMEDIATE, or with a savepoint when a
 * transaction is already open, and rolls back from its destructor unless Commit succeeded.
 */
#include "library/collection/Sqlite.h"

#include <sqlite3.h>

#include <utility>

namespace zorel::lib::sql {

Statement::~Statement() {
  if (mStmt) sqlite3_finalize(mStmt);
}

// The source is left with null handles, so only one of the two objects ever finalizes the
// statement; the failure flag is carried over.
Statement::Statement(Statement&& other) noexcept
    : mDb(std::exchange(other.mDb, nullptr)), mStmt(std::exchange(other.mStmt, nullptr)),
      mFailed(other.mFailed) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    if (mStmt) sqlite3_finalize(mStmt);
    mDb = std::exchange(other.mDb, nullptr);
    mStmt = std::exchange(other.mStmt, nullptr);
    mFailed = other.mFailed;
  }
  return *this;
}

Statement& Statement::Bind(int index, int64_t value) {
  // On an invalid Statement a bind does nothing and does not set mFailed; Step and Run still
  // return false because mStmt is null.
  if (mStmt && sqlite3_bind_int64(mStmt, index, value) != SQLITE_OK) mFailed = true;
  return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes sqlite3 copy the bytes, so the viewed text only has to live until this
  // call returns.
  if (mStmt && sqlite3_bind_text(mStmt, index, text.data(), static_cast<int>(text.size()),
                                 SQLITE_TRANSIENT) != SQLITE_OK)
    mFailed = true;
  return *this;
}

Statement& Statement::Bind(int index, std::span<const uint8_t> blob) {
  if (mStmt && sqlite3_bind_blob(mStmt, index, blob.data(), static_cast<int>(blob.size()),
                                 SQLITE_TRANSIENT) != SQLITE_OK)
    mFailed = true;
  return *this;
}

Statement& Statement::BindNull(int index) {
  if (mStmt && sqlite3_bind_null(mStmt, index) != SQLITE_OK) mFailed = true;
  return *this;
}

bool Statement::Step() {
  // Once a bind or step has failed, Step keeps returning false until Reset clears the flag.
  if (!mStmt || mFailed) return false;
  const int rc = sqlite3_step(mStmt);
  if (rc == SQLITE_ROW) return true;
  // SQLITE_DONE returns false with mFailed still clear, which is how callers tell the end of the
  // rows from an error.
  if (rc != SQLITE_DONE) mFailed = true;
  return false;
}

bool Statement::Run() {
  if (!mStmt || mFailed) return false;
  const int rc = sqlite3_step(mStmt);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) mFailed = true;
  // The reset keeps the bindings, so the same values can run again. A row counts as completion.
  sqlite3_reset(mStmt);
  return !mFailed;
}

void Statement::Reset() {
  if (!mStmt) return;
  sqlite3_reset(mStmt);
  // Bindings go back to NULL and the failure flag is cleared, so a failed statement can be reused.
  sqlite3_clear_bindings(mStmt);
  mFailed = false;
}

int64_t Statement::Int(int column) const {
  return mStmt ? sqlite3_column_int64(mStmt, column) : 0;
}

std::string Statement::Text(int column) const {
  if (!mStmt) return {};
  const unsigned char* text = sqlite3_column_text(mStmt, column);
  const int size = sqlite3_column_bytes(mStmt, column);
  // The byte count is read after the text so that it measures the text form. A NULL column gives
  // an empty string.
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size))
              : std::string();
}

std::string Statement::Blob(int column) const {
  if (!mStmt) return {};
  const void* data = sqlite3_column_blob(mStmt, column);
  const int size = sqlite3_column_bytes(mStmt, column);
  return data ? std::string(static_cast<const char*>(data), static_cast<size_t>(size))
              : std::string();
}

bool Statement::IsNull(int column) const {
  return !mStmt || sqlite3_column_type(mStmt, column) == SQLITE_NULL;
}

Database::~Database() {
  Close();
}

bool Database::Open(const std::string& path) {
  // Any earlier connection is closed first, so calling Open twice never holds two connections.
  Close();
  sqlite3* db = nullptr;
  const int rc =
      sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    mErrorCode = rc;
    // sqlite3 may hand back a handle even on failure. The message is taken from that handle before
    // it is closed, and otherwise from the text for the code.
    mError = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (db) sqlite3_close(db);
    return false;
  }
  mDb = db;
  // A second process on the same library is kept out by the library lock;
  // a short wait covers a checkpoint of our own.
  sqlite3_busy_timeout(mDb, 2000);
  mError.clear();
  mErrorCode = 0;
  return true;
}

void Database::Close() {
  // sqlite3_close_v2 defers the real close until every Statement still holding this handle is
  // finalized.
  if (mDb) sqlite3_close_v2(mDb);
  mDb = nullptr;
}

void Database::Remember() {
  // Without a connection there is no handle to ask, so SQLITE_MISUSE and a fixed text are
  // recorded.
  mErrorCode = mDb ? sqlite3_extended_errcode(mDb) : SQLITE_MISUSE;
  mError = mDb ? sqlite3_errmsg(mDb) : "the database is not open";
}

bool Database::Exec(std::string_view sql) {
  if (!mDb) {
    Remember();
    return false;
  }
  // sqlite3_exec needs a NUL-terminated string, which a string_view does not promise, hence the
  // copy.
  const std::string text(sql);
  char* message = nullptr;
  const int rc = sqlite3_exec(mDb, text.c_str(), nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    mErrorCode = rc;
    // sqlite3 allocates the message, and it must be freed with sqlite3_free.
    mError = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    return false;
  }
  return true;
}

Statement Database::Prepare(std::string_view sql) {
  if (!mDb) {
    Remember();
    return {};
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(mDb, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) !=
      SQLITE_OK) {
    Remember();
    if (stmt) sqlite3_finalize(stmt);
    return {};
  }
  return Statement(mDb, stmt);
}

std::optional<int64_t> Database::QueryInt(std::string_view sql) {
  Statement s = Prepare(sql);
  if (!s.Step()) {
    // Only a real step error is recorded. A query that returns no rows gives nullopt and leaves
    // Error() as it was.
    if (s.Failed()) Remember();
    return std::nullopt;
  }
  return s.Int(0);
}

std::string Database::QuickCheck() {
  Statement s = Prepare("PRAGMA quick_check");
  if (!s.Valid()) return mError.empty() ? "the file cannot be read" : mError;
  if (!s.Step()) {
    Remember();
    return mError.empty() ? "the file cannot be read" : mError;
  }
  // Only the first row's text is returned.
  return s.Text(0);
}

int64_t Database::UserVersion() {
  // -1 stands for a failed query.
  return QueryInt("PRAGMA user_version").value_or(-1);
}

bool Database::SetUserVersion(int64_t version) {
  return Exec("PRAGMA user_version = " + std::to_string(version));
}

int64_t Database::LastInsertId() const {
  return mDb ? sqlite3_last_insert_rowid(mDb) : 0;
}

int Database::Changes() const {
  return mDb ? sqlite3_changes(mDb) : 0;
}

// Inside another transaction (a rebuild that adds entries one by one) a
// savepoint stands in, so that each write still succeeds or fails whole.
Transaction::Transaction(Database& db)
    : mDb(db), mNested(db.Handle() != nullptr && sqlite3_get_autocommit(db.Handle()) == 0) {
  // Autocommit off means a transaction is already open. If the Exec fails, mBegan stays false, and
  // both Commit and the destructor then do nothing.
  mBegan = mDb.Exec(mNested ? "SAVEPOINT nested_write" : "BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
  if (!mBegan || mDone) return;
  if (mNested) {
    mDb.Exec("ROLLBACK TO nested_write");
    // ROLLBACK TO undoes the writes but keeps the savepoint open, so RELEASE is needed to remove
    // it.
    mDb.Exec("RELEASE nested_write");
  } else {
    mDb.Exec("ROLLBACK");
  }
}

bool Transaction::Commit() {
  if (!mBegan || mDone) return false;
  if (mNested) {
    // RELEASE folds the writes into the outer transaction. mDone stays false on failure, so the
    // destructor still rolls the savepoint back.
    mDone = mDb.Exec("RELEASE nested_write");
    return mDone;
  }
  // mDone is set before COMMIT so the destructor never issues a second rollback. A failed COMMIT
  // is rolled back here.
  mDone = true;
  if (mDb.Exec("COMMIT")) return true;
  mDb.Exec("ROLLBACK");
  return false;
}

} // namespace zorel::lib::sql
