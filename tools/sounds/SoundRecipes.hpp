// The game's sound effects, each made from oscillators, filtered noise and
// envelopes (nothing sampled). Every recipe is deterministic: the same
// program writes the same files. Finished clips are faded over 5 ms at
// both ends and matched by loudness (Signal::Loudness) to kLoudness, their
// peaks kept under kPeakLimit; loops are made of whole
// cycles (cut at upward zero crossings) with silence at the seams, so they
// repeat without a click.
#pragma once

#include <string>
#include <vector>

#include "tools/sounds/Signal.hpp"

namespace fp::sounds {

struct Recipe {
    std::string name;  // file name without ".wav" ("itemclick")
    bool loop = false;
    double minSeconds = 0;  // the length the finished clip has, for checks
    double maxSeconds = 0;
    Signal (*make)() = nullptr;  // the raw clip, before finishing
};

class SoundRecipes {
public:
    static constexpr double kLoudness = -16;  // LUFS-like (Signal::Loudness)
    static constexpr float kPeakLimit = -1;   // dBFS
    static const std::vector<Recipe>& All();
    // The raw clip finished as every clip is (normalised, faded, loops cut).
    static Signal Finished(const Recipe& recipe);
};

}  // namespace fp::sounds
