// The save reports the crash test relies on: a save is reported once it is
// on disk and only then. A save inside RunInTransaction is reported when
// the outermost level commits; one whose level is rolled back never is.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/SaveReport.hpp"
#include "data/DatabaseManager.hpp"
#include "data/OwnedGoldModel.hpp"
#include "data/OwnedPetModel.hpp"
#include "tests/support/LogCapture.hpp"

namespace fp {
namespace {

// Splits what the report has written so far into lines. An untouched stream gives an empty vector,
// so the vector's size is the number of saves reported.
std::vector<std::string> LinesOf(const std::ostringstream& out) {
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// DatabaseManager is shared by the whole process, so the fixture closes it before and after each
// test, and the serial source set for one test is cleared before the next.
class SaveReportTest : public testing::Test {
protected:
    void SetUp() override {
        DatabaseManager::Close();
        DatabaseManager::SetSerialSource([] { return std::optional<std::string>("user-1"); });
    }
    void TearDown() override {
        // The report ends here, ahead of the database, and not with the fixture; being able to
        // choose that moment is why it is held in an optional.
        report.reset();
        DatabaseManager::Close();
        DatabaseManager::SetSerialSource(nullptr);
    }
    std::ostringstream out;
    // Must stay below `out`: members are built in order and destroyed in reverse, so the stream
    // exists for as long as the report that writes to it.
    std::optional<SaveReport> report{std::in_place, out};
    LogCapture log;
};

TEST_F(SaveReportTest, ASaveIsReportedWithTheRowAsStored) {
    OwnedGoldModel gold{.sn = "user-1", .num = 7};
    DatabaseManager::Instance().InsertModel(gold, true);
    // The model was given no id, yet the line carries id 1: the text shows the stored row. It also
    // needs an empty table, since a row left from another test would shift the id.
    EXPECT_EQ(LinesOf(out),
              (std::vector<std::string>{R"(saved OwnedGoldModel {"id":1,"sn":"user-1","num":7})"}));
}

TEST_F(SaveReportTest, ATransactionReportsItsSavesWhenItCommits) {
    DatabaseManager& db = DatabaseManager::Instance();
    OwnedGoldModel gold{.sn = "user-1", .num = 7};
    OwnedPetModel pet{.sn = "user-1", .level = 3};
    db.RunInTransaction([&] {
        db.InsertModel(gold, true);
        db.RunInTransaction([&] { db.InsertModel(pet, true); });
        // The inner level has already ended here, so an empty stream shows that finishing a nested
        // level releases nothing while the outer one is open.
        EXPECT_TRUE(out.str().empty()) << "reported before the commit: " << out.str();
    });
    const auto lines = LinesOf(out);
    ASSERT_EQ(lines.size(), 2u);
    // rfind from position 0 matches only at the start of the line. The coins come before the pet,
    // in the order they were saved.
    EXPECT_EQ(lines[0].rfind("saved OwnedGoldModel ", 0), 0u);
    EXPECT_EQ(lines[1].rfind("saved OwnedPetModel ", 0), 0u);
}

TEST_F(SaveReportTest, SavesRolledBackAreNeverReported) {
    DatabaseManager& db = DatabaseManager::Instance();
    OwnedGoldModel gold{.sn = "user-1", .num = 7};
    OwnedPetModel pet{.sn = "user-1", .level = 3};
    EXPECT_THROW(db.RunInTransaction([&] {
        db.InsertModel(gold, true);
        throw std::runtime_error("the feeding failed");
    }),
                 std::runtime_error);
    EXPECT_TRUE(out.str().empty());
    // An inner level undone, the outer one kept: only the outer save.
    gold = OwnedGoldModel{.sn = "user-1", .num = 8};
    // The model is built anew with 8 coins, so its line can't be mistaken for the rolled-back save
    // of 7.
    db.RunInTransaction([&] {
        db.InsertModel(gold, true);
        // The exception has to be caught inside the outer lambda. If it got out, the outer level
        // would be undone too and no save would be left to report.
        EXPECT_THROW(db.RunInTransaction([&] {
            db.InsertModel(pet, true);
            throw std::runtime_error("inner");
        }),
                     std::runtime_error);
    });
    const auto lines = LinesOf(out);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(R"("num":8)"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace fp
