// The database manager: installing and probing the game data, opening the
// player file, the hand-over of an older installation's rows, per-serial
// queries and the cage.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>

#include "data/DatabaseManager.hpp"
#include "data/ItemModel.hpp"
#include "data/OwnedGoldModel.hpp"
#include "data/OwnedItemModel.hpp"
#include "data/OwnedPetModel.hpp"
#include "data/Query.hpp"
#include "data/RecordMapper.hpp"
#include "data/VersionModel.hpp"
#include "engine/platform/Paths.hpp"
#include "tests/support/CaseNames.hpp"
#include "tests/support/LogCapture.hpp"
#include "tests/support/TempFolder.hpp"

namespace fp {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Binary mode keeps the bytes as they are on every platform. A file that cannot be opened gives an
// empty string.
std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// directory_iterator promises no order, so the names are sorted to compare with a fixed list.
// Journals and half-made copies would show up here too.
std::vector<std::string> FolderEntries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// What an earlier installation left in the storage folder.
enum class Installed { Version, EmptyVersionTable, NoVersionTable, NotADatabase };

void PrintTo(Installed kind, std::ostream* os) {
    // Indexed by the enumerator's value, so the names must stay in the order of the enum.
    constexpr const char* names[] = {"Version", "EmptyVersionTable", "NoVersionTable", "NotADatabase"};
    *os << names[static_cast<int>(kind)];
}

// Every test begins with no open manager and with "user-1" playing. Files are laid down first,
// then Instance() is called, since the first call does the whole start: it probes the game data,
// replaces it if needed and opens the player file.
class DatabaseManagerTest : public testing::Test {
protected:
    void SetUp() override {
        DatabaseManager::Close();
        // Asked again at each use, so a test may switch the user while the manager stays open.
        DatabaseManager::SetSerialSource([this] { return serial; });
    }
    void TearDown() override {
        DatabaseManager::Close();
        // The lambda refers to this fixture and must not outlive it.
        DatabaseManager::SetSerialSource(nullptr);
    }

    static fs::path ExcelPath() { return Paths::StorageFolder() / "excel.sqlite"; }
    static fs::path DataPath() { return Paths::StorageFolder() / "data.sqlite"; }
    static fs::path PackagedExcel() { return Paths::PackageFolder() / "assets" / "excel.sqlite"; }

    // An installed game-data file; the table "Installed" tells it from the
    // packaged one.
    static void InstallGameData(Installed kind, int version = 0) {
        if (kind == Installed::NotADatabase) {
            std::ofstream(ExcelPath(), std::ios::binary) << "these bytes were never a database";
            return;
        }
        SQLite::Database db(ExcelPath().string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("create table Installed(x)");
        // Leaves a valid database in which the query for the version fails.
        if (kind == Installed::NoVersionTable) return;
        db.exec("create table VersionModel(id integer primary key, num integer)");
        // EmptyVersionTable ends up with the table but no row in it; `version` counts for
        // Installed::Version alone.
        if (kind == Installed::Version)
            db.exec("insert into VersionModel values (1, " + std::to_string(version) + ")");
    }
    // The packaged file has no such table, so finding it proves that the installed file was not
    // replaced.
    static bool InstalledGameDataKept() {
        SQLite::Database db(ExcelPath().string(), SQLite::OPEN_READONLY);
        return db.tableExists("Installed");
    }

    // The player file as an earlier installation left it.
    static SQLite::Database OldPlayerData() {
        SQLite::Database db(DataPath().string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        RecordMapper::CreateTable<OwnedGoldModel>(db);
        RecordMapper::CreateTable<OwnedItemModel>(db);
        RecordMapper::CreateTable<OwnedPetModel>(db);
        // The caller owns the open connection. Used as a temporary it closes at the end of the
        // statement, and a named one belongs in its own block, so that it is closed before the
        // manager starts.
        return db;
    }

    // The last line a successful start logs; the spelling has to match the logged text exactly.
    static std::string FinalLine() { return "Finnaly Path: " + ExcelPath().string(); }

    std::optional<std::string> serial = "user-1";
    LogCapture log;
};

TEST_F(DatabaseManagerTest, FirstStartInstallsGameDataAndCreatesEmptyPlayerTables) {
    DatabaseManager& manager = DatabaseManager::Instance();
    // The whole log is compared, in order. No "关闭连接" appears because there was no installed file
    // to probe.
    EXPECT_EQ(log.Texts(), (Lines{"DatabaseManager", "excelDb不存在", "loadDb done", FinalLine()}));
    EXPECT_EQ(Bytes(ExcelPath()), Bytes(PackagedExcel()));
    // Nothing was installed before, so there is no older installation whose rows could be due.
    EXPECT_FALSE(manager.dataDbNeedUpgrade);
    EXPECT_EQ(&DatabaseManager::Instance(), &manager);

    SQLite::Database shell(DataPath().string(), SQLite::OPEN_READONLY);  // as the sqlite3 shell sees it
    SQLite::Statement tables(shell, "select name from sqlite_master where type = 'table' order by name");
    Lines names;
    while (tables.executeStep()) names.push_back(tables.getColumn(0).getString());
    // SQLite itself adds sqlite_sequence as soon as a table with an AUTOINCREMENT key is created,
    // so it is there even with no rows.
    EXPECT_EQ(names, (Lines{"OwnedGoldModel", "OwnedItemModel", "OwnedPetModel", "sqlite_sequence"}));
    EXPECT_EQ(Query<OwnedPetModel>(manager.DataConnection()).Count(), 0);

    // Durable saves: WAL kept in the file, every commit flushed.
    EXPECT_EQ(shell.execAndGet("pragma journal_mode").getString(), "wal");
    // The synchronous setting belongs to a connection and is not kept in the file, so it must be
    // asked of the manager's own connection; 2 is FULL. The journal mode above is kept in the
    // file, so another connection can see it.
    EXPECT_EQ(manager.DataConnection().execAndGet("pragma synchronous").getInt(), 2);
    // The game data is read-only.
    VersionModel v{.id = 1, .num = 99};
    // The second argument picks the file: false sends the row to the game data, true to the player
    // file.
    EXPECT_THROW(manager.InsertModel(v, false), SQLite::Exception);
}

TEST_F(DatabaseManagerTest, LaterStartKeepsPlayerData) {
    {
        OwnedGoldModel gold{.sn = "user-1", .num = 30};
        EXPECT_EQ(DatabaseManager::Instance().InsertModel(gold, true), 1);
    }
    DatabaseManager::Close();  // as a restart would
    // Drops the lines of the first start, so that the list below holds the second one alone.
    log.Clear();
    const auto gold = DatabaseManager::Instance().QueryModel<OwnedGoldModel>();
    ASSERT_TRUE(gold.has_value());
    EXPECT_EQ(gold->num, 30);
    // No "loadDb done" here: the installed version was probed, found current and not copied over.
    EXPECT_EQ(log.Texts(), (Lines{"DatabaseManager", "excelDb是最新版不需要覆盖", "关闭连接", FinalLine()}));
}

TEST_F(DatabaseManagerTest, VersionEightIsReplacedAndSerialLessRowsMoveToTheSerial) {
    InstallGameData(Installed::Version, 8);
    {
        // The block closes this connection before the manager opens the same file.
        SQLite::Database old = OldPlayerData();
        old.exec(
            "insert into OwnedPetModel(sn, level, mood, feedDatetime, moodDatetime) "
            "values (null, 6, 2, '2024-03-05 14:07:09', '2024-03-05 14:07:09')");
        // The other user's coins come first in the table, so a hand-over or a query that simply
        // took the first row would be caught.
        old.exec("insert into OwnedGoldModel(sn, num) values ('other-user', 5), (null, 7)");
        old.exec(
            "insert into OwnedItemModel(sn, itemId, num) values (null, 1, 3), ('', 2, 4), ('other-user', 1, "
            "9)");
    }
    DatabaseManager& manager = DatabaseManager::Instance();
    EXPECT_TRUE(manager.dataDbNeedUpgrade);
    EXPECT_FALSE(InstalledGameDataKept());
    EXPECT_EQ(Query<VersionModel>(manager.ExcelConnection()).First()->num, 9);
    // The order shows that the game data is in place before the rows move. The serial is logged
    // between bars, so the pet's null serial reads as "||".
    EXPECT_EQ(log.Texts(), (Lines{"DatabaseManager", "excelDb版本过低覆盖", "loadDb done", "关闭连接",
                                  "ownedPetModel != null", "ownedPetModel.sn=||", "update sn", FinalLine()}));

    const auto pet = manager.QueryModel<OwnedPetModel>();
    ASSERT_TRUE(pet.has_value());
    EXPECT_EQ(pet->level, 6);
    EXPECT_EQ(pet->feedDatetime, DateTime(2024, 3, 5, 14, 7, 9));
    const auto gold = manager.GetModels<OwnedGoldModel>();
    // Of the two coin rows only the one without a serial became this user's.
    ASSERT_EQ(gold.size(), 1u);
    EXPECT_EQ(gold[0].num, 7);  // the serial-less coin row, not the other user's first one
    // Both kinds of serial-less row moved, the null one and the empty one; the third cage row
    // stays with 'other-user'.
    EXPECT_EQ(manager.GetModels<OwnedItemModel>().size(), 2u);
    SQLite::Database& data = manager.DataConnection();
    EXPECT_EQ(Query<OwnedGoldModel>(data).Where("sn", "other-user").First()->num, 5);
    EXPECT_EQ(Query<OwnedItemModel>(data).Where("sn", "other-user").First()->num, 9);
}

// The first pet speaks for the whole file: as it belongs to 'someone', the second pet and the
// coins stay serial-less even though they have no owner.
TEST_F(DatabaseManagerTest, HandOverLeavesEverythingWhenTheFirstPetHasASerial) {
    InstallGameData(Installed::Version, 8);
    {
        SQLite::Database old = OldPlayerData();
        old.exec("insert into OwnedPetModel(sn, level) values ('someone', 7), (null, 2)");
        old.exec("insert into OwnedGoldModel(sn, num) values (null, 7)");
    }
    DatabaseManager& manager = DatabaseManager::Instance();
    EXPECT_TRUE(log.Contains("ownedPetModel.sn=|someone|"));
    EXPECT_FALSE(log.Contains("update sn"));
    // The second pet still has no serial, so a query for "user-1" does not find it.
    EXPECT_FALSE(manager.QueryModel<OwnedPetModel>().has_value());
    EXPECT_FALSE(manager.QueryModel<OwnedGoldModel>().has_value());
}

// Without a pet nothing tells whose rows these are, so the coins stay serial-less although version
// 3 makes a hand-over due.
TEST_F(DatabaseManagerTest, HandOverWithoutAPetMovesNothing) {
    InstallGameData(Installed::Version, 3);
    OldPlayerData().exec("insert into OwnedGoldModel(sn, num) values (null, 7)");
    DatabaseManager& manager = DatabaseManager::Instance();
    EXPECT_TRUE(log.Contains("ownedPetModel == null"));
    EXPECT_FALSE(manager.QueryModel<OwnedGoldModel>().has_value());
}

TEST_F(DatabaseManagerTest, HandOverWaitsForASerialWhenNoneIsKnownYet) {
    // Has to come before Instance(): with "user-1" still set, the start would hand the pet over at
    // once.
    serial.reset();
    InstallGameData(Installed::Version, 8);
    OldPlayerData().exec("insert into OwnedPetModel(sn, level) values (null, 3)");
    DatabaseManager& manager = DatabaseManager::Instance();
    EXPECT_FALSE(log.Contains("update sn"));
    EXPECT_FALSE(manager.QueryModel<OwnedPetModel>().has_value());  // an absent serial finds nothing
    EXPECT_TRUE(manager.GetModels<OwnedPetModel>().empty());

    serial = "late-user";
    // The manager is still the one constructed without a serial. This query asks for the serial
    // again, runs the waiting hand-over first and then finds the pet.
    const auto pet = manager.QueryModel<OwnedPetModel>();
    ASSERT_TRUE(pet.has_value());
    EXPECT_EQ(pet->sn, "late-user");
    EXPECT_EQ(pet->level, 3);
    // The GetModels and QueryModel calls made before the serial was known must not have used up or
    // repeated the hand-over.
    EXPECT_EQ(log.Count("update sn"), 1u);
}

TEST_F(DatabaseManagerTest, WaitingHandOverRunsBeforeAnyUseOfThePlayerFile) {
    serial.reset();
    InstallGameData(Installed::Version, 8);
    OldPlayerData().exec("insert into OwnedPetModel(sn, level) values (null, 3)");
    DatabaseManager& manager = DatabaseManager::Instance();
    serial = "";  // an empty serial is no user: the rows keep waiting
    // Fetching the connection is by itself a use of the player file, so this call would move the
    // rows if an empty serial counted.
    manager.DataConnection();
    EXPECT_FALSE(log.Contains("update sn"));
    serial = "late-user";
    // This query bypasses QueryModel and filters by no serial. The pet can carry the new one only
    // if DataConnection() ran the hand-over before it returned.
    const auto pet = Query<OwnedPetModel>(manager.DataConnection()).First();
    ASSERT_TRUE(pet.has_value());
    EXPECT_EQ(pet->sn, "late-user");
    EXPECT_EQ(log.Count("update sn"), 1u);
}

class KeptVersion : public DatabaseManagerTest, public testing::WithParamInterface<int> {};

// 9 equals the packaged version and 12 is newer; neither may be replaced. As the game data stays,
// the serial-less pet is left alone even though "user-1" is known from the start.
TEST_P(KeptVersion, InstalledGameDataStaysAndNothingIsHandedOver) {
    InstallGameData(Installed::Version, GetParam());
    OldPlayerData().exec("insert into OwnedPetModel(sn, level) values (null, 3)");
    DatabaseManager& manager = DatabaseManager::Instance();
    EXPECT_EQ(log.Texts(), (Lines{"DatabaseManager", "excelDb是最新版不需要覆盖", "关闭连接", FinalLine()}));
    EXPECT_TRUE(InstalledGameDataKept());
    EXPECT_FALSE(manager.dataDbNeedUpgrade);
    EXPECT_EQ(Query<VersionModel>(manager.ExcelConnection()).First()->num, GetParam());
    // The row's null serial reads as an empty string through the model, so "" means it was not
    // touched.
    EXPECT_EQ(Query<OwnedPetModel>(manager.DataConnection()).First()->sn, "");
}

INSTANTIATE_TEST_SUITE_P(DatabaseManagerTest, KeptVersion, testing::Values(9, 12), fp::PrintedName{});

class UnreadableGameData : public DatabaseManagerTest, public testing::WithParamInterface<Installed> {};

// Without a readable version nothing shows that the installation is an old one. The file is
// replaced to make the game start, but no hand-over becomes due.
TEST_P(UnreadableGameData, IsReplacedWithoutHandOver) {
    InstallGameData(GetParam());
    OldPlayerData().exec("insert into OwnedPetModel(sn, level) values (null, 3)");
    DatabaseManager& manager = DatabaseManager::Instance();
    const Lines lines = log.Texts();
    // Checked before the lines are indexed; the assertion ends the test if one is missing.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "DatabaseManager");
    // The text after the prefix depends on how the file is broken, so only the beginning is
    // compared: rfind with position 0 gives 0 exactly when the line starts with it.
    EXPECT_EQ(lines[1].rfind("发生异常: ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2], "loadDb done");
    EXPECT_EQ(lines[3], "关闭连接");
    EXPECT_EQ(lines[4], "Finnaly Path: " + ExcelPath().string());
    EXPECT_EQ(Bytes(ExcelPath()), Bytes(PackagedExcel()));
    EXPECT_FALSE(manager.dataDbNeedUpgrade);
    EXPECT_EQ(Query<OwnedPetModel>(manager.DataConnection()).First()->sn, "");
}

INSTANTIATE_TEST_SUITE_P(DatabaseManagerTest, UnreadableGameData,
                         testing::Values(Installed::EmptyVersionTable, Installed::NoVersionTable,
                                         Installed::NotADatabase),
                         fp::PrintedName{});

class MissingPackage : public DatabaseManagerTest {
protected:
    void SetUp() override {
        // The base has to run first, to close any open manager and register the serial.
        DatabaseManagerTest::SetUp();
        // Kept before the folder is switched, so that a test can put the real package back.
        realPackage = Paths::PackageFolder();
        Paths::SetPackageFolder(emptyPackage.Path());
    }
    fs::path realPackage;
    test::TempFolder emptyPackage;
};

TEST_F(MissingPackage, FirstStartFailsLeavingNoFileAndTheNextCallRetries) {
    EXPECT_THROW(DatabaseManager::Instance(), std::runtime_error);
    EXPECT_TRUE(log.HasError());
    // Neither a half-written game-data file nor a player file may remain, or the next start would
    // take it for an installation.
    EXPECT_TRUE(FolderEntries(Paths::StorageFolder()).empty());

    // The constructor threw, so no instance was kept, and the next call goes through the whole
    // start again, now with a package to copy from.
    Paths::SetPackageFolder(realPackage);
    DatabaseManager& manager = DatabaseManager::Instance();
    EXPECT_EQ(Query<VersionModel>(manager.ExcelConnection()).First()->num, 9);
}

// A failed replacement is an error in the log but not a failed start, because version 8 can still
// be read and played with.
TEST_F(MissingPackage, OldButReadableGameDataIsKept) {
    InstallGameData(Installed::Version, 8);
    const std::string before = Bytes(ExcelPath());
    DatabaseManager& manager = DatabaseManager::Instance();
    EXPECT_EQ(Bytes(ExcelPath()), before);
    EXPECT_EQ(Query<VersionModel>(manager.ExcelConnection()).First()->num, 8);
    EXPECT_TRUE(log.HasError());
    EXPECT_TRUE(log.Contains(FinalLine()));
    // The old installation's rows still go to the serial: its data is old.
    EXPECT_TRUE(manager.dataDbNeedUpgrade);
}

// Here there is nothing to fall back on: the installed file cannot be read and no package can
// replace it, so the start has to fail.
TEST_F(MissingPackage, UnreadableGameDataFailsTheConstructionAndStaysAsItWas) {
    InstallGameData(Installed::NotADatabase);
    const std::string before = Bytes(ExcelPath());
    EXPECT_THROW(DatabaseManager::Instance(), std::runtime_error);
    EXPECT_EQ(Bytes(ExcelPath()), before);
    // The probing connection is closed even though reading through it failed.
    EXPECT_TRUE(log.Contains("关闭连接"));
    // No data.sqlite appears, so the failure comes before the player file is created.
    EXPECT_EQ(FolderEntries(Paths::StorageFolder()), (Lines{"excel.sqlite"}));
}

class PackagedFile : public DatabaseManagerTest, public testing::WithParamInterface<std::string> {};

// A packaged file is checked before it takes the place of the installed one. If the check came
// after the replacement, a broken package would cost the player a working file.
TEST_P(PackagedFile, ThatIsNotADatabaseIsNeverInstalled) {
    test::TempFolder package;
    package.Write("assets/excel.sqlite", GetParam());
    Paths::SetPackageFolder(package.Path());
    InstallGameData(Installed::Version, 8);
    const std::string before = Bytes(ExcelPath());
    // Called directly, so the version is not compared first and the refusal comes from the copy
    // itself.
    EXPECT_THROW(DatabaseManager::CopyDatabaseFile(ExcelPath(), "excel.sqlite", true), std::runtime_error);
    EXPECT_EQ(Bytes(ExcelPath()), before);
    // A copy made on the way to the check must not be left behind either.
    EXPECT_EQ(FolderEntries(Paths::StorageFolder()), (Lines{"excel.sqlite"}));
}

// The second value is one byte short of the 16-byte SQLite header, whose last byte is a NUL. The
// last case passes the length 16 so that the NUL is kept, which means that looking at the header
// alone would let it through.
INSTANTIATE_TEST_SUITE_P(DatabaseManagerTest, PackagedFile,
                         testing::Values(std::string(), std::string("SQLite format 3"), std::string("<html>"),
                                         // a good header over a broken body
                                         std::string("SQLite format 3\0", 16) + std::string(4096, 'x')),
                         fp::PrintedName{});

TEST_F(DatabaseManagerTest, CopyReplacesEvenWithoutOverwriteAndDropsStaleJournals) {
    // Version 12 is newer than the packaged 9 and the call below passes false for overwriting, yet
    // the file is replaced: whether to copy is decided before this function is called.
    InstallGameData(Installed::Version, 12);
    // SQLite looks for a journal under the database's name plus "-journal". One that outlived its
    // file could be applied to the new database.
    std::ofstream(ExcelPath().string() + "-journal") << "left by the old file";
    DatabaseManager::CopyDatabaseFile(ExcelPath(), "excel.sqlite", false);
    EXPECT_EQ(Bytes(ExcelPath()), Bytes(PackagedExcel()));
    EXPECT_EQ(FolderEntries(Paths::StorageFolder()), (Lines{"excel.sqlite"}));
    EXPECT_TRUE(log.Contains("loadDb done"));
}

// Game data can be fetched from the package again, but a player's rows cannot, so an unreadable
// player file is reported and never replaced.
TEST_F(DatabaseManagerTest, PlayerFileThatIsNotADatabaseFailsAndIsLeftUntouched) {
    const std::string bytes(4096, 'x');
    std::ofstream(DataPath(), std::ios::binary) << bytes;
    EXPECT_THROW(DatabaseManager::Instance(), std::runtime_error);
    EXPECT_TRUE(log.HasError());
    EXPECT_TRUE(log.ContainsPart("data.sqlite cannot be read as a database"));
    EXPECT_EQ(Bytes(DataPath()), bytes);
    // The game data was installed before the player file was opened, so it is there; no journal or
    // WAL file was left beside the unreadable one.
    EXPECT_EQ(FolderEntries(Paths::StorageFolder()), (Lines{"data.sqlite", "excel.sqlite"}));
    EXPECT_THROW(DatabaseManager::Instance(), std::runtime_error);  // tried again, still refused
    EXPECT_EQ(Bytes(DataPath()), bytes);
}

class HostileSerial : public DatabaseManagerTest, public testing::WithParamInterface<std::string> {};

// The serial comes from outside and may hold any characters. It has to reach SQLite as a bound
// value, in saving, querying, counting and deleting alike.
TEST_P(HostileSerial, IsStoredAndMatchedAsPlainText) {
    DatabaseManager& manager = DatabaseManager::Instance();
    // Writes to rows of a serial that is not the current one are refused, so the user is switched
    // before each save.
    serial = "someone-else";  // a row of another user, saved while it played
    OwnedPetModel other{.sn = "someone-else", .level = 9};
    manager.InsertModel(other, true);
    serial = GetParam();
    // A serial that was pasted into the SQL, such as the one with OR '1'='1', could match the
    // other user's pet here.
    EXPECT_FALSE(manager.QueryModel<OwnedPetModel>().has_value());

    OwnedPetModel mine{.sn = GetParam(), .level = 1};
    manager.InsertModel(mine, true);
    EXPECT_EQ(manager.AddItemToCage(ItemModel{.id = 1, .stack_num = 10}, 3), 3);
    const auto pets = manager.GetModels<OwnedPetModel>();
    ASSERT_EQ(pets.size(), 1u);
    EXPECT_EQ(pets[0].sn, GetParam());
    EXPECT_EQ(pets[0].level, 1);
    EXPECT_EQ(manager.GetModels<OwnedItemModel>().size(), 1u);
    SQLite::Database& data = manager.DataConnection();
    // Both pets are still there, so no part of the serial ran as a statement of its own.
    EXPECT_EQ(Query<OwnedPetModel>(data).Count(), 2);
    // One row deleted, not two: the condition matched the text of the serial and nothing else.
    EXPECT_EQ(Query<OwnedPetModel>(data).Where("sn", GetParam()).Delete(), 1);
    EXPECT_EQ(Query<OwnedPetModel>(data).Where("sn", "someone-else").Count(), 1);
}

// The values try quotes of both kinds, statement ends, comments, parameter markers, LIKE
// wildcards, control characters and a character outside ASCII.
INSTANTIATE_TEST_SUITE_P(DatabaseManagerTest, HostileSerial,
                         testing::Values("x' OR '1'='1", "\"; drop table \"OwnedPetModel\"; --",
                                         "'); delete from OwnedPetModel; --", "?1 :sn @x", "蛙\n\t%_*"),
                         fp::PrintedName{});

// The cage. Rows of the item, of another item of the same serial, and of
// another serial are laid down before the call.
struct CageCase {
    const char* name;
    int stack;                  // the item's stack_num
    std::vector<int> itemRows;  // this serial's rows of the item, in storage order
    int otherItemRows;          // this serial's rows of another item (1 insect each)
    int otherSerialRows;        // rows of another serial
    int num;                    // insects put in
    int placed;                 // expected result
    std::vector<int> after;     // this serial's rows of the item afterwards, in storage order
};

class Cage : public DatabaseManagerTest, public testing::WithParamInterface<CageCase> {
protected:
    // Goes by the serial it is given, not the current one, so both users' rows can be read while
    // "user-1" plays.
    static std::vector<int> Rows(SQLite::Database& data, const std::string& sn, int itemId) {
        std::vector<int> nums;
        for (const auto& row : Query<OwnedItemModel>(data).Where("sn", sn).Where("itemId", itemId).All()) {
            nums.push_back(row.num);
        }
        return nums;
    }
};

// Lays down the rows, makes one call and checks three things: how many insects were placed, which
// rows of the item resulted, and that the other rows kept their number.
TEST_P(Cage, PlacesWhatFits) {
    const CageCase& c = GetParam();
    DatabaseManager& manager = DatabaseManager::Instance();
    SQLite::Database& data = manager.DataConnection();
    // Writes a row directly, without the cage's limits, so that a case can begin with overfull
    // rows or more than twenty of them. It still uses the manager's connection, so `sn` has to be
    // the current serial.
    auto add = [&](const char* sn, int itemId, int num) {
        OwnedItemModel row{.sn = sn, .itemId = itemId, .num = num};
        RecordMapper::Insert(data, row);
    };
    for (int num : c.itemRows) add("user-1", 1, num);
    for (int i = 0; i < c.otherItemRows; ++i) add("user-1", 2, 1);
    serial = "user-2";  // its rows saved while it played
    for (int i = 0; i < c.otherSerialRows; ++i) add("user-2", 1, 1);
    // Switched back, because AddItemToCage works for whoever is playing at the time of the call.
    serial = "user-1";

    EXPECT_EQ(manager.AddItemToCage(ItemModel{.id = 1, .stack_num = c.stack}, c.num), c.placed);
    EXPECT_EQ(Rows(data, "user-1", 1), c.after);
    EXPECT_EQ(Rows(data, "user-1", 2).size(), static_cast<size_t>(c.otherItemRows));
    EXPECT_EQ(Rows(data, "user-2", 1).size(), static_cast<size_t>(c.otherSerialRows));
}

// The call tops up the fullest row and puts the rest into new rows, up to twenty rows per serial,
// whatever the item. In "TopUpThenCageFull" there are 1 + 17 = 18 rows: 2 insects bring 8 up to
// 10, two new rows take 20, and 22 of 25 are placed. In "OnlyTheFullestRowIsToppedUp" the fullest
// row is already full, so a new row is begun although the row of 3 has room.
INSTANTIATE_TEST_SUITE_P(
    DatabaseManagerTest, Cage,
    testing::Values(CageCase{"NoRowYet", 10, {}, 0, 0, 1, 1, {1}},
                    CageCase{"FullestRowTakesIt", 10, {4}, 0, 0, 1, 1, {5}},
                    CageCase{"FullRowAndNineteenRowsGiveANewRow", 10, {10}, 18, 0, 1, 1, {10, 1}},
                    CageCase{"FullRowAndTwentyRowsTakeNothing", 10, {10}, 19, 0, 1, 0, {10}},
                    CageCase{"TwentyFiveIntoFiveRows", 10, {}, 5, 0, 25, 25, {10, 10, 5}},
                    CageCase{"TwentyFiveIntoEighteenRows", 10, {}, 18, 0, 25, 20, {10, 10}},
                    CageCase{"OnlyTheFullestRowIsToppedUp", 10, {3, 10}, 0, 0, 1, 1, {3, 10, 1}},
                    CageCase{"TopUpThenSpill", 10, {7}, 0, 0, 8, 8, {10, 5}},
                    CageCase{"TopUpThenCageFull", 10, {8}, 17, 0, 25, 22, {10, 10, 10}},
                    CageCase{"OverfullRowCountsAsFull", 10, {12}, 0, 0, 1, 1, {12, 1}},
                    CageCase{"OverfullRowAndTwentyRows", 5, {8}, 19, 0, 3, 0, {8}},
                    CageCase{"OtherSerialsDoNotCount", 10, {}, 0, 20, 1, 1, {1}},
                    CageCase{"MoreThanTwentyRowsTakeNothing", 10, {}, 22, 0, 5, 0, {}},
                    CageCase{"StackZeroTakesNothing", 0, {}, 0, 0, 1, 0, {}},
                    CageCase{"NegativeStackTakesNothing", -2, {1}, 0, 0, 1, 0, {1}},
                    CageCase{"NoInsects", 10, {4}, 0, 0, 0, 0, {4}},
                    CageCase{"NegativeInsects", 10, {4}, 0, 0, -3, 0, {4}}),
    [](const testing::TestParamInfo<CageCase>& p) { return std::string(p.param.name); });

TEST_F(DatabaseManagerTest, CageWritesAllItsRowsOrNone) {
    DatabaseManager& manager = DatabaseManager::Instance();
    SQLite::Database& data = manager.DataConnection();
    OwnedItemModel row{.sn = "user-1", .itemId = 1, .num = 7};
    RecordMapper::Insert(data, row);
    // The third row written fails, as a full disk would.
    data.exec(
        "create temp trigger full_disk before insert on OwnedItemModel "
        "when (select count(*) from OwnedItemModel) >= 2 begin select raise(abort, 'disk is full'); end");
    // Of the 25 insects, 3 bring the row from 7 to 10 and 10 go into a second row. The trigger
    // then counts two rows and aborts the third insert.
    EXPECT_THROW(manager.AddItemToCage(ItemModel{.id = 1, .stack_num = 10}, 25), SQLite::Exception);
    const auto rows = Query<OwnedItemModel>(data).All();
    // The second row had been inserted without an error and is gone as well, so all the writes of
    // one call share a transaction.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].num, 7);  // the top-up was undone too
}

// Without a serial a row would have no owner, so the call places 0 insects and logs an error
// instead of throwing.
TEST_F(DatabaseManagerTest, CageTakesNothingWithoutASerial) {
    DatabaseManager& manager = DatabaseManager::Instance();
    // Cleared after the start, so it is the call itself that has to notice the missing serial.
    serial.reset();
    EXPECT_EQ(manager.AddItemToCage(ItemModel{.id = 1, .stack_num = 10}, 1), 0);
    EXPECT_EQ(Query<OwnedItemModel>(manager.DataConnection()).Count(), 0);
    EXPECT_TRUE(log.HasError());
}

}  // namespace
}  // namespace fp
