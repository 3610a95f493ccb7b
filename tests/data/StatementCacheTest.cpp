// Prepared statements kept per connection: a query compiled once and run
// again still reads the file each time, a run leaves no read open, the same
// query inside a run of itself gets a statement of its own, and the cache
// ends before its connection closes.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <string>

#include <SQLiteCpp/Database.h>

#include "data/LevelModel.hpp"
#include "data/OwnedPetModel.hpp"
#include "data/Query.hpp"
#include "data/RecordMapper.hpp"
#include "data/StatementCache.hpp"
#include "tests/support/TempFolder.hpp"

namespace fp {
namespace {

class StatementCacheTest : public testing::Test {
protected:
    std::string File() const { return (folder.Path() / "levels.sqlite").string(); }
    // A second program's connection to the same file.
    SQLite::Database Other() const { return SQLite::Database(File(), SQLite::OPEN_READWRITE); }

    void SetUp() override {
        SQLite::Database db(File(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("pragma journal_mode=wal");
        db.exec(
            "create table LevelModel(id integer primary key, lvup_exp integer, form integer, lvup_dialogue "
            "varchar, tongue_range integer, feed_exp integer, feed_gold integer, feed_icon varchar, estimate "
            "float)");
        db.exec("insert into LevelModel(id, lvup_exp, feed_gold) values (1, 10, 5), (2, 20, 6)");
    }

    test::TempFolder folder;
};

TEST_F(StatementCacheTest, AQueryRunAgainIsCompiledOnceAndReadsTheFileEachTime) {
    SQLite::Database db(File(), SQLite::OPEN_READWRITE);
    StatementCache cache(db);
    EXPECT_EQ(Query<LevelModel>(db).Where("id", 1).First()->feed_gold, 5);
    EXPECT_EQ(Query<LevelModel>(db).Where("id", 2).First()->feed_gold, 6);  // same text, other value
    EXPECT_EQ(cache.Size(), 1u);

    // A change made by another program between two runs is seen: rows are
    // never remembered, only the compiled statement.
    Other().exec("update LevelModel set feed_gold = 50 where id = 1");
    EXPECT_EQ(Query<LevelModel>(db).Where("id", 1).First()->feed_gold, 50);
    Other().exec("delete from LevelModel where id = 1");
    EXPECT_FALSE(Query<LevelModel>(db).Where("id", 1).First().has_value());
    EXPECT_EQ(Query<LevelModel>(db).Count(), 1);
    EXPECT_EQ(cache.Size(), 2u);
}

TEST_F(StatementCacheTest, ARunLeavesNoReadOpen) {
    SQLite::Database db(File(), SQLite::OPEN_READWRITE);
    StatementCache cache(db);
    ASSERT_TRUE(Query<LevelModel>(db).First().has_value());          // one row read of two
    EXPECT_NE(sqlite3_next_stmt(db.getHandle(), nullptr), nullptr);  // kept...
    for (sqlite3_stmt* s = sqlite3_next_stmt(db.getHandle(), nullptr); s;
         s = sqlite3_next_stmt(db.getHandle(), s))
        EXPECT_EQ(sqlite3_stmt_busy(s), 0) << sqlite3_sql(s);  // ...and reset
    // Another program's write is then checkpointed whole into the file: no
    // reader holds an old snapshot.
    SQLite::Database other = Other();
    other.exec("update LevelModel set feed_gold = 7 where id = 2");
    int log = -1, done = -1;
    ASSERT_EQ(sqlite3_wal_checkpoint_v2(other.getHandle(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, &log, &done),
              SQLITE_OK);
    EXPECT_EQ(log, 0);
}

TEST_F(StatementCacheTest, TheSameQueryInsideARunOfItselfGetsItsOwnStatement) {
    SQLite::Database db(File(), SQLite::OPEN_READWRITE);
    StatementCache cache(db);
    const std::string sql = "select feed_gold from LevelModel where id = ?";
    StatementCache::Lease outer = StatementCache::Prepare(db, sql);
    outer->bind(1, 1);
    ASSERT_TRUE(outer->executeStep());
    {
        StatementCache::Lease inner = StatementCache::Prepare(db, sql);
        EXPECT_NE(&*inner, &*outer);
        inner->bind(1, 2);
        ASSERT_TRUE(inner->executeStep());
        EXPECT_EQ(inner->getColumn(0).getInt(), 6);
    }
    EXPECT_EQ(outer->getColumn(0).getInt(), 5);  // the outer run goes on undisturbed
    EXPECT_EQ(cache.Size(), 1u);
}

TEST_F(StatementCacheTest, AKeptSelectOfAllColumnsSeesAColumnAddedSince) {
    SQLite::Database db(File(), SQLite::OPEN_READWRITE);
    StatementCache cache(db);
    db.exec(
        "create table OwnedPetModel(id integer primary key autoincrement not null, sn varchar, level "
        "integer)");
    db.exec("insert into OwnedPetModel(sn, level) values ('u', 4)");
    auto exp = [&db] { return Query<OwnedPetModel>(db).Where("sn", "u").First()->exp; };
    EXPECT_EQ(exp(), 0);
    // Added by the game's own table creation: seen on the next run.
    RecordMapper::CreateTable<OwnedPetModel>(db);
    db.exec("update OwnedPetModel set exp = 9");
    EXPECT_EQ(exp(), 9);

    // Added by another program: the run that meets the change still reads
    // the columns of before; the one after reads the new one.
    db.exec("create table Wide(id integer primary key, a integer)");
    db.exec("insert into Wide values (1, 2)");
    auto columns = [&db] {
        StatementCache::Lease s = StatementCache::Prepare(db, "select * from Wide");
        s->executeStep();
        return s->getColumnCount();
    };
    EXPECT_EQ(columns(), 2);
    Other().exec("alter table Wide add column b integer");
    columns();
    EXPECT_EQ(columns(), 3);
}

TEST_F(StatementCacheTest, AConnectionWithoutACacheCompilesEachTimeAndClosesCleanly) {
    {
        SQLite::Database db(File(), SQLite::OPEN_READWRITE);
        EXPECT_EQ(StatementCache::Of(db), nullptr);
        EXPECT_EQ(Query<LevelModel>(db).Where("id", 2).First()->feed_gold, 6);
        EXPECT_EQ(sqlite3_next_stmt(db.getHandle(), nullptr), nullptr);
    }
    {
        // A cache that ends first lets its connection close: the last
        // connection then removes the WAL.
        SQLite::Database db(File(), SQLite::OPEN_READWRITE);
        {
            StatementCache cache(db);
            EXPECT_EQ(StatementCache::Of(db), &cache);
            EXPECT_EQ(Query<LevelModel>(db).Count(), 2);
        }
        EXPECT_EQ(StatementCache::Of(db), nullptr);
        EXPECT_EQ(sqlite3_next_stmt(db.getHandle(), nullptr), nullptr);
    }
    EXPECT_FALSE(std::filesystem::exists(File() + "-wal"));
}

TEST_F(StatementCacheTest, SqlThatDoesNotCompileThrowsAndKeepsNothing) {
    SQLite::Database db(File(), SQLite::OPEN_READWRITE);
    StatementCache cache(db);
    EXPECT_THROW(StatementCache::Prepare(db, "select nothing from nowhere"), SQLite::Exception);
    EXPECT_EQ(cache.Size(), 0u);
}

}  // namespace
}  // namespace fp
