// The executable's command line, read once into what the modes need:
//
//   const auto parsed = CommandLine::Parse(argc, argv, std::cout, std::cerr);
//   if (!parsed.line) return parsed.exitCode;   // --help, --version or a refusal, printed
//   switch (parsed.line->mode) { ... }
//
// Parsing checks everything that can be checked before the game starts: a
// clock that is not "yyyy-MM-dd HH:mm:ss" (or beyond the clock's years) is
// refused with exit 2, as a malformed scenario is.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "app/GameRun.hpp"
#include "data/DateTime.hpp"

namespace fp {

struct ParsedCommandLine;

// What the stand-in host gives a player in a window on the first start of a
// day: enough for a few feedings, as a host application rewarding use would.
inline constexpr long long kWindowAllowance = 50;

struct CommandLine {
    enum class Mode {
        Status,    // the "status" subcommand: a saved state, the game not started
        Scenario,  // --scenario: a scripted run, always headless
        Play,      // a window, or headless when asked or when no window can open
    };
    Mode mode = Mode::Play;

    // The game's run: folders, scene, the stand-in host's answers, seed and
    // start clock (a scripted run: seed 1 and 2025-03-01 09:00:00 unless given).
    GameRun::Options run;
    std::string scenario;  // the scenario file, "-" for standard input
    bool headless = false;
    uint64_t frames = 120;             // headless, or before a screenshot
    std::filesystem::path screenshot;  // set: draw one frame to this PNG and stop
    bool printSaves = false;
    bool autoplay = false;
    bool goldGiven = false;  // --gold was given: it replaces the daily allowance
    int windowWidth = 540;   // the window's size when it opens, in pixels
    int windowHeight = 960;

    // status
    std::string statusSerial;
    std::filesystem::path statusStorage;  // empty: as for the game
    std::optional<DateTime> statusClock;  // none: now

    // What is printed (help, version, a refusal) goes to out or err.
    static ParsedCommandLine Parse(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
};

struct ParsedCommandLine {
    std::optional<CommandLine> line;  // none: stop with exitCode
    int exitCode = 0;
};

}  // namespace fp
