// The database manager under faults, on real files: what an install cut
// short leaves, a storage folder or player file that cannot be written, a
// storage folder that cannot be made, and what a clean or a killed exit
// leaves behind.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <SQLiteCpp/Database.h>

#include "data/DatabaseManager.hpp"
#include "data/DateTimeUtilities.hpp"
#include "data/OwnedPetModel.hpp"
#include "data/Query.hpp"
#include "engine/platform/Paths.hpp"
#include "tests/data/ChildProcess.hpp"
#include "tests/support/LogCapture.hpp"
#include "tests/support/TempFolder.hpp"

namespace fp {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Reads in binary so that the bytes compare exactly. A file that cannot be opened gives an empty
// text, the same as an empty file.
std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sorted, because a folder is iterated in no set order and the callers compare whole lists. A
// folder that is missing or cannot be read gives an empty or shortened list instead of an
// exception.
Lines Listing(const fs::path& folder) {
    Lines names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Every file of a folder with its bytes: what "left untouched" compares.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    // Comparing two of these maps finds an added or removed file as well as a changed byte, so one
    // equality check covers the whole folder.
    std::map<std::string, std::string> files;
    for (const std::string& name : Listing(folder)) files[name] = Bytes(folder / name);
    return files;
}

// What a clean exit leaves: no journal and no install copy. The names are in sorted order because
// they are compared with Listing.
const Lines kClosedFolder{"data.sqlite", "excel.sqlite"};

// Gives each test a storage folder of its own and drives the process-wide DatabaseManager on it.
// The manager opens on first use, so after a Close the next call to Instance, often through
// SavedPetLevel, is the "next start" that a test examines.
class DatabaseManagerFaultTest : public testing::Test {
protected:
    void SetUp() override {
        // Closed before the storage folder changes, so that a database still open from an earlier
        // test is not used for this one.
        DatabaseManager::Close();
        DatabaseManager::SetSerialSource([] { return std::optional<std::string>("user-1"); });
        // Only the path is set here. The folder itself is made by the start under test, or by a
        // test that needs it beforehand.
        store = root.Path() / "store";
        Paths::SetStorageFolder(store);
    }
    void TearDown() override {
        DatabaseManager::Close();
        DatabaseManager::SetSerialSource(nullptr);
        // Writable again, so that the folder can be removed by any user.
        std::error_code ec;
        // The error is ignored, since some tests leave no folder at this path.
        fs::permissions(store, fs::perms::owner_all, fs::perm_options::add, ec);
        // The iterator enters a folder only when it is incremented, so each entry has its
        // permissions back before its contents are listed.
        for (fs::recursive_directory_iterator it(root.Path(), ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code ignored;
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
    }

    static fs::path PackagedExcel() { return Paths::PackageFolder() / "assets" / "excel.sqlite"; }

    // An earlier start that ended cleanly with a saved pet of this level.
    void InstallWithPet(int level) {
        // The serial is the one SetUp's serial source gives, so the saved pet belongs to the
        // player that later queries run as.
        OwnedPetModel pet{.sn = "user-1", .level = level, .mood = 3, .status = 1};
        pet.feedDatetime = pet.moodDatetime = DateTimeUtilities::Now();
        DatabaseManager::Instance().InsertModel(pet, true);
        // Closing folds the journal into the player file, so the test starts from exactly the two
        // files checked below.
        DatabaseManager::Close();
        ASSERT_EQ(Listing(store), kClosedFolder);
    }
    // Opens the database if it is closed, so the call may itself be a start with its install or
    // recovery. Empty means that no pet is saved.
    std::optional<int> SavedPetLevel() {
        const auto pet = DatabaseManager::Instance().QueryModel<OwnedPetModel>();
        return pet ? std::optional<int>(pet->level) : std::nullopt;
    }

    // Run in a child: tries a start and then a save, and reports what
    // happened and every error line.
    std::string TryStartAndSave() {
        // The report has a line for the start, a line for the save, then the error lines. In a
        // forked child this text is all that comes back: the database and the log it touches are
        // the child's own copies.
        std::string report;
        try {
            DatabaseManager::Instance();
            report += "started\n";
        } catch (const std::exception& e) {
            report += std::string("start threw: ") + e.what() + "\n";
        }
        // Tried even when the start threw. Instance is then called a second time and has to fail
        // again by itself, which is why a refused start can log two errors.
        try {
            OwnedPetModel pet{.sn = "user-1", .level = 9};
            DatabaseManager::Instance().InsertModel(pet, true);
            report += "saved\n";
        } catch (const std::exception&) {
            report += "save threw\n";
        }
        // The log goes back to SetUp, so an error logged before the fork would be reported here
        // too.
        for (const LogLine& line : log.Lines()) {
            if (line.level == LogLevel::Error) report += "error: " + line.text + "\n";
        }
        return report;
    }
    // Counts only lines that begin with the marker. In "start threw: error: x\nerror: y\n" the
    // first match follows a space and is passed over, the second follows a line break, and the
    // result is 1.
    static size_t ErrorLines(const std::string& report) {
        size_t n = 0;
        for (size_t at = report.find("error: "); at != std::string::npos;
             at = report.find("error: ", at + 1)) {
            if (at == 0 || report[at - 1] == '\n') ++n;
        }
        return n;
    }

    test::TempFolder root;
    fs::path store;  // the storage folder
    LogCapture log;
};

// Leftovers of an install: only the exact names the install writes go.
struct LeftoverCase {
    const char* name;
    const char* file;
    // True: the next start deletes the file and logs it. False: the file stays byte for byte and
    // nothing is logged about it.
    bool removed;
};

class InstallLeftover : public DatabaseManagerFaultTest, public testing::WithParamInterface<LeftoverCase> {};

TEST_P(InstallLeftover, IsRemovedByTheNextStartOnlyWhenTheInstallNamedIt) {
    InstallWithPet(6);
    const fs::path leftover = store / GetParam().file;
    const std::string bytes = Bytes(PackagedExcel());  // as large as a real one
    // The stream is a temporary, closed at the end of this statement, so the whole file is written
    // before the next start looks at the folder.
    std::ofstream(leftover, std::ios::binary) << bytes;

    // This query is the next start. It has to come before the checks on the leftover, and it also
    // shows that the clean-up spares the player's own data.
    EXPECT_EQ(SavedPetLevel(), 6);
    EXPECT_EQ(fs::exists(leftover), !GetParam().removed);
    if (!GetParam().removed) {
        EXPECT_EQ(Bytes(leftover), bytes);
    }
    EXPECT_EQ(log.ContainsPart("left by an install that was cut short"), GetParam().removed);
    EXPECT_FALSE(log.HasError());
}

// A temporary goes only with digits alone after ".tmp": "tmp4242" is removed, while "tmp" with
// nothing after it and "tmp12x" stay. Names built on the player file stay even when the ending
// matches.
INSTANTIATE_TEST_SUITE_P(
    DatabaseManagerFaultTest, InstallLeftover,
    testing::Values(LeftoverCase{"CheckedCopy", "excel.sqlite.incoming", true},
                    LeftoverCase{"TemporaryOfTheCopy", "excel.sqlite.incoming.tmp4242", true},
                    LeftoverCase{"TemporaryWithoutProcessId", "excel.sqlite.incoming.tmp", false},
                    LeftoverCase{"TemporaryWithOtherSuffix", "excel.sqlite.incoming.tmp12x", false},
                    LeftoverCase{"OtherSuffix", "excel.sqlite.incoming.bak", false},
                    LeftoverCase{"PlayerFileLookalike", "data.sqlite.incoming", false},
                    LeftoverCase{"PlayerFileTemporaryLookalike", "data.sqlite.incoming.tmp4242", false}),
    [](const testing::TestParamInfo<LeftoverCase>& p) { return std::string(p.param.name); });

TEST_F(DatabaseManagerFaultTest, FirstStartsKilledWhileInstallingLeaveNothingAfterTheNextStart) {
    const std::string packaged = Bytes(PackagedExcel());
    // Seventeen rounds, from 0 to 12000 microseconds in steps of 750, so that the kill can land
    // before, during or after the install. Where it lands varies with the machine, so the checks
    // below hold for any point.
    for (int delayUs = 0; delayUs <= 12000; delayUs += 750) {
        SCOPED_TRACE("killed after " + std::to_string(delayUs) + " us");
        // Nothing may be open here: the folder is about to be deleted, and the child must not
        // inherit an open database through the fork.
        DatabaseManager::Close();
        fs::remove_all(store);
        fs::create_directories(store);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child must not return into the test framework, so it swallows any exception and
        // waits for the kill.
        if (pid == 0) {
            try {
                DatabaseManager::Instance();
            } catch (...) {
            }
            ::pause();  // killed here at the latest
            ::_exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);

        // The start after the kill. The child saved no pet, so none may be found, however far its
        // install got.
        EXPECT_EQ(SavedPetLevel(), std::nullopt);
        DatabaseManager::Close();
        EXPECT_EQ(Listing(store), kClosedFolder);
        // A copy cut short must not pass for the installed file, so the bytes are compared and not
        // just the name.
        EXPECT_EQ(Bytes(store / "excel.sqlite"), packaged);
    }
}

// A storage folder that cannot be written, made so for another user or by a
// read-only mount; with or without the files of an earlier start.
enum class Lock { OtherUser, ReadOnlyMount };

struct ReadOnlyFolderCase {
    const char* name;
    Lock lock;
    bool installed;  // an earlier start left its files and a pet
};

class ReadOnlyFolder : public DatabaseManagerFaultTest,
                       public testing::WithParamInterface<ReadOnlyFolderCase> {};

TEST_P(ReadOnlyFolder, IsReportedAsSuchAndEveryFileStaysAsItWas) {
    const ReadOnlyFolderCase& c = GetParam();
    if (c.installed) InstallWithPet(6);
    // On a first start no install has made the folder, yet it must exist to be given away or
    // mounted.
    fs::create_directories(store);
    // Taken before the folder is locked, and after the install, so that it holds the state the
    // refused start must leave.
    const auto before = Snapshot(store);
    auto body = [this] { return TryStartAndSave(); };
    test::ChildOutcome outcome;
    if (c.lock == Lock::OtherUser) {
        // Ownership changes first, so that the owner bits set next apply to the user the child
        // runs as. Read and enter remain for everyone, so existing files can be opened but none
        // can be created or removed.
        ASSERT_TRUE(test::GiveToUnprivilegedUser(store));
        fs::permissions(store, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        outcome = test::RunAsUnprivilegedUser(body);
    } else {
        // The mount exists only in the child's namespace, so the folder is writable again for this
        // process once the child has ended.
        outcome = test::RunWithReadOnlyMount(store, body);
    }
    // Only a failed set-up skips, for instance when the tests may not mount. An exception or a
    // death inside the body still counts as having run and fails the checks below.
    if (!outcome.ran) GTEST_SKIP() << "cannot make the folder read-only here: " << outcome.text;

    const std::string said = "the storage folder " + store.string() + " cannot be written";
    EXPECT_NE(outcome.text.find("start threw: " + said), std::string::npos) << outcome.text;
    EXPECT_NE(outcome.text.find("error: " + said), std::string::npos) << outcome.text;
    EXPECT_NE(outcome.text.find("save threw"), std::string::npos) << outcome.text;
    // The refusal has to blame the folder: it may not call the player's file damaged, nor name a
    // temporary file.
    EXPECT_EQ(outcome.text.find("cannot be read as a database"), std::string::npos) << outcome.text;
    EXPECT_EQ(outcome.text.find(".tmp"), std::string::npos) << outcome.text;
    EXPECT_EQ(Snapshot(store), before);

    // Writable again, the next start works with the player's data intact.
    fs::permissions(store, fs::perms::owner_all, fs::perm_options::add);
    // With an earlier install the pet of level 6 is still there. Without one this is a true first
    // start, which finds no pet.
    EXPECT_EQ(SavedPetLevel(), c.installed ? std::optional<int>(6) : std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(DatabaseManagerFaultTest, ReadOnlyFolder,
                         testing::Values(ReadOnlyFolderCase{"OtherUserLaterStart", Lock::OtherUser, true},
                                         ReadOnlyFolderCase{"OtherUserFirstStart", Lock::OtherUser, false},
                                         ReadOnlyFolderCase{"MountLaterStart", Lock::ReadOnlyMount, true},
                                         ReadOnlyFolderCase{"MountFirstStart", Lock::ReadOnlyMount, false}),
                         [](const testing::TestParamInfo<ReadOnlyFolderCase>& p) {
                             return std::string(p.param.name);
                         });

// Files read-only in a writable folder. Root writes through file modes, so
// the start runs as another user.
struct ReadOnlyFileCase {
    const char* name;
    Lines readOnly;  // files made read-only
    bool starts;     // the game data alone may be read-only
};

class ReadOnlyFile : public DatabaseManagerFaultTest, public testing::WithParamInterface<ReadOnlyFileCase> {};

TEST_P(ReadOnlyFile, PlayerFileIsReportedOnceAndNothingIsLeftBeside) {
    const ReadOnlyFileCase& c = GetParam();
    InstallWithPet(6);
    ASSERT_TRUE(test::GiveToUnprivilegedUser(store));
    for (const std::string& file : c.readOnly) {
        fs::permissions(store / file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    const auto before = Snapshot(store);
    // Closes in the child because RunInChild leaves with _exit, which runs no destructors. Without
    // it a successful start would leave its journal files, and the listing below would differ.
    const test::ChildOutcome outcome = test::RunAsUnprivilegedUser([this] {
        std::string report = TryStartAndSave();
        DatabaseManager::Close();
        return report;
    });
    if (!outcome.ran) GTEST_SKIP() << "cannot run as another user here: " << outcome.text;

    if (c.starts) {
        // The exact text also rules out error lines, which the report would add after these two.
        EXPECT_EQ(outcome.text, "started\nsaved\n");
        EXPECT_EQ(Listing(store), kClosedFolder);
        return;
    }
    EXPECT_NE(outcome.text.find("start threw: the player data file " + (store / "data.sqlite").string() +
                                " cannot be written"),
              std::string::npos)
        << outcome.text;
    EXPECT_NE(outcome.text.find("save threw"), std::string::npos) << outcome.text;
    // SQLite's own wording for a refused write must not surface: the message has to name the
    // player file instead.
    EXPECT_EQ(outcome.text.find("readonly database"), std::string::npos) << outcome.text;
    EXPECT_EQ(ErrorLines(outcome.text), 2u) << outcome.text;  // one for the start, one for the save's retry
    EXPECT_EQ(Snapshot(store), before);                       // no "-wal" or "-shm" beside it
}

INSTANTIATE_TEST_SUITE_P(
    DatabaseManagerFaultTest, ReadOnlyFile,
    testing::Values(ReadOnlyFileCase{"PlayerFile", {"data.sqlite"}, false},
                    ReadOnlyFileCase{"BothFiles", {"data.sqlite", "excel.sqlite"}, false},
                    ReadOnlyFileCase{"GameDataOnly", {"excel.sqlite"}, true}),
    [](const testing::TestParamInfo<ReadOnlyFileCase>& p) { return std::string(p.param.name); });

// A storage folder that cannot be made: the error names the folder and the
// cause, never a temporary file.
enum class Blocker { RegularFileAbove, RegularFileInItsPlace, ReadOnlyMountAbove, OtherUsersFolderAbove };

struct UncreatableCase {
    const char* name;
    Blocker blocker;
    // For the two regular-file cases the test puts the blocking file's path in front, since that
    // path is known only at run time.
    const char* cause;  // the end of the error line
};

class UncreatableFolder : public DatabaseManagerFaultTest,
                          public testing::WithParamInterface<UncreatableCase> {};

TEST_P(UncreatableFolder, IsNamedWithTheCause) {
    const UncreatableCase& c = GetParam();
    const fs::path above = root.Path() / "above";
    std::string cause = c.cause;
    auto body = [this] { return TryStartAndSave(); };
    test::ChildOutcome outcome;
    switch (c.blocker) {
        case Blocker::RegularFileAbove:
            root.Write("above", "a file");
            store = above / "frogpet";
            // With the store at "above/frogpet" the line ends in the full path of "above" and " is
            // a file, not a folder": the cause names the blocking file, not the folder that was
            // asked for.
            cause = above.string() + cause;
            break;
        case Blocker::RegularFileInItsPlace:
            root.Write("above", "a file");
            store = above;
            cause = above.string() + cause;
            break;
        // Both cases share the closed folder but differ in what stops the child. The mount child
        // keeps its user, and a root user passes the mode bits, so the read-only mount is what
        // refuses. The other child has dropped root and meets the permissions.
        case Blocker::ReadOnlyMountAbove:
        case Blocker::OtherUsersFolderAbove:
            fs::create_directories(above);
            // Closed to everyone but root, whom the child is not.
            fs::permissions(above, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec);
            store = above / "frogpet";
            break;
    }
    // SetUp registered the fixture's usual path, so the one chosen above has to be registered
    // again before the fork.
    Paths::SetStorageFolder(store);
    if (c.blocker == Blocker::ReadOnlyMountAbove) {
        outcome = test::RunWithReadOnlyMount(above, body);
    } else if (c.blocker == Blocker::OtherUsersFolderAbove) {
        outcome = test::RunAsUnprivilegedUser(body);
    } else {
        // Needs no set-up, but still runs in a child, so that the failed start and its error lines
        // stay out of this process.
        outcome = test::RunInChild([] { return std::string(); }, body);
    }
    if (!outcome.ran) GTEST_SKIP() << "cannot block the folder here: " << outcome.text;

    const std::string said = "the storage folder " + store.string() + " cannot be created: " + cause;
    // The line break in the expected text pins the end of the message: nothing may follow the
    // cause.
    EXPECT_NE(outcome.text.find("start threw: " + said + "\n"), std::string::npos) << outcome.text;
    EXPECT_NE(outcome.text.find("error: " + said + "\n"), std::string::npos) << outcome.text;
    EXPECT_NE(outcome.text.find("save threw"), std::string::npos) << outcome.text;
    EXPECT_EQ(outcome.text.find(".tmp"), std::string::npos) << outcome.text;
    // Asks for a folder and not for mere existence, because in one case a regular file stands at
    // this very path.
    EXPECT_FALSE(fs::is_directory(store));
}

INSTANTIATE_TEST_SUITE_P(
    DatabaseManagerFaultTest, UncreatableFolder,
    testing::Values(
        UncreatableCase{"UnderARegularFile", Blocker::RegularFileAbove, " is a file, not a folder"},
        UncreatableCase{"InPlaceOfARegularFile", Blocker::RegularFileInItsPlace, " is a file, not a folder"},
        UncreatableCase{"OnAReadOnlyMount", Blocker::ReadOnlyMountAbove, "Read-only file system"},
        UncreatableCase{"InAnotherUsersFolder", Blocker::OtherUsersFolderAbove, "Permission denied"}),
    [](const testing::TestParamInfo<UncreatableCase>& p) { return std::string(p.param.name); });

// Exits.
TEST_F(DatabaseManagerFaultTest, CloseFoldsTheJournalIntoThePlayerFileAndRemovesIt) {
    OwnedPetModel pet{.sn = "user-1", .level = 7};
    DatabaseManager::Instance().InsertModel(pet, true);
    // While the database is open the save sits beside a write-ahead journal. Without that file the
    // checks after Close would prove nothing.
    ASSERT_TRUE(fs::exists(store / "data.sqlite-wal"));
    DatabaseManager::Close();
    EXPECT_EQ(Listing(store), kClosedFolder);
    DatabaseManager::Close();  // nothing open: nothing happens
    EXPECT_EQ(Listing(store), kClosedFolder);
    {
        // The player file alone holds the save now.
        SQLite::Database alone("file:" + (store / "data.sqlite").string() + "?immutable=1",
                               SQLite::OPEN_READONLY | SQLite::OPEN_URI);
        // Opened as immutable, SQLite ignores any journal and creates no files of its own, so
        // level 7 can only come from the player file. The block closes this connection before the
        // manager opens the file again.
        EXPECT_EQ(Query<OwnedPetModel>(alone).First()->level, 7);
    }
    EXPECT_EQ(SavedPetLevel(), 7);  // opened afresh on next use
    DatabaseManager::Close();
    EXPECT_EQ(Listing(store), kClosedFolder);
}

TEST_F(DatabaseManagerFaultTest, CloseWithNothingOpenTouchesNothing) {
    DatabaseManager::Close();
    DatabaseManager::Close();
    // Holds for a folder that does not exist as well as for an empty one, since Listing gives no
    // names for either.
    EXPECT_TRUE(Listing(store).empty());
}

TEST_F(DatabaseManagerFaultTest, KilledRunIsRecoveredOnTheNextOpen) {
    InstallWithPet(6);
    const test::ChildOutcome outcome =
        test::RunInChild([] { return std::string(); },
                         [] {
                             // The parent closed its database in InstallWithPet, so the child
                             // opens its own connection instead of sharing one across the fork.
                             auto pet = DatabaseManager::Instance().QueryModel<OwnedPetModel>();
                             pet->level = 8;
                             DatabaseManager::Instance().InsertModel(*pet, true);
                             ::raise(SIGKILL);
                             return std::string("not killed");
                         });
    // A child killed by a signal still counts as run, and its text names the signal. The number 9
    // is SIGKILL, which shows that it died at the intended point and did not reach the return.
    ASSERT_TRUE(outcome.ran);
    EXPECT_EQ(outcome.text, "the child died with signal 9");
    ASSERT_TRUE(fs::exists(store / "data.sqlite-wal"));
    // A journal with content shows that the kill skipped the fold that Close does, so there is
    // something to recover.
    EXPECT_GT(fs::file_size(store / "data.sqlite-wal"), 0u);

    // Opening replays the journal: the answer is the killed run's 8, not the 6 that the clean exit
    // had stored.
    EXPECT_EQ(SavedPetLevel(), 8);
    DatabaseManager::Close();
    EXPECT_EQ(Listing(store), kClosedFolder);
    // Asked again after a clean Close, when the journal is gone, so the recovered level must now
    // be in the player file itself.
    EXPECT_EQ(SavedPetLevel(), 8);
}

}  // namespace
}  // namespace fp
