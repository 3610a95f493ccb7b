// Insect appearance: the chance, the number of draws, the weight table and
// the "RefreshInsect" list sent to the home panel.
#include <gtest/gtest.h>

#include <climits>

#include <nlohmann/json.hpp>

#include "engine/core/Random.hpp"
#include "game/SoundEffects.hpp"
#include "tests/game/RulesFixture.hpp"
#include "tests/support/CaseNames.hpp"
#include "tests/support/LogCapture.hpp"

namespace fp {
namespace {

// Calls RefreshMosquito with chosen appearance rows and inspects what leaves it: the sound played,
// the log line with the draw, and the JSON list sent to the home panel. Start writes the row,
// starts the game, hooks the home panel's receiver and adopts the pet; the hook collects each list
// for the tests to parse. The sound comes first, then the checks on pet and row, the logged chance
// draw, and last the weighted draws and the message. A fixed random seed makes the repeated draws
// the same in every run.
class SoundNames : public SoundEffectPlayer {
public:
    std::vector<std::string> played;
    void PlayMusic(const std::string& name) override { played.push_back(name); }
};

class InsectAppearanceTest : public test::RulesFixture {
protected:
    void SetUp() override {
        // The base goes first here and last in TearDown. The sound player is a member of this
        // fixture, so it must be uninstalled before the fixture is destroyed, or the global hook
        // would point at a dead object.
        RulesFixture::SetUp();
        SoundEffects::Install(&sounds);
        Random::Seed(20261222);
    }
    void TearDown() override {
        SoundEffects::Uninstall(&sounds);
        RulesFixture::TearDown();
    }
    // A level-`level` pet over one appearance row for level 5.
    GameManager& Start(test::RefreshRow row, int level = 5) {
        // Has to come before StartGame: the game-data file is replaced on disk, which must happen
        // before the data store first opens it.
        WriteGameData(DefaultLevels(), {row});
        GameManager& gm = StartGame();
        notes[1]->hook = [this](const Message& msg) {
            // "(absent)" keeps a message without an argument apart from one with an empty text.
            if (msg.name == "RefreshInsect") lists.push_back(msg.arg0.value_or("(absent)"));
        };
        AdoptPet(level, 0, 3);
        return gm;
    }
    // Needs at least one list, so callers assert the count first. Parsing throws if an element is
    // not a number.
    std::vector<int> LastIds() const { return nlohmann::json::parse(lists.back()).get<std::vector<int>>(); }

    SoundNames sounds;
    std::vector<std::string> lists;  // arg0 of every "RefreshInsect"
};

// The shown percentage is rounded but the threshold is truncated, and the two can differ: 0.29 x
// 100 is 28.999... in binary floating point, so the log says 29% while 28 is the largest draw that
// passes. At chance 0 the threshold is 0, and a draw of 0 still brings insects.
struct ChanceCase {
    double chance;
    const char* shown;  // as the log line prints it
    int threshold;      // the largest draw that lets insects come
};

void PrintTo(const ChanceCase& c, std::ostream* os) {
    *os << c.shown;
}
class Chance : public InsectAppearanceTest, public testing::WithParamInterface<ChanceCase> {};

TEST_P(Chance, InsectsComeExactlyWhenTheDrawIsAtMostTheTruncatedThreshold) {
    const ChanceCase& c = GetParam();
    GameManager& gm = Start({5, 10, c.chance, "[[1,1]]"});
    // Captures only after Start, so the setup's own log lines do not upset the count of exactly
    // one per call.
    LogCapture log;
    bool sawThreshold = false, sawAbove = false;
    // Draws lie in 0 to 99, so 600 of them are very likely to hit both the threshold and the value
    // just above it. Those two draws are the ones that tell "at most" from "less than"; another
    // seed or a smaller count could miss one.
    for (int i = 0; i < 600; ++i) {
        log.Clear();
        const size_t before = lists.size();
        gm.RefreshMosquito(10);
        const auto texts = log.Texts();
        ASSERT_EQ(texts.size(), 1u);
        // "刷新蚊虫 <chance>% value = <b>"
        const std::string prefix = "刷新蚊虫 ";
        const std::string middle = " value = ";
        const auto at = texts[0].find(middle);
        ASSERT_EQ(texts[0].rfind(prefix, 0), 0u) << texts[0];
        ASSERT_NE(at, std::string::npos) << texts[0];
        EXPECT_EQ(texts[0].substr(prefix.size(), at - prefix.size()), c.shown);
        const int b = std::stoi(texts[0].substr(at + middle.size()));
        ASSERT_GE(b, 0);
        ASSERT_LE(b, 99);
        EXPECT_EQ(lists.size() - before, b <= c.threshold ? 1u : 0u) << "draw " << b;
        sawThreshold |= b == c.threshold;
        sawAbove |= b == c.threshold + 1;
    }
    // A threshold of 100 can never be drawn, and from 99 on there is no draw above it, so those
    // cases are excused.
    EXPECT_TRUE(sawThreshold || c.threshold > 99);
    EXPECT_TRUE(sawAbove || c.threshold >= 99);
}

INSTANTIATE_TEST_SUITE_P(Thresholds, Chance,
                         testing::Values(ChanceCase{0.29, "29%", 28}, ChanceCase{0.57, "57%", 56},
                                         ChanceCase{0.3, "30%", 30}, ChanceCase{0.0, "0%", 0},
                                         ChanceCase{1.0, "100%", 100},
                                         // halves round away from zero: 0.015 × 100 is 1.5
                                         ChanceCase{0.015, "2%", 1}),
                         fp::PrintedName{});

// The number of draws is gold x refreshNum / 10, rounded down: 3 x 3 = 9 gives 0 and 25 x 2 = 50
// gives 5. It is held between 0 and 1000; INT_MAX x 3 does not fit in an int, so the product needs
// a wider type before the cap.
struct DrawCase {
    const char* name;
    int gold, refreshNum;
    const char* weights;
    // A table with one entry yields its id even at weight 0, and an empty table yields id 0 for
    // each draw, so the count does not depend on the weights there.
    size_t wantCount;
    std::vector<int> allowedIds;  // every drawn id is one of these
};
class Draws : public InsectAppearanceTest, public testing::WithParamInterface<DrawCase> {};

TEST_P(Draws, MakeOneDrawPerTenOfGoldTimesRefreshNum) {
    const DrawCase& c = GetParam();
    // Chance 1.0 gives a threshold of 100, above the highest draw, so the list is sent on each
    // call and only the amount varies.
    GameManager& gm = Start({5, c.refreshNum, 1.0, c.weights});
    gm.RefreshMosquito(c.gold);
    // One list is sent even when there are no draws; the panel then receives an empty one.
    ASSERT_EQ(lists.size(), 1u);
    const auto ids = LastIds();
    EXPECT_EQ(ids.size(), c.wantCount);
    for (int id : ids) {
        EXPECT_NE(std::find(c.allowedIds.begin(), c.allowedIds.end(), id), c.allowedIds.end()) << id;
    }
    EXPECT_EQ(sounds.played, (std::vector<std::string>{"appear"}));
}

INSTANTIATE_TEST_SUITE_P(Amounts, Draws,
                         testing::Values(DrawCase{"NineGivesNoDraw", 3, 3, "[[1,60],[2,40]]", 0, {}},
                                         DrawCase{"FiftyGivesFive", 25, 2, "[[1,60],[2,40]]", 5, {1, 2}},
                                         DrawCase{"ZeroGold", 0, 3, "[[1,60],[2,40]]", 0, {}},
                                         DrawCase{"NegativeGold", -40, 3, "[[1,60],[2,40]]", 0, {}},
                                         DrawCase{
                                             "HugeGoldIsCapped", INT_MAX, 3, "[[1,60],[2,40]]", 1000, {1, 2}},
                                         DrawCase{"OneEntryWithZeroWeight", 40, 1, "[[7,0]]", 4, {7}},
                                         DrawCase{"OneEntryWithoutWeightFails", 40, 1, "[[7]]", 0, {}},
                                         DrawCase{"EmptyTableGivesZeros", 30, 1, "[]", 3, {0}}),
                         [](const testing::TestParamInfo<DrawCase>& i) { return std::string(i.param.name); });

TEST_F(InsectAppearanceTest, ListIsCompactJsonInDrawOrder) {
    GameManager& gm = Start({5, 10, 1.0, "[[4,1]]"});
    gm.RefreshMosquito(3);
    ASSERT_EQ(lists.size(), 1u);
    // Compared as text, since parsing would hide added spaces. 3 x 10 / 10 makes three draws from
    // a single entry.
    EXPECT_EQ(lists[0], "[4,4,4]");
}

// Three ways to stop before the chance draw. "Tadpole" has a row for its level 4, so it is the
// level that keeps the insects away, not a missing row.
struct QuietCase {
    const char* name;
    int level;     // 0: no pet at all
    int rowLevel;  // the level the only appearance row is for
};
class Quiet : public InsectAppearanceTest, public testing::WithParamInterface<QuietCase> {};

TEST_P(Quiet, OnlyTheSoundPlays) {
    const QuietCase& c = GetParam();
    // Start is not used because it adopts a pet each time, and one case needs none.
    WriteGameData(DefaultLevels(), {{c.rowLevel, 10, 1.0, "[[1,1]]"}});
    GameManager& gm = StartGame();
    if (c.level > 0) AdoptPet(c.level, 0, 3);
    LogCapture log;
    gm.RefreshMosquito(100);
    // No log line means that the call returned before drawing, not that the draw failed.
    EXPECT_TRUE(log.Texts().empty());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(sounds.played, (std::vector<std::string>{"appear"}));
}

INSTANTIATE_TEST_SUITE_P(Pets, Quiet,
                         testing::Values(QuietCase{"Tadpole", 4, 4}, QuietCase{"NoPet", 0, 5},
                                         QuietCase{"NoRowForTheLevel", 6, 5}),
                         [](const testing::TestParamInfo<QuietCase>& i) {
                             return std::string(i.param.name);
                         });

class BadWeights : public InsectAppearanceTest, public testing::WithParamInterface<const char*> {};

TEST_P(BadWeights, FailTheCallAfterTheLogLineWithNothingSent) {
    // Chance 1.0 makes sure that the weights are reached on the first call.
    GameManager& gm = Start({5, 10, 1.0, GetParam()});
    LogCapture log;
    // The type of exception is left open, as unreadable JSON, a wrong shape and a number beyond
    // the int range may fail in different ways. The log line below shows that the draw came first,
    // and the empty list that no partial result was sent.
    EXPECT_ANY_THROW(gm.RefreshMosquito(50));
    EXPECT_TRUE(log.ContainsPart("刷新蚊虫 100% value = "));
    EXPECT_TRUE(lists.empty());
}

INSTANTIATE_TEST_SUITE_P(Texts, BadWeights,
                         testing::Values("not json", "{\"1\":2}", "[1,2]", "[[1,\"a\"]]", "[[1,2.5]]",
                                         "[[1,99999999999]]", "[[1,18446744073709551615]]", ""),
                         fp::PrintedName{});

TEST_F(InsectAppearanceTest, WalkStoppingOnAnEmptyEntryFailsTheCall) {
    // Weights sum to 5: r = 0 stops on the empty first entry.
    GameManager& gm = Start({5, 10, 1.0, "[[],[1,5]]"});
    int failures = 0;
    for (int i = 0; i < 100; ++i) {
        try {
            // 1 x 10 / 10 is a single draw, so a call fails only when that draw stops on the empty
            // entry. Repeating it makes such a draw practically certain; other calls may succeed,
            // and an exception of another type would fail the test.
            gm.RefreshMosquito(1);
        } catch (const std::runtime_error&) {
            ++failures;
        }
    }
    EXPECT_GT(failures, 0);
}

}  // namespace
}  // namespace fp
