// The game on bad data, start to play: game data that lacks the pet's level
// or form row, an item whose icon leads out of the asset root, a version 8
// installation whose serial-less pet row is damaged, a player file that is
// not a database, a full disk under the player file. Each time the game
// names the fault in an error line and goes on; nothing is read from
// outside the package; the player file keeps what it held or what was
// saved, never a half-written or falsely reported save.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/SaveReport.hpp"
#include "data/OwnedGoldModel.hpp"
#include "data/OwnedItemModel.hpp"
#include "data/OwnedPetModel.hpp"
#include "data/Query.hpp"
#include "data/RecordMapper.hpp"
#include "engine/core/World.hpp"
#include "game/GameManager.hpp"
#include "host/Mediator.hpp"
#include "host/MessageMailbox.hpp"
#include "pet/PetController.hpp"
#include "tests/proof/FullDiskVfs.hpp"
#include "tests/proof/ProofGame.hpp"
#include "tests/support/CaseNames.hpp"

namespace fp {
namespace {

namespace fs = std::filesystem;
using test::FileBytes;

const char* const kDevice = R"({"cmd":"GetDeviceInfo","sn":"player-1"})";

class BadDataGame : public test::ProofGame {
protected:
    // A level-6 frog of "player-1", fed at the start's clock.
    void PlayerWithFrog(int level = 6, const std::string& sn = "player-1",
                        const std::string& fed = "2025-03-01 09:00:00") {
        SQLite::Database db(PlayerFile().string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        RecordMapper::CreateTable<OwnedGoldModel>(db);
        RecordMapper::CreateTable<OwnedItemModel>(db);
        RecordMapper::CreateTable<OwnedPetModel>(db);
        db.exec("insert into OwnedGoldModel(sn, num) values ('" + sn + "', 500)");
        db.exec(
            "insert into OwnedPetModel(sn, level, exp, mood, totalExp, status, feedDatetime, moodDatetime) "
            "values ('" +
            sn + "', " + std::to_string(level) + ", 0, 3, 0, 1, '" + fed + "', '" + fed + "')");
    }
    size_t ErrorsHolding(const std::string& part) const {
        size_t n = 0;
        for (const auto& line : log.Lines()) {
            if (line.level == LogLevel::Error && line.text.find(part) != std::string::npos) ++n;
        }
        return n;
    }
};

TEST_F(BadDataGame, MissingLevelRowIsNamedAndTheGameGoesOn) {
    PlayerWithFrog(6);
    InstallGameData("delete from LevelModel where id = 6");
    Start(kDevice);
    ASSERT_NE(run->GetWorld().FindComponent<PetController>(), nullptr);
    const auto counts = Play(1200);
    EXPECT_GE(ErrorsHolding("levelModel = null @ lv6"), 1u);
    // Feeding needs the level's price: nothing was spent or fed.
    EXPECT_EQ(counts.feeds, 0u);
    const auto pet = GameManager::Instance()->ownedPetModel;
    ASSERT_TRUE(pet.has_value());
    EXPECT_EQ(pet->level, 6);
    EXPECT_EQ(pet->exp, 0);
}

TEST_F(BadDataGame, MissingFormRowIsNamedAndTheGameGoesOn) {
    PlayerWithFrog(6);  // level 6 shows form 5
    InstallGameData("delete from FormModel where id = 5");
    Start(kDevice);
    Play(1200);
    EXPECT_GE(ErrorsHolding("formModel = null @ form5"), 1u);
    EXPECT_TRUE(GameManager::Instance()->ownedPetModel.has_value());
}

TEST_F(BadDataGame, ItemIconLeadingOutOfTheAssetsIsRefused) {
    // A valid insect template outside the asset root, the item pointing at it.
    const fs::path outside = Store() / "evil.json";
    std::ofstream(outside) << R"({"name": "evil", "components": [{"type": "MosquitoController"}]})";
    const fs::path fromMosquito =
        fs::relative(Store() / "evil", fs::weakly_canonical(Paths::PackageFolder() / "assets" / "Mosquito"));
    ASSERT_EQ(fromMosquito.string().rfind("..", 0), 0u) << fromMosquito;
    InstallGameData("update ItemModel set icon = '" + fromMosquito.string() + "' where id = 1;" +
                    "update ItemModel set icon = '" + (Store() / "evil").string() + "' where id = 3;");
    PlayerWithFrog(6);
    Start(kDevice);
    Message m;
    m.name = "RefreshInsect";
    m.arg0 = "[1,3,2]";
    Mediator::Instance()->Operation(MessageMailbox::HomePanel, m);
    run->StepFrames(5);
    // The relative path is refused; the absolute one, behind "Mosquito/",
    // names a template inside the root that does not exist.
    EXPECT_EQ(ErrorsHolding("asset path refused"), 1u);
    for (SceneObject* o : run->GetWorld().Objects()) EXPECT_NE(o->name, "evil");
    // The good one still came.
    EXPECT_EQ(GameManager::Instance()->controllers.Count(), 1u);
    Play(600);
}

struct HandOverCase {
    const char* name;
    const char* level;  // SQL values of the serial-less pet row
    const char* fed;
    // What follows: the hand-over fails on a row it cannot read (and the
    // user starts afresh), or the row moves to the user and its level,
    // which has no game-data row, is named in error lines.
    const char* named;  // an error line holding this; null: the hand-over failed
};

void PrintTo(const HandOverCase& c, std::ostream* os) {
    *os << c.name;
}

class CorruptHandOver : public BadDataGame, public testing::WithParamInterface<HandOverCase> {};

TEST_P(CorruptHandOver, IsLoggedAndTheGameGoesOn) {
    InstallGameData("", 8);
    {
        SQLite::Database db(PlayerFile().string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        RecordMapper::CreateTable<OwnedGoldModel>(db);
        RecordMapper::CreateTable<OwnedItemModel>(db);
        RecordMapper::CreateTable<OwnedPetModel>(db);
        db.exec(std::string("insert into OwnedPetModel(sn, level, exp, mood, totalExp, status, feedDatetime, "
                            "moodDatetime) values (null, ") +
                GetParam().level + ", 0, 3, 0, 1, " + GetParam().fed + ", " + GetParam().fed + ")");
    }
    Start(kDevice);
    const auto counts = Play(3000);
    EXPECT_TRUE(log.Contains("excelDb版本过低覆盖"));
    EXPECT_TRUE(FileBytes(GameDataFile()) == FileBytes(PackagedGameData())) << "the old game data stayed";
    // Whatever the row held, the player goes on with a pet.
    EXPECT_TRUE(GameManager::Instance()->ownedPetModel.has_value());
    if (GetParam().named) {
        EXPECT_GE(ErrorsHolding(GetParam().named), 1u);
        EXPECT_EQ(counts.feeds, 0u);  // no price for that level
    } else {
        EXPECT_TRUE(log.ContainsPart("发生异常: "));
        EXPECT_EQ(counts.adopts, 1u);
        EXPECT_GE(counts.feeds, 1u);
    }
    SQLite::Database check(PlayerFile().string(), SQLite::OPEN_READONLY);
    EXPECT_EQ(check.execAndGet("pragma integrity_check").getString(), "ok");
}

INSTANTIATE_TEST_SUITE_P(ProofTest, CorruptHandOver,
                         testing::Values(HandOverCase{"DateThatIsNoDate", "3", "'not a date'", nullptr},
                                         HandOverCase{"LevelThatIsText", "'abc'", "'2025-03-01 08:00:00'",
                                                      "levelModel = null @ lv0"},
                                         HandOverCase{"LevelOutOfRange", "999999", "'2025-03-01 08:00:00'",
                                                      "levelModel = null @ lv999999"},
                                         HandOverCase{"DateAsBlob", "3", "x'00ff00'", nullptr}),
                         fp::PrintedName{});

TEST_F(BadDataGame, PlayerFileThatIsNotADatabaseIsLeftUntouched) {
    const std::string bytes = "these bytes were never a player file\n" + std::string(5000, 'z');
    std::ofstream(PlayerFile(), std::ios::binary) << bytes;
    Start(kDevice);
    Play(600);
    EXPECT_GE(ErrorsHolding("data.sqlite cannot be read as a database"), 1u);
    EXPECT_TRUE(FileBytes(PlayerFile()) == bytes);
    run->Stop();
    EXPECT_TRUE(FileBytes(PlayerFile()) == bytes);
    EXPECT_FALSE(fs::exists(Store() / "data.sqlite-wal"));
}

TEST_F(BadDataGame, FullDiskFailsFeedingsOpenlyAndTheFileKeepsWhatWasSaved) {
    test::FullDiskVfs disk;
    PlayerWithFrog(6);
    std::ostringstream reports;
    SaveReport report(reports);
    Start(kDevice);
    // Feedings and catches that save, a few: the disk fills while the WAL
    // still grows with each save (once it has reached its checkpoint size
    // it is reused in place, and a full disk no longer shows).
    const auto saves = [&] {
        const std::string text = reports.str();
        size_t n = 0;
        for (size_t at = text.find("saved "); at != std::string::npos; at = text.find("saved ", at + 1)) ++n;
        return n;
    };
    for (int i = 0; i < 20 && saves() < 3; ++i) Play(60);
    ASSERT_GE(saves(), 3u);
    disk.SetFree(0);
    const auto full = Play(2400);
    EXPECT_GT(full.feeds, 0u);
    EXPECT_GT(disk.RefusedWrites(), 0);
    EXPECT_GE(ErrorsHolding("database or disk is full"), 1u);
    // The game still plays once space is back, and saves again.
    disk.SetFree(std::nullopt);
    const size_t before = reports.str().size();
    Play(1200);
    EXPECT_GT(reports.str().size(), before);
    run->Stop();

    // The file: sound, and each row as the last report for it said.
    SQLite::Database db(PlayerFile().string(), SQLite::OPEN_READONLY);
    EXPECT_EQ(db.execAndGet("pragma integrity_check").getString(), "ok");
    const auto pet = Query<OwnedPetModel>(db).Where("sn", "player-1").First();
    ASSERT_TRUE(pet.has_value());
    const std::string text = reports.str();
    const size_t last = text.rfind("saved OwnedPetModel ");
    ASSERT_NE(last, std::string::npos);
    const std::string line = text.substr(last, text.find('\n', last) - last);
    EXPECT_NE(line.find("\"totalExp\":" + std::to_string(pet->totalExp) + ","), std::string::npos)
        << line << " / file totalExp " << pet->totalExp;
    EXPECT_NE(line.find("\"level\":" + std::to_string(pet->level) + ","), std::string::npos) << line;
}

}  // namespace
}  // namespace fp
