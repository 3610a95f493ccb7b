// A full disk under the player file: every save either returns and is in
// the file, or throws SQLITE_FULL and left nothing of itself behind, in the
// connection and in the file read afresh. Saves that come once space is
// back work again. The device fills at different points of the write (no
// byte free, a part of one journal frame free, a few frames free), so the
// failure falls before, inside and between the writes of a save.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>

#include "app/SaveReport.hpp"
#include "data/DatabaseManager.hpp"
#include "data/DateTimeUtilities.hpp"
#include "data/ItemModel.hpp"
#include "data/OwnedItemModel.hpp"
#include "data/OwnedPetModel.hpp"
#include "data/Query.hpp"
#include "engine/platform/Paths.hpp"
#include "tests/proof/FullDiskVfs.hpp"
#include "tests/support/CaseNames.hpp"
#include "tests/support/LogCapture.hpp"

namespace fp {
namespace {

struct FullCase {
    const char* name;
    int64_t free;  // bytes the files may still grow by once the disk is "full"
};

void PrintTo(const FullCase& c, std::ostream* os) {
    *os << c.name;
}

class DiskFull : public testing::TestWithParam<FullCase> {
protected:
    void SetUp() override {
        DatabaseManager::Close();
        DatabaseManager::SetSerialSource([] { return std::optional<std::string>("user-1"); });
    }
    void TearDown() override {
        DatabaseManager::Close();
        DatabaseManager::SetSerialSource(nullptr);
    }

    // The file as the next start reads it: opened afresh, checked whole.
    static void ExpectSoundFile() {
        SQLite::Database db((Paths::StorageFolder() / "data.sqlite").string(), SQLite::OPEN_READONLY);
        EXPECT_EQ(db.execAndGet("pragma integrity_check").getString(), "ok");
    }
    static std::optional<OwnedPetModel> PetInFile() {
        SQLite::Database db((Paths::StorageFolder() / "data.sqlite").string(), SQLite::OPEN_READONLY);
        return Query<OwnedPetModel>(db).Where("sn", "user-1").First();
    }
    static int64_t CageInFile() {
        SQLite::Database db((Paths::StorageFolder() / "data.sqlite").string(), SQLite::OPEN_READONLY);
        int64_t sum = 0;
        for (const auto& row : Query<OwnedItemModel>(db).Where("sn", "user-1").All()) sum += row.num;
        return sum;
    }

    test::FullDiskVfs disk;
    LogCapture log;
};

TEST_P(DiskFull, PetSavesThatReturnedAreKeptAndFailedOnesLeaveNothing) {
    DatabaseManager& manager = DatabaseManager::Instance();
    OwnedPetModel pet{.sn = "user-1", .level = 1, .mood = 3, .status = 1};
    pet.feedDatetime = pet.moodDatetime = DateTimeUtilities::Now();
    manager.InsertModel(pet, true);

    std::ostringstream lines;
    std::optional<SaveReport> report(std::in_place, lines);
    disk.SetFree(GetParam().free);
    int saved = 0;  // exp of the last save that returned
    int failed = 0;
    for (int exp = 1; exp <= 400; ++exp) {
        pet.exp = exp;
        try {
            manager.InsertModel(pet, true);
            saved = exp;
        } catch (const SQLite::Exception& e) {
            EXPECT_EQ(e.getErrorCode(), SQLITE_FULL) << e.what();
            ++failed;
        }
        // What the game reads back is the last save that returned.
        const auto read = Query<OwnedPetModel>(manager.DataConnection()).Where("sn", "user-1").First();
        ASSERT_TRUE(read.has_value());
        ASSERT_EQ(read->exp, saved) << "save " << exp;
    }
    EXPECT_GT(failed, 0) << "the disk never filled";
    EXPECT_GT(disk.RefusedWrites(), 0);

    // Only saves that returned were reported, the last one last.
    const std::string text = lines.str();
    const size_t reported = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    EXPECT_EQ(reported, static_cast<size_t>(400 - failed));
    if (saved > 0) {
        EXPECT_NE(text.rfind("\"exp\":" + std::to_string(saved) + ","), std::string::npos);
    }

    // Space is back: the game goes on saving.
    disk.SetFree(std::nullopt);
    pet.exp = 1000;
    manager.InsertModel(pet, true);
    report.reset();
    DatabaseManager::Close();
    ExpectSoundFile();
    ASSERT_TRUE(PetInFile().has_value());
    EXPECT_EQ(PetInFile()->exp, 1000);
}

TEST_P(DiskFull, FileKeepsTheLastSaveThatReturnedWhenTheGameEndsFull) {
    DatabaseManager& manager = DatabaseManager::Instance();
    OwnedPetModel pet{.sn = "user-1", .level = 1, .mood = 3, .status = 1};
    pet.feedDatetime = pet.moodDatetime = DateTimeUtilities::Now();
    manager.InsertModel(pet, true);
    disk.SetFree(GetParam().free);
    int saved = 0;
    for (int exp = 1; exp <= 400; ++exp) {
        pet.exp = exp;
        try {
            manager.InsertModel(pet, true);
            saved = exp;
        } catch (const SQLite::Exception&) {
        }
    }
    // The close folds the journal back while the disk is still full.
    DatabaseManager::Close();
    disk.SetFree(std::nullopt);
    ExpectSoundFile();
    ASSERT_TRUE(PetInFile().has_value());
    EXPECT_EQ(PetInFile()->exp, saved);
}

TEST_P(DiskFull, CagePutsAllOfAnInsectOrNone) {
    DatabaseManager& manager = DatabaseManager::Instance();
    const ItemModel fly{.id = 2, .stack_num = 1};  // every insect a row of its own
    disk.SetFree(GetParam().free);
    int64_t placed = 0;
    int failed = 0;
    for (int i = 0; i < 60; ++i) {
        try {
            placed += manager.AddItemToCage(fly, 1);
        } catch (const SQLite::Exception& e) {
            EXPECT_EQ(e.getErrorCode(), SQLITE_FULL) << e.what();
            ++failed;
        }
        int64_t inCage = 0;
        for (const auto& row : manager.GetModels<OwnedItemModel>()) inCage += row.num;
        ASSERT_EQ(inCage, placed) << "insect " << i;
    }
    EXPECT_GT(failed, 0) << "the disk never filled";
    DatabaseManager::Close();
    disk.SetFree(std::nullopt);
    ExpectSoundFile();
    EXPECT_EQ(CageInFile(), placed);
}

INSTANTIATE_TEST_SUITE_P(ProofTest, DiskFull,
                         testing::Values(FullCase{"NoByteFree", 0}, FullCase{"PartOfAFrameFree", 1500},
                                         FullCase{"SomeFramesFree", 20000}),
                         fp::PrintedName{});

}  // namespace
}  // namespace fp
