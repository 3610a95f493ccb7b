/*
 * Turns a pet's record into three moments by date arithmetic alone: For adds fixed spans to the
 * last feeding and the day of the last mood care, and ToJson writes each moment relative to the
 * `now` that For stored.
 */
#include "app/PetReminders.hpp"

#include <algorithm>

#include "data/DateTimeUtilities.hpp"

namespace fp {

namespace {

nlohmann::ordered_json Moment(const std::optional<DateTime>& at, const DateTime& now) {
    if (!at) return nullptr;
    nlohmann::ordered_json out;
    out["local"] = at->ToString();
    out["unix"] = DateTimeUtilities::ConvertToTimestamp(*at);
    out["minutesFromNow"] = at->MinutesSince(now);
    return out;
}

}  // namespace

PetReminders PetReminders::For(const std::optional<OwnedPetModel>& pet, const DateTime& now) {
    PetReminders r;
    r.now = now;
    if (!pet) return r;
    const bool away = pet->status == 2;
    const DateTime neglected = pet->feedDatetime.AddMinutes(kNeglectedMinutes);
    const DateTime lost = pet->feedDatetime.AddMinutes(kLostMinutes);
    if (pet->level >= kFrogLevel && pet->mood > 0) {
        const DateTime day = pet->moodDatetime.Date();
        const DateTime firstMidnight = day.AddDays(1);
        // Found away: the lowered hearts are kept from the first day on.
        const DateTime whenAway = std::max(neglected, firstMidnight);
        // Found at home: kept only once the days outnumber the hearts.
        const DateTime whenEmpty = day.AddDays(static_cast<double>(pet->mood + 1));
        // With 2 hearts, fed and cared for on the 10th at 08:00: neglected is the 13th at 06:00
        // (70 hours), whenEmpty is the 13th at 00:00 (three days against two hearts), so the
        // earlier midnight wins.
        const DateTime at = std::min(whenAway, whenEmpty);
        if (at <= lost) r.moodLoss = at;
    }
    if (!away) r.neglected = neglected;
    r.lost = lost;
    return r;
}

nlohmann::ordered_json PetReminders::ToJson() const {
    nlohmann::ordered_json out;
    out["moodLoss"] = Moment(moodLoss, now);
    out["neglected"] = Moment(neglected, now);
    out["lost"] = Moment(lost, now);
    return out;
}

}  // namespace fp
