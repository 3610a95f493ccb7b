// The rules a user's start-up applies to the stored records, apart from the
// screen that shows their outcome:
//  - where the pet is, by the minutes since its last feeding;
//  - a frog's mood, lowered by the calendar days since its last mood care;
//  - a lost pet's deletion, with the serial's cage;
//  - the coin balance, and coins the host reports before it tells the
//    serial, held until the user's start-up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/DateTime.hpp"

namespace fp {

class DatabaseManager;

namespace StartUpRules {

inline constexpr double kAwayMinutes = 4200;   // 70 hours: longer and the pet has left
inline constexpr double kLostMinutes = 14280;  // 238 hours: longer and it is gone for good
inline constexpr int kFrogLevel = 5;           // the mood counts from this level on

enum class Whereabouts {
    Home,  // minutes ≤ 4200 (also a feeding "in the future": a clock set back)
    Away,  // 4200 < minutes ≤ 14280: status 2, the notice board
    Lost,  // minutes > 14280: the pet and the serial's cage are deleted
};
Whereabouts WhereaboutsAfter(double minutesSinceFeeding);

struct LoweredMood {
    int mood = 0;          // the mood after the start-up, never below 0
    bool saveNow = false;  // the lowering went below 0: store the 0 at once
};
// A frog (level 5 or more) loses one mood per calendar day from the day of
// `moodDatetime` to `now`; a lower level keeps its mood. A clock set back
// (`now` before the mood care) gives no days: never a gain.
LoweredMood MoodAtStartUp(int level, int mood, const DateTime& moodDatetime, const DateTime& now);

// Deletes the pet row `petId` and every cage row of `sn`, together: a stop
// between the two leaves both or neither.
void DeleteLostPet(DatabaseManager& db, int petId, const std::string& sn);

// The balance after a reported amount, held at the 32-bit limits.
int AddCoins(int balance, int amount);

// "RefreshGold" amounts that come before the user is known (no serial yet,
// or no start-up run): there is no record to credit, so they wait for the
// first start-up and then reach the user's own record, in their order.
class HeldCoins {
public:
    // Keeps `amount` and returns true while no user is known; else false.
    bool HoldUnlessUserKnown(bool userKnown, int amount);
    // The amounts kept so far, in their order; none are kept afterwards.
    std::vector<int> Release();

private:
    std::vector<int> amounts_;
};

}  // namespace StartUpRules
}  // namespace fp
