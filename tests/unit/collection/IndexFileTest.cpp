// Opening an index: its layout version in user_version, migrated forward
// step by step, rebuilt from the files when no step leads from it; and
// writes that fail leave the index as it was.
#include <gtest/gtest.h>

#include "library/collection/IndexFile.h"
#include "library/collection/Sqlite.h"
#include "tests/unit/library/LibraryTestSupport.h"

namespace zorel::lib {
namespace {

class IndexFileTest : public test::TempRootTest {
protected:
  // An index of one table whose rows the "files" (`files` rows) make.
  IndexSpec Spec(int64_t version, int files) {
    IndexSpec spec;
    spec.path = root + "/index.sqlite";
    spec.what = "test index";
    spec.filesDescribed = "the test files";
    spec.version = version;
    spec.schema = version == 1 ? "CREATE TABLE items(n INTEGER);"
                               : "CREATE TABLE items(n INTEGER, label TEXT DEFAULT 'x');";
    if (version >= 2) spec.migrations = {"ALTER TABLE items ADD COLUMN label TEXT DEFAULT 'x';"};
    spec.fill = [files](sql::Database& db) {
      for (int i = 0; i < files; ++i)
        if (!db.Exec("INSERT INTO items(n) VALUES(" + std::to_string(i) + ")")) return -1;
      return files;
    };
    return spec;
  }
};

TEST_F(IndexFileTest, OlderLayoutsAreMigratedAndUnknownOnesRebuilt) {
  {
    sql::Database db;
    const IndexOpening first = OpenIndex(db, Spec(1, 3));
    EXPECT_EQ(first.kind, IndexOpenKind::kRebuilt);
    // Rows the files do not make: a migration keeps them, a rebuild would not.
    ASSERT_TRUE(db.Exec("INSERT INTO items(n) VALUES(99)"));
  }
  {
    sql::Database db;
    const IndexOpening migrated = OpenIndex(db, Spec(2, 3));
    EXPECT_EQ(migrated.kind, IndexOpenKind::kMigrated);
    EXPECT_TRUE(migrated.message.empty());
    EXPECT_EQ(db.UserVersion(), 2);
    EXPECT_EQ(db.QueryInt("SELECT COUNT(*) FROM items WHERE label = 'x'"), 4);
  }
  // An older program on the newer index: rebuilt from the files, said so.
  sql::Database db;
  const IndexOpening older = OpenIndex(db, Spec(1, 3));
  EXPECT_EQ(older.kind, IndexOpenKind::kRebuilt);
  EXPECT_NE(older.message.find("another version"), std::string::npos) << older.message;
  EXPECT_EQ(db.UserVersion(), 1);
  EXPECT_EQ(db.QueryInt("SELECT COUNT(*) FROM items"), 3);
}

TEST_F(IndexFileTest, AFailedFillLeavesNoIndexAndAFailedWriteChangesNothing) {
  sql::Database db;
  IndexSpec spec = Spec(1, 3);
  spec.fill = [](sql::Database&) { return -1; };
  const IndexOpening failed = OpenIndex(db, spec);
  EXPECT_EQ(failed.kind, IndexOpenKind::kFailed);
  EXPECT_FALSE(failed.message.empty());
  EXPECT_FALSE(db.IsOpen());

  ASSERT_TRUE(OpenIndex(db, Spec(1, 2)).Usable());
  {
    sql::Transaction outer(db);
    ASSERT_TRUE(db.Exec("INSERT INTO items(n) VALUES(7)"));
    {
      // A nested write that fails is undone alone.
      sql::Transaction inner(db);
      ASSERT_TRUE(inner.Began());
      ASSERT_TRUE(db.Exec("INSERT INTO items(n) VALUES(8)"));
    }
    EXPECT_TRUE(outer.Commit());
  }
  EXPECT_EQ(db.QueryInt("SELECT COUNT(*) FROM items WHERE n >= 7"), 1);
  {
    sql::Transaction dropped(db);
    ASSERT_TRUE(db.Exec("DELETE FROM items"));
  }
  EXPECT_EQ(db.QueryInt("SELECT COUNT(*) FROM items"), 3);
  // A statement that does not prepare reports it, and runs as a failure.
  sql::Statement bad = db.Prepare("SELECT nothing FROM nowhere");
  EXPECT_FALSE(bad.Valid());
  EXPECT_FALSE(bad.Run());
  EXPECT_FALSE(db.Error().empty());
}

} // namespace
} // namespace zorel::lib
