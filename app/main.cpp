// frogpet: the game's one executable. On the desktop the game is answered by
// a stand-in host (serial, coins) instead of the Android application.
#include <iostream>

#include "app/CommandLine.hpp"
#include "app/PackageLocation.hpp"
#include "app/RunModes.hpp"
#include "engine/platform/Paths.hpp"

int main(int argc, char** argv) {
    fp::Paths::SetDefaultPackageFolder(fp::PackageLocation::Find());
    const auto parsed = fp::CommandLine::Parse(argc, argv, std::cout, std::cerr);
    if (!parsed.line) return parsed.exitCode;
    const fp::CommandLine& line = *parsed.line;
    switch (line.mode) {
        case fp::CommandLine::Mode::Status:
            return fp::RunStatus(line);
        case fp::CommandLine::Mode::Scenario:
            return fp::RunScenario(line);
        case fp::CommandLine::Mode::Play:
            break;
    }
    return fp::RunPlay(line);
}
