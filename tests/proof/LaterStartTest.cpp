// A later start that changes nothing writes nothing: the whole headless game
// started on a player file whose rows the start leaves as they are (a pet
// at home, away already, a tadpole, a mood lowered in memory only, no pet)
// issues no write and no flush of any database file, and the file keeps
// every byte. A start that does change a row (a new coin row, coins
// reported, a pet newly away or just adopted, a mood saved as 0) still
// writes it at once.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include <SQLiteCpp/Database.h>

#include "data/DatabaseManager.hpp"
#include "data/DateTimeUtilities.hpp"
#include "data/OwnedGoldModel.hpp"
#include "data/OwnedItemModel.hpp"
#include "data/OwnedPetModel.hpp"
#include "data/RecordMapper.hpp"
#include "tests/proof/FullDiskVfs.hpp"
#include "tests/proof/ProofGame.hpp"
#include "tests/support/CaseNames.hpp"

namespace fp {
namespace {

constexpr int64_t kStart = 1740819600;  // the ProofGame clock: 2025-03-01 09:00:00 UTC

// The local text of the start's clock moved back by `minutes`.
std::string Before(int64_t minutes) {
    return DateTimeUtilities::ConvertTimestamp(kStart - minutes * 60).ToString();
}

struct StartCase {
    const char* name;
    bool coinRow;              // the user has a coin row
    std::optional<int> level;  // the user's pet, if any
    int status = 1;
    int64_t fedMinutesAgo = 60;
    int64_t caredMinutesAgo = 60;
    int coinsReported = 0;  // the host's answer to "GetGold"
    bool writes = false;
};

void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

class LaterStart : public test::ProofGame, public testing::WithParamInterface<StartCase> {
protected:
    // The player file as an earlier run of the game left it: WAL mode, the
    // three tables, the case's rows; the game data installed.
    void PlayerFileOf(const StartCase& c) {
        InstallGameData("");
        SQLite::Database db(PlayerFile().string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("pragma journal_mode=wal");
        RecordMapper::CreateTable<OwnedGoldModel>(db);
        RecordMapper::CreateTable<OwnedItemModel>(db);
        RecordMapper::CreateTable<OwnedPetModel>(db);
        if (c.coinRow) db.exec("insert into OwnedGoldModel(sn, num) values ('player-1', 40)");
        if (c.level) {
            db.exec(
                "insert into OwnedPetModel(sn, level, exp, mood, totalExp, status, feedDatetime, "
                "moodDatetime) "
                "values ('player-1', " +
                std::to_string(*c.level) + ", 2, 3, 12, " + std::to_string(c.status) + ", '" +
                Before(c.fedMinutesAgo) + "', '" + Before(c.caredMinutesAgo) + "')");
        }
        db.exec("insert into OwnedItemModel(sn, itemId, num) values ('player-1', 1, 3)");
    }
};

TEST_P(LaterStart, WritesOnlyWhatItChanges) {
    const StartCase& c = GetParam();
    PlayerFileOf(c);
    const std::string before = test::FileBytes(PlayerFile());
    test::FullDiskVfs disk;  // counts every write and flush of the start
    Start(R"({"cmd":"GetDeviceInfo","sn":"player-1"})");
    Deliver(R"({"cmd":"GetGold","value":)" + std::to_string(c.coinsReported) + "}");
    Deliver(R"({"cmd":"GetLastGold","value":0})");
    run->StepFrames(120);  // the pet's first frames, its idle state
    run->Stop();
    DatabaseManager::Close();  // as the game's exit: the journal folded in and removed

    if (c.writes) {
        EXPECT_GT(disk.Writes(), 0);
        EXPECT_GT(disk.Syncs(), 0);
    } else {
        EXPECT_EQ(disk.Writes(), 0);
        EXPECT_EQ(disk.Syncs(), 0);
        EXPECT_EQ(test::FileBytes(PlayerFile()), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LaterStart,
    testing::Values(
        StartCase{.name = "frog at home", .coinRow = true, .level = 6},
        StartCase{.name = "tadpole at home", .coinRow = true, .level = 2},
        StartCase{.name = "no pet", .coinRow = true, .level = std::nullopt},
        StartCase{
            .name = "frog away already", .coinRow = true, .level = 6, .status = 2, .fedMinutesAgo = 5000},
        // Two calendar days since the mood care: lowered to 1 in memory only.
        StartCase{.name = "mood lowered in memory", .coinRow = true, .level = 6, .caredMinutesAgo = 2 * 1440},
        StartCase{.name = "no coin row yet", .coinRow = false, .level = 6, .writes = true},
        StartCase{.name = "coins reported", .coinRow = true, .level = 6, .coinsReported = 25, .writes = true},
        StartCase{
            .name = "frog newly away", .coinRow = true, .level = 6, .fedMinutesAgo = 5000, .writes = true},
        StartCase{.name = "just adopted", .coinRow = true, .level = 1, .status = 0, .writes = true},
        StartCase{.name = "mood saved as 0",
                  .coinRow = true,
                  .level = 6,
                  .caredMinutesAgo = 5 * 1440,
                  .writes = true}),
    PrintedName());

}  // namespace
}  // namespace fp
