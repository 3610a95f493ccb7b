// A save of a row that the player file already holds exactly leaves the
// file as it is (no change counted on the connection) and still counts as
// a save; any difference in a value or in its kind, a new row, a row gone
// from the file or a row of another serial is written as before.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <SQLiteCpp/Database.h>

#include "data/DatabaseManager.hpp"
#include "data/DateTime.hpp"
#include "data/OwnedPetModel.hpp"
#include "data/Query.hpp"
#include "tests/support/CaseNames.hpp"

namespace fp {
namespace {

struct SaveCase {
    const char* name;
    // Applied to the stored pet (in memory) before it is saved again; the
    // SQL, when given, is run on the file first.
    std::function<void(OwnedPetModel&)> change;
    const char* sql;
    bool written;
    // The stored row is no longer the current serial's: the file refuses
    // the save (the foreign-row guard), which is never a silent skip either.
    bool refused = false;
};

void PrintTo(const SaveCase& c, std::ostream* os) {
    *os << c.name;
}

class UnchangedSave : public testing::TestWithParam<SaveCase> {
protected:
    void SetUp() override {
        DatabaseManager::Close();
        DatabaseManager::SetSerialSource([this] { return serial; });
        DatabaseManager::SetSaveListener([this](std::string_view table, int id) {
            reported.push_back(std::string(table) + " " + std::to_string(id));
        });
    }
    void TearDown() override {
        DatabaseManager::Close();
        DatabaseManager::SetSaveListener(nullptr);
        DatabaseManager::SetSerialSource(nullptr);
    }
    std::optional<std::string> serial = "user-1";
    std::vector<std::string> reported;
};

TEST_P(UnchangedSave, IsSkippedOnlyWhenTheFileHoldsTheRowExactly) {
    DatabaseManager& manager = DatabaseManager::Instance();
    OwnedPetModel pet{.sn = "user-1", .level = 6, .exp = 3, .mood = 2, .status = 1};
    pet.feedDatetime = DateTime(2025, 3, 1, 9, 0, 0);
    pet.moodDatetime = DateTime(2025, 2, 28, 20, 15, 30);
    manager.InsertModel(pet, true);
    ASSERT_TRUE(pet.id.has_value());
    if (GetParam().sql && GetParam().refused) {
        // Another program takes the row from the serial: the game's own
        // connection would refuse that change.
        SQLite::Database other(manager.DataConnection().getFilename(), SQLite::OPEN_READWRITE);
        other.exec(GetParam().sql);
    } else if (GetParam().sql) {
        manager.DataConnection().exec(GetParam().sql);
    }
    GetParam().change(pet);
    reported.clear();

    sqlite3* handle = manager.DataConnection().getHandle();
    const int changesBefore = sqlite3_total_changes(handle);
    if (GetParam().refused) {
        EXPECT_THROW(manager.InsertModel(pet, true), std::exception);
        EXPECT_EQ(sqlite3_total_changes(handle) - changesBefore, 0);
        EXPECT_TRUE(reported.empty());
        return;
    }
    EXPECT_EQ(manager.InsertModel(pet, true), 1);
    EXPECT_EQ(sqlite3_total_changes(handle) - changesBefore, GetParam().written ? 1 : 0);
    // Reported as saved either way: the file holds the row as given.
    EXPECT_EQ(reported, std::vector<std::string>{"OwnedPetModel " + std::to_string(*pet.id)});
    const auto stored = Query<OwnedPetModel>(manager.DataConnection()).Where("id", *pet.id).First();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->exp, pet.exp);
    EXPECT_EQ(stored->feedDatetime, pet.feedDatetime.WithoutFraction());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnchangedSave,
    testing::Values(
        SaveCase{"the same row", [](OwnedPetModel&) {}, nullptr, false},
        SaveCase{"a fraction of a second later, the same text",
                 [](OwnedPetModel& p) { p.feedDatetime = DateTime(2025, 3, 1, 9, 0, 0, 400); }, nullptr,
                 false},
        SaveCase{"one more experience", [](OwnedPetModel& p) { ++p.exp; }, nullptr, true},
        SaveCase{"fed one second later",
                 [](OwnedPetModel& p) { p.feedDatetime = DateTime(2025, 3, 1, 9, 0, 1); }, nullptr, true},
        SaveCase{"the stored level is text", [](OwnedPetModel&) {}, "update OwnedPetModel set level = '6x'",
                 true},
        SaveCase{"the stored sn is null", [](OwnedPetModel&) {}, "update OwnedPetModel set sn = null", false,
                 true},
        SaveCase{"the stored total is a real", [](OwnedPetModel&) {},
                 "update OwnedPetModel set totalExp = 0.5", true},
        SaveCase{"the row is gone from the file", [](OwnedPetModel&) {}, "delete from OwnedPetModel", true},
        SaveCase{"the table has a column more", [](OwnedPetModel&) {},
                 "alter table OwnedPetModel add column note varchar", true}),
    PrintedName());

TEST_F(UnchangedSave, ANewRowIsWrittenAtOnceAndARowOfAnotherSerialGoesToTheFile) {
    DatabaseManager& manager = DatabaseManager::Instance();
    sqlite3* handle = manager.DataConnection().getHandle();
    OwnedPetModel pet{.sn = "user-1", .level = 1, .mood = 3};
    int changes = sqlite3_total_changes(handle);
    manager.InsertModel(pet, true);
    EXPECT_EQ(sqlite3_total_changes(handle) - changes, 1);
    ASSERT_TRUE(pet.id.has_value());

    // Equal in the file, but no longer the current serial's: not taken as
    // stored, so the file's own rules for such a row apply (it is written,
    // or refused), never a silent skip.
    serial = "user-2";
    OwnedPetModel other{.sn = "user-2", .level = 4, .mood = 1};
    manager.InsertModel(other, true);
    serial = "user-1";
    changes = sqlite3_total_changes(handle);
    try {
        manager.InsertModel(other, true);
        EXPECT_EQ(sqlite3_total_changes(handle) - changes, 1);
    } catch (const std::exception&) {
        EXPECT_EQ(sqlite3_total_changes(handle) - changes, 0);
    }
}

}  // namespace
}  // namespace fp
