// The pet's animation states. The numbers are fixed: the pet controller
// computes tadpole states from them (form f in 1..4: idle 4f-3, feed 4f-2,
// sad 4f-1, swim 4f).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace fp {

enum class States : int32_t {
    Form0Idle = 0,
    Form1Idle = 1,
    Form1Feed = 2,
    Form1Sad = 3,
    Form1Swim = 4,
    Form2Idle = 5,
    Form2Feed = 6,
    Form2Sad = 7,
    Form2Swim = 8,
    Form3Idle = 9,
    Form3Feed = 10,
    Form3Sad = 11,
    Form3Swim = 12,
    Form4Idle = 13,
    Form4Feed = 14,
    Form4Sad = 15,
    Form4Swim = 16,
    Form5Blink = 17,
    Form5Sad = 18,
    // "Craw" spelled so on purpose: the clip Animations/Form5Craw and the "Action" argument use it (see
    // CONTRIBUTING.md)
    Form5Craw0 = 19,
    Form5Craw1 = 20,
    Form5Craw2 = 21,
    Form5Feed = 22,
    Form5PreyOn = 23,
    Form5SwimStart = 24,
    Form5SwimMid0 = 25,
    Form5SwimEnd = 26,
    Form5Win = 27,
    Form5Jump = 28,
    Smoke = 29,
    Form1LevelUp = 30,
    Form2LevelUp = 31,
    Form3LevelUp = 32,
    Form4LevelUp = 33,
    Form5LevelUp = 34,
};

inline constexpr int kStateCount = 35;

// Names in value order, as the state machine's steps are named after them.
const std::array<const char*, kStateCount>& StateNames();
std::vector<std::string> StateNameList();
const char* StateName(States state);

}  // namespace fp
