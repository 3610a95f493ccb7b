// The hand-over of an older installation's serial-less rows, kept due on
// disk until a start with a serial runs it whole, and the guard that keeps
// every write to the current serial's own rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>

#include "data/DatabaseManager.hpp"
#include "data/OwnedGoldModel.hpp"
#include "data/OwnedItemModel.hpp"
#include "data/OwnedPetModel.hpp"
#include "data/Query.hpp"
#include "data/RecordMapper.hpp"
#include "engine/platform/Paths.hpp"
#include "tests/support/CaseNames.hpp"
#include "tests/support/LogCapture.hpp"

namespace fp {
namespace {

namespace fs = std::filesystem;

// Each test assigns `serial` to choose who is playing, then starts the manager and looks at the
// file through connections of its own. Storage is therefore checked apart from the manager's own
// view of it.
class HandOverTest : public testing::Test {
protected:
    void SetUp() override {
        // An instance left open would be handed out again by the next Instance() call, and the
        // files a test lays down would not be read by a fresh start.
        DatabaseManager::Close();
        // The lambda reads `serial` when it is called, not when it is registered, so a test can
        // change the user under a running manager.
        DatabaseManager::SetSerialSource([this] { return serial; });
    }
    void TearDown() override {
        DatabaseManager::Close();
        // The registered lambda holds `this`, so it has to go before the fixture is destroyed.
        DatabaseManager::SetSerialSource(nullptr);
    }

    static fs::path DataPath() { return Paths::StorageFolder() / "data.sqlite"; }

    // An installation of game-data version 8 with one serial-less pet, coin
    // row and two cage rows, beside another user's rows.
    static void OldInstallation() {
        {
            SQLite::Database excel((Paths::StorageFolder() / "excel.sqlite").string(),
                                   SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            excel.exec("create table VersionModel(id integer primary key, num integer)");
            // Version 8 is below the packaged 9, so a start replaces this file and the hand-over
            // becomes due. With 9 or more here nothing would be handed over.
            excel.exec("insert into VersionModel values (1, 8)");
        }
        SQLite::Database db(DataPath().string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        RecordMapper::CreateTable<OwnedGoldModel>(db);
        RecordMapper::CreateTable<OwnedItemModel>(db);
        RecordMapper::CreateTable<OwnedPetModel>(db);
        // The pet decides for all three tables: the coins and cage rows move only when the first
        // pet has no serial.
        db.exec(
            "insert into OwnedPetModel(sn, level, feedDatetime, moodDatetime) "
            "values (null, 6, '2024-03-05 14:07:09', '2024-03-05 14:07:09')");
        // Null and the empty string both count as serial-less. Over the three tables that makes 1
        // pet + 1 coin row + 2 cage rows = 4 rows to move, and 1 coin row + 1 cage row = 2 rows of
        // 'other' that must stay.
        db.exec("insert into OwnedGoldModel(sn, num) values ('other', 5), ('', 70)");
        db.exec(
            "insert into OwnedItemModel(sn, itemId, num) values (null, 1, 3), ('', 2, 4), ('other', 1, 9)");
    }

    // What the file holds, read as the sqlite3 shell would.
    static int UserVersion() {
        SQLite::Database db(DataPath().string(), SQLite::OPEN_READONLY);
        // SQLite keeps user_version in the database file itself, with 0 as its default, so a mark
        // stored there outlives Close().
        return db.execAndGet("pragma user_version").getInt();
    }
    // The condition is put into one count per table and the three counts are added up, so it may
    // only name columns that all three tables have, such as sn.
    static int Rows(const std::string& where) {
        SQLite::Database db(DataPath().string(), SQLite::OPEN_READONLY);
        int n = 0;
        for (const char* table : {"OwnedGoldModel", "OwnedItemModel", "OwnedPetModel"}) {
            n += db.execAndGet(std::string("select count(*) from ") + table + " where " + where).getInt();
        }
        return n;
    }
    static int SerialLess() { return Rows("sn is null or sn = ''"); }

    // One start of the game's data store, ended as a restart would.
    void StartWith(std::optional<std::string> known) {
        // The serial has to be in place before Instance(), because a start with a known serial may
        // run the hand-over at once.
        serial = std::move(known);
        DatabaseManager::Instance().DataConnection();
        DatabaseManager::Close();
    }

    // Starts out as nullopt, which stands for a host that has not told a serial yet; an empty
    // string is a separate case.
    std::optional<std::string> serial;
    // Not cleared between the starts of a test, so Count() gives the total over all of them.
    LogCapture log;
};

// The serials the starts before the first one with a serial knew: none at
// all (the host had not answered), or an empty one.
struct EarlierStarts {
    const char* name;
    std::vector<std::optional<std::string>> serials;
};

void PrintTo(const EarlierStarts& c, std::ostream* os) {
    *os << c.name;
}

class HandOverAfterStarts : public HandOverTest, public testing::WithParamInterface<EarlierStarts> {};

// The number of starts without a serial must make no difference: the rows wait, move together at
// the first real serial, and are not moved a second time.
TEST_P(HandOverAfterStarts, StaysDueOnDiskAndMovesEverythingOnceToTheFirstSerial) {
    OldInstallation();
    // With an empty list the loop is skipped, and the start as "user-1" below both replaces the
    // game data and runs the hand-over.
    for (const auto& earlier : GetParam().serials) {
        StartWith(earlier);
        // The game data is the new one from the first start on; the hand-over
        // is still due, in the file.
        EXPECT_EQ(UserVersion(), DatabaseManager::kHandOverDue);
        EXPECT_EQ(SerialLess(), 4);
    }
    EXPECT_EQ(log.Count("update sn"), 0u);

    StartWith("user-1");
    EXPECT_EQ(log.Count("update sn"), 1u);
    // Back at 0 the mark is gone, which is what keeps later starts from handing over again.
    EXPECT_EQ(UserVersion(), 0);
    EXPECT_EQ(SerialLess(), 0);
    EXPECT_EQ(Rows("sn = 'user-1'"), 4);
    EXPECT_EQ(Rows("sn = 'other'"), 2);

    // Later starts, with that serial or another, move nothing again.
    StartWith("user-2");
    // "user-2" has started in between and must not have taken over the rows that now belong to
    // "user-1".
    StartWith("user-1");
    EXPECT_EQ(log.Count("update sn"), 1u);
    EXPECT_EQ(Rows("sn = 'user-1'"), 4);
    EXPECT_EQ(Rows("sn = 'user-2'"), 0);
}

INSTANTIATE_TEST_SUITE_P(HandOverTest, HandOverAfterStarts,
                         testing::Values(EarlierStarts{"NoEarlierStart", {}},
                                         EarlierStarts{"BeforeTheHostAnswered", {std::nullopt}},
                                         EarlierStarts{"WithAnEmptySerial", {std::string()}},
                                         EarlierStarts{"SeveralWithoutASerial",
                                                       {std::nullopt, std::string(), std::string()}}),
                         PrintedName{});

TEST_F(HandOverTest, AHandOverThatFailsPartWayMovesNothingAndStaysDue) {
    OldInstallation();
    {
        // The cage rows cannot be changed: the last of the three moves fails.
        SQLite::Database db(DataPath().string(), SQLite::OPEN_READWRITE);
        // raise(abort) undoes only the statement that fails. The pet and the coins can stay
        // unmoved only if all three moves share one transaction that is rolled back.
        db.exec(
            "create trigger stuck before update on OwnedItemModel "
            "begin select raise(abort, 'the cage is stuck'); end");
    }
    // The failure is logged and does not reach the caller: an exception out of StartWith would end
    // the test here.
    StartWith("user-1");
    EXPECT_TRUE(log.ContainsPart("发生异常: the cage is stuck"));
    EXPECT_EQ(SerialLess(), 4);  // the pet and the coins did not move either
    EXPECT_EQ(UserVersion(), DatabaseManager::kHandOverDue);
    {
        SQLite::Database db(DataPath().string(), SQLite::OPEN_READWRITE);
        db.exec("drop trigger stuck");
    }
    // The game data was already replaced by the failed start, so its version no longer asks for a
    // hand-over. Only the mark in the player file brings this second try about.
    StartWith("user-1");
    EXPECT_EQ(SerialLess(), 0);
    EXPECT_EQ(Rows("sn = 'user-1'"), 4);
    EXPECT_EQ(UserVersion(), 0);
}

TEST_F(HandOverTest, APlayerFileThatCannotTakeTheMarkKeepsTheOldGameData) {
    OldInstallation();
    // The file has to go first, since a directory cannot be created under a name that a file still
    // holds.
    fs::remove(DataPath());
    fs::create_directory(DataPath());  // not a file: it cannot be opened
    serial = "user-1";
    EXPECT_ANY_THROW(DatabaseManager::Instance());
    SQLite::Database excel((Paths::StorageFolder() / "excel.sqlite").string(), SQLite::OPEN_READONLY);
    // The mark must be on disk before the game data is replaced. In the other order a failure in
    // between would leave version 9 installed and no mark, and no later start would know that rows
    // are waiting.
    EXPECT_EQ(excel.execAndGet("select num from VersionModel").getInt(), 8);
}

// Writes the game may try while the serial is "b", against rows of "a" and
// of "b"; each either passes or is refused, leaving the file as it was.
struct GuardCase {
    const char* name;
    std::optional<std::string> serial;  // the current serial
    std::function<void(DatabaseManager&)> write;
    bool refused;
};

void PrintTo(const GuardCase& c, std::ostream* os) {
    *os << c.name;
}

class ForeignRows : public HandOverTest, public testing::WithParamInterface<GuardCase> {};

TEST_P(ForeignRows, AreNeverWritten) {
    {
        // The rows of both users go in through a plain connection, closed before the manager opens
        // the file, because the manager's own connection would refuse those of "a".
        SQLite::Database db(DataPath().string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        RecordMapper::CreateTable<OwnedGoldModel>(db);
        RecordMapper::CreateTable<OwnedItemModel>(db);
        RecordMapper::CreateTable<OwnedPetModel>(db);
        // The ids are fixed so that the cases can aim at them: coin row 1 belongs to "a" and row 2
        // to "b", while the only pet, id 1, belongs to "a".
        db.exec("insert into OwnedGoldModel(id, sn, num) values (1, 'a', 10), (2, 'b', 20)");
        db.exec("insert into OwnedPetModel(id, sn, level, exp) values (1, 'a', 6, 3)");
        db.exec("insert into OwnedItemModel(id, sn, itemId, num) values (1, 'a', 1, 2), (2, 'b', 1, 4)");
    }
    serial = GetParam().serial;
    DatabaseManager& manager = DatabaseManager::Instance();
    auto file = [&] {
        std::string text;
        // The letter tells the tables apart, the null pads the coin rows to five columns, and the
        // order makes two dumps comparable. The first coin row becomes "g,1,a,10,,;".
        SQLite::Statement rows(manager.DataConnection(),
                               "select 'g', id, sn, num, null from OwnedGoldModel union all "
                               "select 'p', id, sn, level, exp from OwnedPetModel union all "
                               "select 'i', id, sn, itemId, num from OwnedItemModel order by 1, 2");
        while (rows.executeStep()) {
            for (int i = 0; i < 5; ++i) text += rows.getColumn(i).getString() + ",";
            text += ";";
        }
        return text;
    };
    const std::string before = file();
    if (GetParam().refused) {
        EXPECT_THROW(GetParam().write(manager), SQLite::Exception);
        // Throwing is not enough: a statement that touches several rows must not leave some of
        // them changed.
        EXPECT_EQ(file(), before);
        EXPECT_TRUE(log.ContainsPart("refused to")) << testing::PrintToString(log.Texts());
    } else {
        GetParam().write(manager);
        // A write that passes must also show in the file, so one that is silently dropped fails
        // the case as well.
        EXPECT_NE(file(), before);
        EXPECT_FALSE(log.ContainsPart("refused to"));
    }
}

// Level 9 differs from the stored 6, so a save that slipped through would change the dump. Without
// an id the pet is saved as a new row.
OwnedPetModel PetOf(const char* sn, std::optional<int> id) {
    OwnedPetModel pet;
    pet.id = id;
    pet.sn = sn;
    pet.level = 9;
    return pet;
}

// The refused writes come by model, by key, by query and as raw SQL, so the guard has to sit below
// all of these paths, on the connection itself.
INSTANTIATE_TEST_SUITE_P(
    HandOverTest, ForeignRows,
    testing::Values(
        GuardCase{"SaveOfThePreviousUsersPet", "b",
                  [](DatabaseManager& m) {
                      OwnedPetModel pet = PetOf("a", 1);
                      m.InsertModel(pet, true);
                  },
                  true},
        GuardCase{"NewRowOfAnotherSerial", "b",
                  [](DatabaseManager& m) {
                      OwnedPetModel pet = PetOf("a", std::nullopt);
                      m.InsertModel(pet, true);
                  },
                  true},
        GuardCase{"OwnSerialOverAnotherUsersRowId", "b",
                  [](DatabaseManager& m) {
                      // The model carries the user's own serial; only the owner stored in row 1
                      // shows that the row is someone else's.
                      OwnedPetModel pet = PetOf("b", 1);
                      m.InsertModel(pet, true);
                  },
                  true},
        GuardCase{"DeleteByKeyOfAnotherUsersRow", "b",
                  [](DatabaseManager& m) { Delete<OwnedPetModel>(m.DataConnection(), 1); }, true},
        GuardCase{"DeleteOfEveryCageRow", "b",
                  [](DatabaseManager& m) { Query<OwnedItemModel>(m.DataConnection()).Delete(); }, true},
        GuardCase{"ChangeOfEveryCoinRow", "b",
                  [](DatabaseManager& m) { m.DataConnection().exec("update OwnedGoldModel set num = 0"); },
                  true},
        GuardCase{"EmptySerialSavingAnotherUsersRow", "",
                  [](DatabaseManager& m) {
                      // An empty serial still switches the guard on, unlike nullopt in the next
                      // case.
                      OwnedGoldModel gold{.id = 1, .sn = "a", .num = 1};
                      m.InsertModel(gold, true);
                  },
                  true},
        // Before the host has told a serial there is no user to protect.
        GuardCase{"SaveBeforeASerialIsKnown", std::nullopt,
                  [](DatabaseManager& m) {
                      OwnedGoldModel gold{.sn = "a", .num = 1};
                      m.InsertModel(gold, true);
                  },
                  false},
        GuardCase{"SaveOfTheUsersOwnRow", "b",
                  [](DatabaseManager& m) {
                      OwnedGoldModel gold{.id = 2, .sn = "b", .num = 25};
                      m.InsertModel(gold, true);
                  },
                  false},
        GuardCase{
            "DeleteOfTheUsersOwnCage", "b",
            [](DatabaseManager& m) { Query<OwnedItemModel>(m.DataConnection()).Where("sn", "b").Delete(); },
            false}),
    PrintedName{});

// Coins and pet are saved in one RunInTransaction call, and the refusal of the second save must
// undo the first.
TEST_F(HandOverTest, AFeedingOfAnotherUsersPetRollsBackItsCoinsToo) {
    serial = "b";
    DatabaseManager& manager = DatabaseManager::Instance();
    OwnedGoldModel gold{.sn = "b", .num = 20};
    manager.InsertModel(gold, true);
    EXPECT_ANY_THROW(manager.RunInTransaction([&] {
        OwnedGoldModel spent = gold;
        spent.num -= 10;
        // This save is allowed and brings the coins to 20 - 10 = 10 inside the transaction.
        manager.InsertModel(spent, true);
        OwnedPetModel pet = PetOf("a", std::nullopt);
        manager.InsertModel(pet, true);
    }));
    // Back at 20, not 10: the exception left the lambda and the whole transaction was rolled back.
    EXPECT_EQ(manager.QueryModel<OwnedGoldModel>()->num, 20);
    EXPECT_EQ(Query<OwnedPetModel>(manager.DataConnection()).Count(), 0);
}

}  // namespace
}  // namespace fp
