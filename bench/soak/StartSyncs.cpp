// The flushes of a later start that changes nothing: one start of the
// headless game plays a few seconds (adopts the pet, feeds it) and exits;
// a second start on the same storage runs the opening again (serial,
// coins of 0, insects of 0, the pet's first frames) and exits. Prints the
// second start's flushes and writes of the database files, the flushes
// alone as the last line (for bench/ratios).
//
//   start_syncs [--storage DIR]
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/AutoPlayer.hpp"
#include "app/GameRun.hpp"
#include "bench/soak/SyncCount.hpp"
#include "data/DatabaseManager.hpp"
#include "engine/platform/Log.hpp"

#ifndef FROGPET_BENCH_SCRATCH
#define FROGPET_BENCH_SCRATCH "bench-scratch"
#endif

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    fs::path storage = fs::path(FROGPET_BENCH_SCRATCH) / "start-syncs";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--storage")) storage = argv[i + 1];
    }
    fp::Log::SetConsoleLevel("off");
    fs::remove_all(storage);
    fs::create_directories(storage);
    fp::GameRun::Options o;
    o.storage = storage;
    o.serial = "bench-user";
    {
        fp::GameRun first(o);
        if (!first.Start() || !fp::AutoPlayer::EnsureHomePanel(first)) {
            std::fprintf(stderr, "start_syncs: the home scene could not start\n");
            return 3;
        }
        fp::AutoPlayer player(first);
        while (player.FramesRun() < 600 && !first.CloseRequested()) player.Act();
        first.Stop();
    }
    fp::DatabaseManager::Close();
    fp::SyncCount count;
    {
        fp::GameRun later(o);
        if (!later.Start()) return 3;
        later.StepFrames(120);
        later.Stop();
    }
    fp::DatabaseManager::Close();
    std::printf("start_syncs: a later start wrote %lld times and flushed %lld times\n",
                static_cast<long long>(count.Writes()), static_cast<long long>(count.Syncs()));
    std::printf("%lld\n", static_cast<long long>(count.Syncs()));
    return 0;
}
