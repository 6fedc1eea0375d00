#pragma once

// A thin owner of the sqlite3 C API for the library's indexes: a database
// connection, prepared statements that finalize themselves, and a
// transaction that rolls back unless committed. Errors are values (the
// code and sqlite3's text), never exceptions: an index that fails is
// rebuilt from the files it indexes, so every caller has somewhere to go.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace zorel::lib::sql {

class Statement {
public:
  Statement() = default;
  Statement(sqlite3* db, sqlite3_stmt* stmt) : mDb(db), mStmt(stmt) {}
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool Valid() const { return mStmt != nullptr; }

  // Parameters are numbered from 1, as in the SQL text (?1, ?2, ...).
  Statement& Bind(int index, int64_t value);
  Statement& Bind(int index, std::string_view text);
  Statement& Bind(int index, std::span<const uint8_t> blob);
  Statement& BindNull(int index);

  // True while a row is there to read; false at the end or on an error
  // (Failed() tells which).
  bool Step();
  // Runs a statement that returns no rows; true when it completed.
  bool Run();
  // Ready to run again with new bindings.
  void Reset();
  bool Failed() const { return mFailed; }

  int64_t Int(int column) const;
  std::string Text(int column) const;
  std::string Blob(int column) const; // the bytes as they are
  bool IsNull(int column) const;

private:
  sqlite3* mDb = nullptr;
  sqlite3_stmt* mStmt = nullptr;
  bool mFailed = false;
};

class Database {
public:
  Database() = default;
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Opens (creating when missing) the database file. False with Error()
  // when it cannot be opened at all; a file that is not a database opens
  // and fails at the first statement.
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return mDb != nullptr; }

  // Runs one or more statements without results.
  bool Exec(std::string_view sql);
  // A prepared statement; !Valid() with Error() when the SQL does not prepare.
  Statement Prepare(std::string_view sql);
  // The single integer a query returns, when it returns one.
  std::optional<int64_t> QueryInt(std::string_view sql);

  // "ok" when the file is whole; otherwise sqlite3's first complaint.
  std::string QuickCheck();
  int64_t UserVersion();
  bool SetUserVersion(int64_t version);
  int64_t LastInsertId() const;
  int Changes() const;

  const std::string& Error() const { return mError; }
  int ErrorCode() const { return mErrorCode; }
  sqlite3* Handle() const { return mDb; }

private:
  void Remember();

  sqlite3* mDb = nullptr;
  std::string mError;
  int mErrorCode = 0;
};

// BEGIN IMMEDIATE ... COMMIT: every write of an index is one transaction,
// so a crash leaves the index as it was before the write or after it.
// Within a transaction already open it is a savepoint of that one.
class Transaction {
public:
  explicit Transaction(Database& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  bool Began() const { return mBegan; }
  bool Commit();

private:
  Database& mDb;
  bool mNested = false;
  bool mBegan = false;
  bool mDone = false;
};

} // namespace zorel::lib::sql
