// A long headless run of the home scene played by the AutoPlayer (insects
// called and caught, feedings, the cage filling), with the process's memory
// sampled at a fixed interval of frames and every error log line counted.
// Used by the day-long soak benchmark and its short form in the tests.
//
// Memory figures, in bytes: `resident` is the resident set (/proc/self/statm);
// `heap` the bytes the allocator has handed out and not had back (under
// AddressSanitizer its own count, which leaves its quarantine out;
// otherwise mallinfo2's in-use bytes, the separately mapped large chunks
// included).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/AutoPlayer.hpp"

namespace fp {

class SoakRun {
public:
    struct Options {
        std::filesystem::path storage;  // a fresh folder: a new player
        uint64_t frames = 5184000;      // one day at 60 frames per second
        uint64_t sampleEvery = 3600;    // frames between two samples (a minute of game time)
        uint64_t seed = 1;
        // Told of each sample as it is taken (a progress line); may be empty.
        std::function<void(uint64_t frame, int64_t resident, int64_t heap)> onSample;
    };
    struct Sample {
        uint64_t frame;
        double wallSeconds;  // since the start of the run
        int64_t resident;
        int64_t heap;
    };
    struct Result {
        bool started = false;
        uint64_t frames = 0;
        double wallSeconds = 0;
        std::vector<Sample> samples;  // the first at frame 0, after the start
        AutoPlayer::Counts counts;
        uint64_t errorLines = 0;
        std::vector<std::string> firstErrors;  // up to 10
        int reachedLevel = 0;
    };

    static Result Run(const Options& options);
    static int64_t ResidentBytes();
    static int64_t HeapBytes();
    // Largest minus smallest of a figure over the samples from `fromFrame` on.
    static int64_t Spread(const Result& result, uint64_t fromFrame, bool heap);
};

}  // namespace fp
