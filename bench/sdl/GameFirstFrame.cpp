// The game's first window frame as a whole process: what `frogpet` does
// when it opens its window (the run started on the player file, the
// window, the font and the sound opened, one frame stepped, drawn and
// presented), ending right after that first present (as the floor does:
// the time a player waits for the first picture, without the teardown of
// the window and the sound device). Timed beside
// minimal_first_frame (bench/ratios), with the picture cache filled or
// empty (FROGPET_CACHE).
//
//   game_first_frame STORAGE_FOLDER
#include <unistd.h>

#include <cstdio>

#include "app/GameRun.hpp"
#include "app/WindowRunner.hpp"
#include "engine/platform/Log.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: game_first_frame STORAGE_FOLDER\n");
        return 2;
    }
    fp::Log::SetConsoleLevel("off");
    fp::GameRun::Options o;
    o.storage = argv[1];
    o.package = FROGPET_BUILT_PACKAGE;
    o.serial = "bench";
    fp::GameRun run(o);
    if (!run.Start()) return 3;
    fp::WindowHooks hooks;
    hooks.stepFrame = [&run] { run.StepRealTime(); };
    // Asked before the first frame, after its step, then before the second:
    // the process ends once the first frame is presented.
    int asked = 0;
    hooks.shouldClose = [&asked] {
        if (++asked > 2) _exit(0);
        return false;
    };
    fp::RunWindow(run.GetWorld(), fp::WindowRunOptions{}, hooks);
    return 1;  // the window did not open
}
