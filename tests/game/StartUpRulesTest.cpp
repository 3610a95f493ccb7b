// The start-up rules on their own: where the pet is after an absence, how
// far a frog's mood falls, what a lost pet takes with it, and the coins
// that come before the user is known.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include <SQLiteCpp/Database.h>

#include "data/DatabaseManager.hpp"
#include "data/DateTime.hpp"
#include "data/OwnedGoldModel.hpp"
#include "data/OwnedItemModel.hpp"
#include "data/OwnedPetModel.hpp"
#include "data/Query.hpp"
#include "data/RecordMapper.hpp"
#include "engine/platform/Paths.hpp"
#include "game/StartUpRules.hpp"
#include "tests/game/RulesFixture.hpp"

namespace fp {
namespace {

using StartUpRules::Whereabouts;

// Checks the start-up rules one at a time. Absence, mood and coin arithmetic are plain calls
// driven by case tables, with the clock passed in as a value, so the results do not depend on the
// day of the run. The held coins are tested as a small queue that is filled and then released. The
// lost pet is the one rule that needs a started game and stored rows, because it must show which
// records go and which stay.
struct AbsenceCase {
    const char* name;
    double minutes;
    Whereabouts expected;
};

class Absence : public testing::TestWithParam<AbsenceCase> {};

TEST_P(Absence, PlacesThePetByTheMinutesSinceItsLastFeeding) {
    EXPECT_EQ(StartUpRules::WhereaboutsAfter(GetParam().minutes), GetParam().expected);
}

// Each limit still belongs to the milder state: 4200 minutes (70 hours) is Home and 14280 (238
// hours) is Away, and only a value past the limit moves the pet on. Negative minutes count as
// Home.
INSTANTIATE_TEST_SUITE_P(Minutes, Absence,
                         testing::Values(AbsenceCase{"FedJustNow", 0, Whereabouts::Home},
                                         AbsenceCase{"FedInTheFutureAClockSetBack", -90, Whereabouts::Home},
                                         AbsenceCase{"Exactly4200", 4200, Whereabouts::Home},
                                         AbsenceCase{"JustPast4200", 4200.01, Whereabouts::Away},
                                         AbsenceCase{"Exactly14280", 14280, Whereabouts::Away},
                                         AbsenceCase{"JustPast14280", 14280.5, Whereabouts::Lost}),
                         [](const testing::TestParamInfo<AbsenceCase>& i) {
                             return std::string(i.param.name);
                         });

struct MoodCase {
    const char* name;
    int level, mood;
    const char* moodCare;  // the last mood care; now is 2024-03-10 08:00:00
    int expected;
    // True only when the days would take the mood below zero; reaching exactly zero leaves it
    // false.
    bool saveNow;
};

class MoodAtStartUp : public testing::TestWithParam<MoodCase> {};

TEST_P(MoodAtStartUp, LowersAFrogByCalendarDaysAndSavesOnlyBelowZero) {
    const MoodCase& c = GetParam();
    const DateTime now = DateTime::Parse("2024-03-10 08:00:00").value();
    const StartUpRules::LoweredMood lowered =
        StartUpRules::MoodAtStartUp(c.level, c.mood, DateTime::Parse(c.moodCare).value(), now);
    EXPECT_EQ(lowered.mood, c.expected);
    EXPECT_EQ(lowered.saveNow, c.saveNow);
}

// Days are counted by date, not by elapsed hours: 23:59:59 on the 9th to 08:00 on the 10th is one
// day, so 3 becomes 2. Five days would give 3 - 5 = -2, which is held at 0 and flagged for saving.
// Level 4 keeps its mood after more than two months, while levels 5 and 6 are lowered.
INSTANTIATE_TEST_SUITE_P(
    Days, MoodAtStartUp,
    testing::Values(MoodCase{"SameDayLowersNothing", 6, 3, "2024-03-10 00:00:01", 3, false},
                    MoodCase{"LateYesterdayIsOneDay", 6, 3, "2024-03-09 23:59:59", 2, false},
                    MoodCase{"TwoDaysKeepTheRecord", 6, 3, "2024-03-08 09:00:00", 1, false},
                    MoodCase{"DownToExactlyZeroKeepsTheRecord", 5, 3, "2024-03-07 12:00:00", 0, false},
                    MoodCase{"FiveDaysStoreZeroAtOnce", 6, 3, "2024-03-05 12:00:00", 0, true},
                    MoodCase{"ATadpoleIsNeverLowered", 4, 3, "2024-01-01 00:00:00", 3, false},
                    MoodCase{"AClockSetBackGivesNoDaysNeverAGain", 6, 1, "2024-03-12 10:00:00", 1, false}),
    [](const testing::TestParamInfo<MoodCase>& i) { return std::string(i.param.name); });

struct CoinCase {
    const char* name;
    int balance, amount, expected;
};

class AddCoins : public testing::TestWithParam<CoinCase> {};

TEST_P(AddCoins, AddsAndHoldsAtTheThirtyTwoBitLimits) {
    EXPECT_EQ(StartUpRules::AddCoins(GetParam().balance, GetParam().amount), GetParam().expected);
}

// INT_MAX - 1 + 5 does not fit an int, and signed overflow is undefined, so the sum has to be
// limited rather than left to wrap. A debit may still take the balance below zero: 10 - 25 = -15.
INSTANTIATE_TEST_SUITE_P(Amounts, AddCoins,
                         testing::Values(CoinCase{"Credit", 10, 25, 35}, CoinCase{"Debit", 10, -25, -15},
                                         CoinCase{"AboveTheTop", INT_MAX - 1, 5, INT_MAX},
                                         CoinCase{"BelowTheBottom", INT_MIN + 1, -5, INT_MIN}),
                         [](const testing::TestParamInfo<CoinCase>& i) { return std::string(i.param.name); });

TEST(HeldCoins, KeepsAmountsUntilTheUserIsKnownAndReleasesThemOnceInOrder) {
    StartUpRules::HeldCoins held;
    EXPECT_TRUE(held.HoldUnlessUserKnown(false, 25));
    EXPECT_TRUE(held.HoldUnlessUserKnown(false, -5));
    // False leaves the amount with the caller, which is why 7 is missing from the released list
    // below.
    EXPECT_FALSE(held.HoldUnlessUserKnown(true, 7));  // a known user is credited at once
    EXPECT_EQ(held.Release(), (std::vector<int>{25, -5}));
    // Releasing also empties the holder, so a second call cannot credit the same amounts again.
    EXPECT_TRUE(held.Release().empty());
}

class LostPet : public test::RulesFixture {};

TEST_F(LostPet, TakesTheSerialsCageWithItAndLeavesEverythingElse) {
    StartGame();
    DatabaseManager& db = DatabaseManager::Instance();
    OwnedPetModel pet;
    pet.sn = "u1";
    pet.level = 6;
    db.InsertModel(pet, true);
    const int petId = db.QueryModel<OwnedPetModel>()->id.value();
    // Two rows for u1 show that the whole cage goes and not just the first match. The u2 row has
    // the same item and number, so only the serial tells it apart.
    for (const char* sn : {"u1", "u1", "u2"}) {
        OwnedItemModel row;
        row.sn = sn;
        row.itemId = 3;
        row.num = 1;
        if (row.sn == "u1") {
            db.InsertModel(row, true);
        } else {
            // Another user's row, as that user's own run saved it: the game
            // writes only the current serial's rows.
            SQLite::Database other((Paths::StorageFolder() / "data.sqlite").string(), SQLite::OPEN_READWRITE);
            RecordMapper::Insert(other, row);
        }
    }
    // The gold row carries the same serial as the pet, so a deletion that swept every table by
    // serial would be noticed.
    OwnedGoldModel gold;
    gold.sn = "u1";
    gold.num = 40;
    db.InsertModel(gold, true);

    StartUpRules::DeleteLostPet(db, petId, "u1");

    EXPECT_FALSE(db.QueryModel<OwnedPetModel>());
    // This query is not narrowed to the current serial, so the u2 row written over the second
    // connection shows up here.
    const auto cage = Query<OwnedItemModel>(db.DataConnection()).All();
    ASSERT_EQ(cage.size(), 1u);
    EXPECT_EQ(cage[0].sn, "u2");
    EXPECT_EQ(db.QueryModel<OwnedGoldModel>()->num, 40);  // the coins stay
}

}  // namespace
}  // namespace fp
