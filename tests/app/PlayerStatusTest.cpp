/*
 * Writes small player files and checks the JSON report that PlayerStatus::Read makes of them for
 * one serial at a given time. Healthy files must give that serial's coins, pet, cage rows and
 * reminders. Missing, damaged or foreign files must give a report with an error instead of an
 * exception. The later tests hold the reader to leaving no trace: the folder has the same entries
 * before and after, even beside an open writer or where nothing may be written.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>

#include "app/PlayerStatus.hpp"
#include "data/OwnedGoldModel.hpp"
#include "data/OwnedItemModel.hpp"
#include "data/OwnedPetModel.hpp"
#include "data/RecordMapper.hpp"
#include "tests/data/ChildProcess.hpp"
#include "tests/support/CaseNames.hpp"
#include "tests/support/TempFolder.hpp"

namespace fp {
namespace {

// Passed to each Read as the present time, so no result depends on the day the tests run.
const DateTime kNow = *DateTime::Parse("2025-03-01 10:00:00");

TEST(PlayerStatus, MissingFileIsReportedAndNotCreated) {
    test::TempFolder storage;
    const auto file = storage.Path() / "data.sqlite";
    const auto report = PlayerStatus::Read(file, "456", kNow);
    EXPECT_FALSE(report["found"].get<bool>());
    EXPECT_NE(report["error"].get<std::string>().find("no player file"), std::string::npos);
    EXPECT_TRUE(report["pet"].is_null());
    // The report keeps its shape without a file: the pet is null and the count is 0, so users of
    // the JSON find the same keys.
    EXPECT_EQ(report["cageRows"], 0);
    // Guards against an open mode that creates the file, which would make the next call find an
    // empty player file.
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(PlayerStatus, NotADatabaseIsReported) {
    test::TempFolder storage;
    // The file exists but lacks the header SQLite looks for, so the failure comes from reading it,
    // not from finding it.
    const auto file = storage.Write("data.sqlite", "this is not a database, just some text of some length");
    const auto report = PlayerStatus::Read(file, "456", kNow);
    EXPECT_FALSE(report["found"].get<bool>());
    EXPECT_FALSE(report["error"].is_null());
}

TEST(PlayerStatus, ShowsOnlyTheSerialsRows) {
    test::TempFolder storage;
    const auto file = storage.Path() / "data.sqlite";
    {
        // The inner block closes this connection before the report is read, so all rows are in the
        // file by then.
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
            // Rows 0 and 1 give the serial items 10 and 11; row 2 gives item 12 to the other
            // serial. The report must therefore count 2.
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
    // Comparing the dumped text also fixes the order of the keys and of the rows.
    EXPECT_EQ(report["cage"].dump(), R"([{"itemId":10,"num":4},{"itemId":11,"num":4}])");
    // Counted from the feeding at 09:00 on March 1: 70 hours lead to March 4, 07:00, and 238 hours
    // to March 11, 07:00.
    EXPECT_EQ(report["reminders"]["neglected"]["local"], "2025-03-04 07:00:00");
    EXPECT_EQ(report["reminders"]["lost"]["local"], "2025-03-11 07:00:00");
    // Another serial of the same device.
    const auto other = PlayerStatus::Read(file, "nobody", kNow);
    // A serial without rows has null coins, which keeps "nothing recorded" apart from a balance of
    // 0.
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
        // Plain SQL is used because the model holds a DateTime and so could not carry this text
        // into the file.
        db.exec(
            "insert into OwnedPetModel (sn, level, mood, status, feedDatetime, moodDatetime) "
            "values ('456', 6, 2, 0, 'yesterday', '2025-03-01 09:00:00')");
    }
    // Declared outside the assertion, whose statement has a scope of its own, so that the checks
    // below can use it.
    nlohmann::ordered_json report;
    ASSERT_NO_THROW(report = PlayerStatus::Read(file, "456", kNow));
    EXPECT_FALSE(report["found"].get<bool>());
    // The message quotes the damaged text, which leads a reader to the bad value.
    EXPECT_NE(report["error"].get<std::string>().find("yesterday"), std::string::npos);
    EXPECT_TRUE(report["pet"].is_null());
    EXPECT_TRUE(report["reminders"]["lost"].is_null());
}

TEST(PlayerStatus, ADamagedRowHidesNothingOfTheOtherTables) {
    test::TempFolder storage;
    const auto file = storage.Path() / "data.sqlite";
    {
        SQLite::Database db(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        RecordMapper::CreateTable<OwnedGoldModel>(db);
        RecordMapper::CreateTable<OwnedItemModel>(db);
        RecordMapper::CreateTable<OwnedPetModel>(db);
        db.exec("insert into OwnedGoldModel (sn, num) values ('456', 35)");
        // The second row's number is 2 to the power 32, one more than 32 bits can hold. SQLite
        // stores it without complaint, so the trouble only shows when the row is read into the
        // model.
        db.exec("insert into OwnedItemModel (sn, itemId, num) values ('456', 2, 3), ('456', 3, 4294967296)");
        db.exec(
            "insert into OwnedPetModel (sn, level, feedDatetime, moodDatetime) "
            "values ('456', 6, 'yesterday', '2025-03-01 09:00:00')");
    }
    const auto report = PlayerStatus::Read(file, "456", kNow);
    // One unreadable table is enough to make this false, yet the coins are still reported. A user
    // of the report must not take false to mean that the rest is empty.
    EXPECT_FALSE(report["found"].get<bool>());
    EXPECT_EQ(report["coins"], 35);
    EXPECT_TRUE(report["pet"].is_null());
    // Errors are kept by table name; a table that was read well has no entry, as the last check
    // shows for the coins.
    ASSERT_TRUE(report["errors"].contains("OwnedPetModel"));
    EXPECT_NE(report["errors"]["OwnedPetModel"].get<std::string>().find("\"yesterday\" as a date-time"),
              std::string::npos);
    ASSERT_TRUE(report["errors"].contains("OwnedItemModel"));
    EXPECT_NE(report["errors"]["OwnedItemModel"].get<std::string>().find("\"4294967296\""),
              std::string::npos);
    EXPECT_FALSE(report["errors"].contains("OwnedGoldModel"));
}

std::vector<std::string> Entries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    // A directory is listed in no fixed order; sorting lets two listings be compared directly.
    std::sort(names.begin(), names.end());
    return names;
}

// A player file as a running game leaves it: its latest coins only in the
// "-wal" beside it, the writer still open.
struct RunningGameFile {
    explicit RunningGameFile(const std::filesystem::path& file)
        : db(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE) {
        // Set before the table is made, so the table and its row both go through the journal. The
        // mode is stored in the file and lasts after closing.
        db.exec("pragma journal_mode=wal");
        // Stops SQLite from moving the journal into the main file by itself while the writer is
        // open.
        db.exec("pragma wal_autocheckpoint=0");
        RecordMapper::CreateTable<OwnedGoldModel>(db);
        db.exec("insert into OwnedGoldModel (sn, num) values ('456', 35)");
    }
    // Keeping the object alive keeps the journal. When it is destroyed, the last connection
    // closes, and SQLite moves the journal into the main file and removes it.
    SQLite::Database db;
};

TEST(PlayerStatus, ReadsTheJournalOfARunningGameAndLeavesNothingBeside) {
    test::TempFolder storage;
    const auto file = storage.Path() / "data.sqlite";
    // Has to live until the last check on this folder; a temporary would close at once and leave
    // no journal to read.
    RunningGameFile game(file);
    const auto before = Entries(storage.Path());
    // Confirms the setup: without a journal, the coins below could come from the main file and
    // prove nothing.
    ASSERT_NE(std::find(before.begin(), before.end(), "data.sqlite-wal"), before.end());
    const auto report = PlayerStatus::Read(file, "456", kNow);
    EXPECT_TRUE(report["found"].get<bool>()) << report.dump();
    EXPECT_EQ(report["coins"], 35);
    // The journal files of the running game must still be there, and no copy or helper file may
    // have been added.
    EXPECT_EQ(Entries(storage.Path()), before);

    // A file closed cleanly (no journal beside it) stays alone too.
    test::TempFolder closed;
    { RunningGameFile ended(closed.Path() / "data.sqlite"); }
    // Shows that closing removed the journal, so the next listing reveals anything the reader
    // itself leaves behind.
    ASSERT_EQ(Entries(closed.Path()), std::vector<std::string>{"data.sqlite"});
    EXPECT_EQ(PlayerStatus::Read(closed.Path() / "data.sqlite", "456", kNow)["coins"], 35);
    EXPECT_EQ(Entries(closed.Path()), std::vector<std::string>{"data.sqlite"});
}

// A folder the reader may not write, by its permissions or by a read-only
// mount.
struct ReadOnlyCase {
    const char* name;
    // True puts the folder on a read-only mount; false relies on the permission bits alone.
    bool mount;
};

// GoogleTest finds this by argument lookup and prints the case by its name instead of by its
// bytes.
void PrintTo(const ReadOnlyCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadOnlyFolder : public testing::TestWithParam<ReadOnlyCase> {};

TEST_P(ReadOnlyFolder, HoldsASoundFileThatIsFound) {
    test::TempFolder storage;
    const auto file = storage.Path() / "data.sqlite";
    { RunningGameFile ended(file); }
    // Done while the folder is still writable. The permission bits do not hold back root, so the
    // reading is left to a child process under another user.
    ASSERT_TRUE(test::GiveToUnprivilegedUser(storage.Path()));
    std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    // The folder can be listed and entered but takes no new files. That is the hard case for a
    // file in journal mode, because SQLite normally wants to create its helper files beside it on
    // opening, even just to read.
    std::filesystem::permissions(
        storage.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                            std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    // Runs in the child process, so the report travels back as text and is parsed again below.
    auto body = [&file] {
        const auto report = PlayerStatus::Read(file, "456", kNow);
        return report.dump();
    };
    const test::ChildOutcome outcome = GetParam().mount ? test::RunWithReadOnlyMount(storage.Path(), body)
                                                        : test::RunAsUnprivilegedUser(body);
    // Restored before the skip and the checks, any of which may leave the test, so that the
    // temporary folder can be removed in every case.
    std::filesystem::permissions(storage.Path(), std::filesystem::perms::owner_all);
    // Some environments do not allow such a mount or a change of user. That says nothing about the
    // reader, so the case is skipped rather than failed.
    if (!outcome.ran) GTEST_SKIP() << "cannot set the folder up here: " << outcome.text;
    const auto report = nlohmann::ordered_json::parse(outcome.text);
    EXPECT_TRUE(report["found"].get<bool>()) << outcome.text;
    EXPECT_EQ(report["coins"], 35);
    EXPECT_EQ(Entries(storage.Path()), std::vector<std::string>{"data.sqlite"});
}

INSTANTIATE_TEST_SUITE_P(PlayerStatus, ReadOnlyFolder,
                         testing::Values(ReadOnlyCase{"ByPermissions", false},
                                         ReadOnlyCase{"ByAMount", true}),
                         PrintedName{});

}  // namespace
}  // namespace fp
