/*
 * Works out start-up outcomes from the values passed in. The deletion is the one function that
 * touches the database, and HeldCoins alone keeps state between calls.
 */
#include "game/StartUpRules.hpp"

#include <algorithm>
#include <limits>
#include <utility>

#include "data/DatabaseManager.hpp"
#include "data/OwnedItemModel.hpp"
#include "data/OwnedPetModel.hpp"
#include "data/Query.hpp"

namespace fp::StartUpRules {

Whereabouts WhereaboutsAfter(double minutesSinceFeeding) {
    if (minutesSinceFeeding <= kAwayMinutes) return Whereabouts::Home;
    if (minutesSinceFeeding > kLostMinutes) return Whereabouts::Lost;
    return Whereabouts::Away;
}

LoweredMood MoodAtStartUp(int level, int mood, const DateTime& moodDatetime, const DateTime& now) {
    if (level < kFrogLevel) return {mood, false};
    const int64_t days = std::max<int64_t>(0, now.CalendarDaysSince(moodDatetime));
    // Mood 3 after 5 days gives -2, so the result is 0 with saveNow true; mood 5 after 5 days
    // lands exactly on 0 and saveNow stays false.
    const int64_t lowered = static_cast<int64_t>(mood) - days;
    return {static_cast<int>(std::max<int64_t>(lowered, 0)), lowered < 0};
}

void DeleteLostPet(DatabaseManager& db, int petId, const std::string& sn) {
    db.RunInTransaction([&] {
        Delete<OwnedPetModel>(db.DataConnection(), petId);
        Query<OwnedItemModel>(db.DataConnection()).Where("sn", sn).Delete();
    });
}

int AddCoins(int balance, int amount) {
    // Widened before adding, since int overflow is undefined: 2147483647 + 1 is clamped back to
    // 2147483647.
    const int64_t sum = static_cast<int64_t>(balance) + amount;
    return static_cast<int>(
        std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool HeldCoins::HoldUnlessUserKnown(bool userKnown, int amount) {
    if (userKnown) return false;
    amounts_.push_back(amount);
    return true;
}

std::vector<int> HeldCoins::Release() {
    // The exchange leaves an empty list behind, so a second Release cannot hand out the same
    // amounts again.
    return std::exchange(amounts_, {});
}

}  // namespace fp::StartUpRules
