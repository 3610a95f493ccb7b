// The table mapper: declarations, saving, reading by column name, queries.
#include <gtest/gtest.h>

#include <stdexcept>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "data/ItemModel.hpp"
#include "data/LevelModel.hpp"
#include "data/OwnedGoldModel.hpp"
#include "data/OwnedItemModel.hpp"
#include "data/OwnedPetModel.hpp"
#include "data/Query.hpp"
#include "data/RecordMapper.hpp"
#include "data/RefreshModel.hpp"

namespace fp {
namespace {

// The stored statement of a table, as the sqlite3 shell's .schema prints it
// (without the shell's "IF NOT EXISTS" and ";").
std::string StoredSchema(SQLite::Database& db, const std::string& table) {
    // SQLite keeps the text of each create statement in sqlite_master, so a test can compare the
    // declaration itself and not just the columns that came of it.
    SQLite::Statement q(db, "select sql from sqlite_master where type = 'table' and name = ?");
    q.bind(1, table);
    // With no table of that name no row comes back and the result is empty, so the caller's
    // comparison fails instead of a column being read without a row.
    return q.executeStep() ? q.getColumn(0).getString() : "";
}

// Reads the first column of the first row as text, past the mapper, so a test sees what the table
// holds and not what the mapper makes of it.
std::string StoredText(SQLite::Database& db, const std::string& sql) {
    return db.execAndGet(sql).getString();
}

class RecordMapperTest : public testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each one starts with an empty database
    // that ends with this connection.
    SQLite::Database db{":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE};
};

// The comparison takes in the quotes, the line breaks and the space before each comma, so even a
// change of layout in the mapper's declaration fails here.
TEST_F(RecordMapperTest, PlayerTablesAreDeclaredLetterForLetter) {
    RecordMapper::CreateTable<OwnedGoldModel>(db);
    RecordMapper::CreateTable<OwnedItemModel>(db);
    RecordMapper::CreateTable<OwnedPetModel>(db);
    EXPECT_EQ(StoredSchema(db, "OwnedGoldModel"),
              "CREATE TABLE \"OwnedGoldModel\"(\n"
              "\"id\" integer primary key autoincrement not null ,\n"
              "\"sn\" varchar ,\n"
              "\"num\" integer )");
    EXPECT_EQ(StoredSchema(db, "OwnedItemModel"),
              "CREATE TABLE \"OwnedItemModel\"(\n"
              "\"id\" integer primary key autoincrement not null ,\n"
              "\"sn\" varchar ,\n"
              "\"itemId\" integer ,\n"
              "\"num\" integer )");
    EXPECT_EQ(StoredSchema(db, "OwnedPetModel"),
              "CREATE TABLE \"OwnedPetModel\"(\n"
              "\"id\" integer primary key autoincrement not null ,\n"
              "\"sn\" varchar ,\n"
              "\"level\" integer ,\n"
              "\"exp\" integer ,\n"
              "\"mood\" integer ,\n"
              "\"totalExp\" integer ,\n"
              "\"status\" integer ,\n"
              "\"feedDatetime\" datetime ,\n"
              "\"moodDatetime\" datetime )");
}

TEST_F(RecordMapperTest, SavedTimeIsWholeSecondTextAndReadsBackSharp) {
    RecordMapper::CreateTable<OwnedPetModel>(db);
    OwnedPetModel pet{.sn = "a", .level = 1, .mood = 3};
    pet.feedDatetime = DateTime(2024, 3, 5, 14, 7, 9, 750000);
    pet.moodDatetime = pet.feedDatetime;
    RecordMapper::InsertOrReplace(db, pet);
    // The pet's time has a fraction after 14:07:09. The stored text stops at the whole second, so
    // the value read back equals the time without its fraction and not the one that was set.
    EXPECT_EQ(StoredText(db, "select feedDatetime from OwnedPetModel"), "2024-03-05 14:07:09");
    // A column declared datetime has numeric affinity in SQLite, which turns text that looks like
    // a number into one. A date with dashes does not look like one, so it has to stay text.
    EXPECT_EQ(StoredText(db, "select typeof(feedDatetime) from OwnedPetModel"), "text");
    const auto back = Query<OwnedPetModel>(db).First();
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->feedDatetime, DateTime(2024, 3, 5, 14, 7, 9));
}

TEST_F(RecordMapperTest, SecondSaveReplacesTheRowTheFirstMade) {
    RecordMapper::CreateTable<OwnedPetModel>(db);
    OwnedPetModel pet{.sn = "a", .level = 1};
    EXPECT_FALSE(pet.id.has_value());
    // The first save finds no id, adds a row and writes the new id back into the record. The
    // second save goes by that id; without it a second row would appear.
    EXPECT_EQ(RecordMapper::InsertOrReplace(db, pet), 1);
    ASSERT_TRUE(pet.id.has_value());
    const int first = *pet.id;
    pet.level = 2;
    RecordMapper::InsertOrReplace(db, pet);
    // An optional without a value is unequal to any int, so this also fails if the second save had
    // cleared the id.
    EXPECT_EQ(pet.id, first);
    const auto rows = Query<OwnedPetModel>(db).All();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].level, 2);
}

TEST_F(RecordMapperTest, PlainInsertAlwaysAddsARow) {
    RecordMapper::CreateTable<OwnedItemModel>(db);
    OwnedItemModel row{.sn = "a", .itemId = 1, .num = 3};
    RecordMapper::Insert(db, row);
    // Copied before the second insert, which overwrites the id in the same record.
    const auto firstId = row.id;
    RecordMapper::Insert(db, row);  // the same record again: a second row, a new id
    EXPECT_NE(row.id, firstId);
    EXPECT_EQ(Query<OwnedItemModel>(db).Count(), 2);
}

TEST_F(RecordMapperTest, MissingColumnIsAddedAndOldRowsReadItsDefault) {
    // Made by hand with eight of the model's nine columns: totalExp is left out, and the row below
    // is written before that column exists.
    db.exec(
        "create table \"OwnedPetModel\"(\"id\" integer primary key autoincrement not null, \"sn\" varchar, "
        "\"level\" integer, \"exp\" integer, \"mood\" integer, \"status\" integer, "
        "\"feedDatetime\" datetime, \"moodDatetime\" datetime)");
    db.exec(
        "insert into OwnedPetModel(sn, level, exp, mood, status, feedDatetime, moodDatetime) "
        "values ('a', 6, 40, 2, 1, '2024-03-05 14:07:09', '2024-03-04 08:00:00')");
    RecordMapper::CreateTable<OwnedPetModel>(db);
    // Adding a column also changes the statement kept in sqlite_master, so the new column shows up
    // in the stored text.
    EXPECT_NE(StoredSchema(db, "OwnedPetModel").find("\"totalExp\" integer"), std::string::npos);
    const auto pet = Query<OwnedPetModel>(db).Where("sn", "a").First();
    ASSERT_TRUE(pet.has_value());
    EXPECT_EQ(pet->totalExp, 0);
    EXPECT_EQ(pet->level, 6);
    EXPECT_EQ(pet->exp, 40);
    EXPECT_EQ(pet->moodDatetime, DateTime(2024, 3, 4, 8));
    RecordMapper::CreateTable<OwnedPetModel>(db);  // already complete: nothing more to add
    // Eight columns at first plus totalExp make nine, and the second CreateTable must leave that
    // number alone.
    EXPECT_EQ(db.execAndGet("select count(*) from pragma_table_info('OwnedPetModel')").getInt(), 9);
}

TEST_F(RecordMapperTest, GameDataReadsByNameIgnoringExtraColumnsAndDefaultingMissingOnes) {
    // Columns in another order, an extra one, and no "feed_icon" / "estimate".
    db.exec(
        "create table LevelModel(feed_gold integer, id integer primary key, designer_note varchar, "
        "lvup_exp integer, form integer, lvup_dialogue varchar, tongue_range integer, feed_exp integer)");
    // The values follow this table's own order: feed_gold is 15, id is 5, designer_note is 'n',
    // and so on to feed_exp with 20. The expectations below hold only if each value is matched to
    // its field by column name.
    db.exec(
        "insert into LevelModel values (15, 5, 'n', '160', 5, '呱！', 600, 20)");  // lvup_exp stored as text
    const auto level = Query<LevelModel>(db).Where("id", 5).First();
    ASSERT_TRUE(level.has_value());
    EXPECT_EQ(level->lvup_exp, 160);
    EXPECT_EQ(level->feed_gold, 15);
    EXPECT_EQ(level->tongue_range, 600);
    EXPECT_EQ(level->feed_icon, "");
    EXPECT_EQ(level->estimate, 0.0f);
    // The two spaces before "form" belong to the expected text.
    EXPECT_EQ(level->ToString(), "[Level: id=5, lvup_exp=160,  form=5, lvup_dialogue=呱！]");
}

TEST_F(RecordMapperTest, NullReadsAsDefault) {
    RecordMapper::CreateTable<OwnedPetModel>(db);
    // Only the id is given and the other columns are declared without a default, so they are all
    // null in this row.
    db.exec("insert into OwnedPetModel(id) values (7)");
    const auto pet = Query<OwnedPetModel>(db).First();
    ASSERT_TRUE(pet.has_value());
    EXPECT_EQ(pet->id, 7);
    EXPECT_EQ(pet->sn, "");
    EXPECT_EQ(pet->feedDatetime, DateTime());
}

TEST_F(RecordMapperTest, UnparsableTimeFailsTheRead) {
    RecordMapper::CreateTable<OwnedPetModel>(db);
    db.exec("insert into OwnedPetModel(sn, feedDatetime) values ('a', '5 March 2024')");
    // SQLite takes any text in a datetime column, so the insert succeeds and the error comes when
    // the row is read. Unlike a null, such text is not replaced by the default time.
    EXPECT_THROW(Query<OwnedPetModel>(db).First(), std::runtime_error);
}

TEST_F(RecordMapperTest, FiltersOrderingFirstCountAndDelete) {
    RecordMapper::CreateTable<OwnedItemModel>(db);
    // The row of "b" has the highest num, 10, so the search for the fullest row of "a" gives 9
    // only if the sn filter holds.
    const OwnedItemModel rows[] = {{.sn = "a", .itemId = 1, .num = 4},
                                   {.sn = "a", .itemId = 1, .num = 9},
                                   {.sn = "a", .itemId = 2, .num = 7},
                                   {.sn = "b", .itemId = 1, .num = 10}};
    // Each row is copied, because the array is const and Insert writes the new id into the record
    // it is given.
    for (OwnedItemModel row : rows) RecordMapper::Insert(db, row);
    const auto fullest =
        Query<OwnedItemModel>(db).Where("sn", "a").Where("itemId", 1).OrderByDescending("num").First();
    ASSERT_TRUE(fullest.has_value());
    EXPECT_EQ(fullest->num, 9);
    EXPECT_EQ(Query<OwnedItemModel>(db).Where("sn", "a").Count(), 3);
    const auto ascending = Query<OwnedItemModel>(db).Where("sn", "a").OrderBy("num").All();
    ASSERT_EQ(ascending.size(), 3u);
    EXPECT_EQ(ascending.front().num, 4);
    EXPECT_FALSE(Query<OwnedItemModel>(db).Where("sn", "c").First().has_value());

    // The result is the number of rows removed: 1 the first time, then 0 and no error once the row
    // is gone.
    EXPECT_EQ(Delete<OwnedItemModel>(db, *fullest->id), 1);
    EXPECT_EQ(Delete<OwnedItemModel>(db, *fullest->id), 0);
    EXPECT_EQ(Query<OwnedItemModel>(db).Where("sn", "a").Delete(), 2);
    EXPECT_EQ(Query<OwnedItemModel>(db).Count(), 1);  // b's row stays
}

TEST_F(RecordMapperTest, AbsentValueMatchesNull) {
    RecordMapper::CreateTable<OwnedGoldModel>(db);
    db.exec("insert into OwnedGoldModel(sn, num) values (null, 1), ('', 2), ('a', 3)");
    // In SQL a comparison with "= null" is true for no row, so an absent value needs a null test
    // of its own. Null and the empty string stay apart: this finds num 1, the search for "" finds
    // num 2.
    const auto none = Query<OwnedGoldModel>(db).Where("sn", std::optional<std::string>{}).All();
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].num, 1);
    EXPECT_EQ(Query<OwnedGoldModel>(db).Where("sn", "").First()->num, 2);
}

TEST_F(RecordMapperTest, UnknownColumnIsRefused) {
    RecordMapper::CreateTable<OwnedGoldModel>(db);
    // SQL cannot take a column name as a bound value. A name that is not a column is refused with
    // an exception while the query is still being put together, before anything is run.
    EXPECT_THROW(Query<OwnedGoldModel>(db).Where("sn\" = '' or 1=1 --", "x"), std::invalid_argument);
    EXPECT_THROW(Query<OwnedGoldModel>(db).OrderBy("nope"), std::invalid_argument);
}

}  // namespace
}  // namespace fp
