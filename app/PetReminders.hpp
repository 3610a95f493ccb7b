// When a pet left alone from now on next changes for the worse at a
// start-up, so that a host can schedule its reminders. Times are the local
// clock face the records use; each is a boundary: a start-up after it finds
// the change.
//   neglected — feedDatetime + 4200 minutes: the pet is found neglected and
//               away (none while it is away already);
//   lost      — feedDatetime + 14280 minutes: the pet and its cage are
//               deleted;
//   moodLoss  — the first boundary from which a start-up leaves fewer hearts
//               than the record holds now (level 5 or more, hearts left).
//               A start-up lowers the hearts by the calendar days since the
//               day of the last mood care, but keeps the lowered value only
//               when the pet is found away, or when it would fall below 0
//               (then 0): so the loss comes at the later of the neglect
//               boundary and the first midnight after the mood care, or at
//               the midnight that takes more days than hearts, whichever is
//               first. None when that comes after the pet is lost. It may
//               lie before now: the loss is then already due.
// With no pet all three are none.
#pragma once

#include <optional>

#include <nlohmann/json.hpp>

#include "data/DateTime.hpp"
#include "data/OwnedPetModel.hpp"

namespace fp {

class PetReminders {
public:
    static constexpr double kNeglectedMinutes = 4200;  // unfed longer: away at the next start
    static constexpr double kLostMinutes = 14280;      // unfed longer: lost at the next start
    static constexpr int kFrogLevel = 5;               // mood counts from this level on

    std::optional<DateTime> moodLoss;
    std::optional<DateTime> neglected;
    std::optional<DateTime> lost;
    DateTime now;  // the clock they were worked out at

    static PetReminders For(const std::optional<OwnedPetModel>& pet, const DateTime& now);

    // {"moodLoss": T, "neglected": T, "lost": T}, each T null or
    // {"local": "yyyy-MM-dd HH:mm:ss", "unix": seconds, "minutesFromNow": minutes},
    // minutesFromNow negative for a moment already past.
    nlohmann::ordered_json ToJson() const;
};

}  // namespace fp
