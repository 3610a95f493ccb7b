/*
 * Turns pet states into text through one table indexed by the enum's number, so the table must
 * keep the enum's order.
 */
#include "pet/States.hpp"

namespace fp {

const std::array<const char*, kStateCount>& StateNames() {
    // A short list would still compile and leave null pointers at the end, which the string copies
    // in StateNameList can't take.
    static const std::array<const char*, kStateCount> names = {
        "Form0Idle",      "Form1Idle",     "Form1Feed",    "Form1Sad",     "Form1Swim",    "Form2Idle",
        "Form2Feed",      "Form2Sad",      "Form2Swim",    "Form3Idle",    "Form3Feed",    "Form3Sad",
        "Form3Swim",      "Form4Idle",     "Form4Feed",    "Form4Sad",     "Form4Swim",    "Form5Blink",
        "Form5Sad",       "Form5Craw0",    "Form5Craw1",   "Form5Craw2",   "Form5Feed",    "Form5PreyOn",
        "Form5SwimStart", "Form5SwimMid0", "Form5SwimEnd", "Form5Win",     "Form5Jump",    "Smoke",
        "Form1LevelUp",   "Form2LevelUp",  "Form3LevelUp", "Form4LevelUp", "Form5LevelUp",
    };
    return names;
}

std::vector<std::string> StateNameList() {
    const auto& names = StateNames();
    return {names.begin(), names.end()};
}

const char* StateName(States state) {
    const auto i = static_cast<int32_t>(state);
    // A number cast to States can lie outside the table: -1 or 35 gives "" here.
    if (i < 0 || i >= kStateCount) return "";
    return StateNames()[static_cast<size_t>(i)];
}

}  // namespace fp
