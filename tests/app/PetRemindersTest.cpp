#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/PetReminders.hpp"
#include "tests/data/TimeZone.hpp"

namespace fp {
namespace {

DateTime At(const char* text) {
    return *DateTime::Parse(text);
}

OwnedPetModel Pet(int level, int mood, int status, const char* fed, const char* cared) {
    OwnedPetModel p;
    p.sn = "456";
    p.level = level;
    p.mood = mood;
    p.status = status;
    p.feedDatetime = At(fed);
    p.moodDatetime = At(cared);
    return p;
}

std::string Text(const std::optional<DateTime>& t) {
    return t ? t->ToString() : "none";
}

struct Case {
    const char* name;
    OwnedPetModel pet;
    const char* moodLoss;
    const char* neglected;
    const char* lost;
};

class Reminders : public testing::TestWithParam<Case> {};

// Fed and cared for at 2025-03-01 09:00: neglected after 70 hours, lost
// after 238 hours.
TEST_P(Reminders, Times) {
    const PetReminders r = PetReminders::For(GetParam().pet, At("2025-03-01 10:00:00"));
    EXPECT_EQ(Text(r.moodLoss), GetParam().moodLoss);
    EXPECT_EQ(Text(r.neglected), GetParam().neglected);
    EXPECT_EQ(Text(r.lost), GetParam().lost);
}

INSTANTIATE_TEST_SUITE_P(
    Pets, Reminders,
    testing::Values(
        // Found away from the neglect boundary on, the lowered hearts are kept.
        Case{"FrogFullMood", Pet(6, 3, 1, "2025-03-01 09:00:00", "2025-03-01 09:00:00"),
             "2025-03-04 07:00:00", "2025-03-04 07:00:00", "2025-03-11 07:00:00"},
        // One heart: the second midnight takes more days than hearts, at home.
        Case{"FrogOneHeart", Pet(6, 1, 1, "2025-03-01 09:00:00", "2025-03-01 09:00:00"),
             "2025-03-03 00:00:00", "2025-03-04 07:00:00", "2025-03-11 07:00:00"},
        Case{"FrogNoHearts", Pet(6, 0, 1, "2025-03-01 09:00:00", "2025-03-01 09:00:00"), "none",
             "2025-03-04 07:00:00", "2025-03-11 07:00:00"},
        // Below level 5 the mood never drops.
        Case{"Tadpole", Pet(4, 3, 1, "2025-03-01 09:00:00", "2025-03-01 09:00:00"), "none",
             "2025-03-04 07:00:00", "2025-03-11 07:00:00"},
        Case{"AwayAlready", Pet(6, 3, 2, "2025-03-01 09:00:00", "2025-03-01 09:00:00"), "2025-03-04 07:00:00",
             "none", "2025-03-11 07:00:00"},
        // Cared for long ago, fed lately: the loss is already due.
        Case{"LongUncared", Pet(6, 3, 1, "2025-03-01 09:00:00", "2025-02-01 09:00:00"), "2025-02-05 00:00:00",
             "2025-03-04 07:00:00", "2025-03-11 07:00:00"},
        // The first midnight after the care comes just before the pet is lost.
        Case{"CaredJustBeforeLost", Pet(6, 3, 1, "2025-03-01 09:00:00", "2025-03-10 12:00:00"),
             "2025-03-11 00:00:00", "2025-03-04 07:00:00", "2025-03-11 07:00:00"},
        // ...or after it: the pet is gone before any heart goes.
        Case{"LostBeforeAnyLoss", Pet(6, 3, 1, "2025-03-01 09:00:00", "2025-03-11 06:00:00"), "none",
             "2025-03-04 07:00:00", "2025-03-11 07:00:00"}),
    [](const testing::TestParamInfo<Case>& c) { return std::string(c.param.name); });

TEST(Reminders, NoPetNoTimes) {
    const PetReminders r = PetReminders::For(std::nullopt, At("2025-03-01 10:00:00"));
    EXPECT_FALSE(r.moodLoss);
    EXPECT_FALSE(r.neglected);
    EXPECT_FALSE(r.lost);
    EXPECT_EQ(r.ToJson().dump(), R"({"moodLoss":null,"neglected":null,"lost":null})");
}

TEST(Reminders, JsonGivesLocalTextUnixSecondsAndMinutesFromNow) {
    test::ScopedTimeZone utc("UTC0");
    const auto json = PetReminders::For(Pet(4, 3, 1, "2025-03-01 09:00:00", "2025-03-01 09:00:00"),
                                        At("2025-03-01 10:00:00"))
                          .ToJson();
    EXPECT_EQ(json["neglected"]["local"], "2025-03-04 07:00:00");
    EXPECT_EQ(json["neglected"]["unix"], 1741071600);
    EXPECT_EQ(json["neglected"]["minutesFromNow"], 4140.0);
}

}  // namespace
}  // namespace fp
