#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include "app/PlayerStatus.hpp"
#include "data/OwnedGoldModel.hpp"
#include "data/OwnedItemModel.hpp"
#include "data/OwnedPetModel.hpp"
#include "data/RecordMapper.hpp"
#include "tests/support/TempFolder.hpp"

namespace fp {
namespace {

const DateTime kNow = *DateTime::Parse("2025-03-01 10:00:00");

TEST(PlayerStatus, MissingFileIsReportedAndNotCreated) {
    test::TempFolder storage;
    const auto file = storage.Path() / "data.sqlite";
    const auto report = PlayerStatus::Read(file, "456", kNow);
    EXPECT_FALSE(report["found"].get<bool>());
    EXPECT_NE(report["error"].get<std::string>().find("no player file"), std::string::npos);
    EXPECT_TRUE(report["pet"].is_null());
    EXPECT_EQ(report["cageRows"], 0);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(PlayerStatus, NotADatabaseIsReported) {
    test::TempFolder storage;
    const auto file = storage.Write("data.sqlite", "this is not a database, just some text of some length");
    const auto report = PlayerStatus::Read(file, "456", kNow);
    EXPECT_FALSE(report["found"].get<bool>());
    EXPECT_FALSE(report["error"].is_null());
}

TEST(PlayerStatus, ShowsOnlyTheSerialsRows) {
    test::TempFolder storage;
    const auto file = storage.Path() / "data.sqlite";
    {
        SQLite::Database db(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        RecordMapper::CreateTable<OwnedGoldModel>(db);
        RecordMapper::CreateTable<OwnedItemModel>(db);
        RecordMapper::CreateTable<OwnedPetModel>(db);
        OwnedGoldModel mine{std::nullopt, "456", 35};
        OwnedGoldModel theirs{std::nullopt, "789", 99};
        RecordMapper::InsertOrReplace(db, mine);
        RecordMapper::InsertOrReplace(db, theirs);
        OwnedPetModel pet;
        pet.sn = "456";
        pet.level = 6;
        pet.mood = 2;
        pet.status = 1;
        pet.feedDatetime = *DateTime::Parse("2025-03-01 09:00:00");
        pet.moodDatetime = pet.feedDatetime;
        RecordMapper::InsertOrReplace(db, pet);
        for (int i = 0; i < 3; ++i) {
            OwnedItemModel row{std::nullopt, i == 2 ? "789" : "456", 10 + i, 4};
            RecordMapper::InsertOrReplace(db, row);
        }
    }
    const auto report = PlayerStatus::Read(file, "456", kNow);
    EXPECT_TRUE(report["found"].get<bool>());
    EXPECT_EQ(report["coins"], 35);
    EXPECT_EQ(report["pet"]["level"], 6);
    EXPECT_EQ(report["pet"]["feedDatetime"], "2025-03-01 09:00:00");
    EXPECT_EQ(report["cageRows"], 2);
    EXPECT_EQ(report["cage"].dump(), R"([{"itemId":10,"num":4},{"itemId":11,"num":4}])");
    EXPECT_EQ(report["reminders"]["neglected"]["local"], "2025-03-04 07:00:00");
    EXPECT_EQ(report["reminders"]["lost"]["local"], "2025-03-11 07:00:00");
    // Another serial of the same device.
    const auto other = PlayerStatus::Read(file, "nobody", kNow);
    EXPECT_TRUE(other["coins"].is_null());
    EXPECT_TRUE(other["pet"].is_null());
    EXPECT_TRUE(other["reminders"]["lost"].is_null());
}

// A row whose date text was damaged is one the game's own reader refuses:
// the status command reports it instead of throwing.
TEST(PlayerStatus, UnreadableRowIsReportedNotThrown) {
    test::TempFolder storage;
    const auto file = storage.Path() / "data.sqlite";
    {
        SQLite::Database db(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        RecordMapper::CreateTable<OwnedPetModel>(db);
        db.exec(
            "insert into OwnedPetModel (sn, level, mood, status, feedDatetime, moodDatetime) "
            "values ('456', 6, 2, 0, 'yesterday', '2025-03-01 09:00:00')");
    }
    nlohmann::ordered_json report;
    ASSERT_NO_THROW(report = PlayerStatus::Read(file, "456", kNow));
    EXPECT_FALSE(report["found"].get<bool>());
    EXPECT_NE(report["error"].get<std::string>().find("yesterday"), std::string::npos);
    EXPECT_TRUE(report["pet"].is_null());
    EXPECT_TRUE(report["reminders"]["lost"].is_null());
}

}  // namespace
}  // namespace fp
