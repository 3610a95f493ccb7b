// What one headless frame of the home scene costs, and how it grows with
// the insects flying: the pet idle at home (a level-6 frog, fed a moment
// ago) and 0, 10, 100 or 1000 insects brought in the way the game brings
// them (a "RefreshInsect" list to the home panel). Each figure is also
// given as a share of the 16.67 ms frame at 60 frames per second
// ("frame_%"); the fit over the insect counts tells whether the cost is
// linear. Beside them the floor of an insect's frame, its flight alone
// (BM_FlightOnly, bench/ratios divides the 1000-insect frame by it). Then
// the frames of a tongue shot, and the peak resident memory
// of the whole headless process (and of the window front end where the
// build has one) as figures of their own.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/GameRun.hpp"
#include "bench/frame/FrameScene.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Random.hpp"
#include "engine/platform/Log.hpp"

#ifndef FROGPET_BENCH_SCRATCH
#define FROGPET_BENCH_SCRATCH "bench-scratch"
#endif
#ifndef FROGPET_EXECUTABLE
#define FROGPET_EXECUTABLE "frogpet"
#endif

extern char** environ;

namespace fp {
namespace {

namespace fs = std::filesystem;

constexpr double kFrameNs = 1e9 / 60.0;

void ReportShare(benchmark::State& state, double nsPerFrame) {
    state.counters["frame_%"] = nsPerFrame / kFrameNs * 100.0;
}

fs::path Scratch(const std::string& name) {
    const char* env = std::getenv("FROGPET_BENCH_DIR");
    const fs::path folder = fs::path(env && *env ? env : FROGPET_BENCH_SCRATCH) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// One frame of the home scene with the pet idle and range(0) insects flying.
void BM_HomeFrame(benchmark::State& state) {
    const int insects = static_cast<int>(state.range(0));
    bench::FrameScene scene(Scratch("home-" + std::to_string(insects)));
    if (!scene.Start()) {
        state.SkipWithError("the home scene could not start");
        return;
    }
    if (!scene.BringInsects(insects)) {
        state.SkipWithError(("the home scene did not bring " + std::to_string(insects) + " insects").c_str());
        return;
    }
    GameRun& run = scene.Run();
    run.StepFrames(60);  // the insects' first frames: placed, flying
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) run.Step();
    const double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    ReportShare(state, ns / static_cast<double>(state.iterations()));
    state.counters["insects"] = static_cast<double>(scene.InsectsFlying());
    state.SetComplexityN(insects);
}
// The fit (the "_BigO" and "_RMS" lines) needs counts above 0: the empty
// scene is a run of its own.
BENCHMARK(BM_HomeFrame)->Arg(0)->ArgName("insects")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HomeFrame)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->ArgName("insects")
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

// The floor of the insects' frame: what their flight computes, in plain
// structures side by side, with no scene around it. Each insect steps
// towards its target, faces the way it flies, and on arrival draws a new
// target and speed in its band (world units, as the game's insects do).
struct Flier {
    Vector3 position;
    Vector3 target;
    Vector3 direction;
    float speed = 1;
    bool flipX = false;
};

Vector3 Towards(Vector3 from, Vector3 to) {
    const Vector3 d = to - from;
    const float length = d.Length();
    return length > 0 ? d / length : Vector3{};
}

Vector3 BandPoint() {
    return {4.62f - Random::Range(0.5f, 4.5f), Random::Range(-1.0f, 3.0f), 0};
}

void BM_FlightOnly(benchmark::State& state) {
    Random::Seed(1);
    std::vector<Flier> fliers(static_cast<size_t>(state.range(0)));
    for (Flier& f : fliers) {
        f.position = BandPoint();
        f.target = BandPoint();
        f.direction = Towards(f.position, f.target);
        f.speed = Random::Range(0.5f, 1.5f);
    }
    const float frameTime = 1 / 60.0f;
    for (auto _ : state) {
        for (Flier& f : fliers) {
            const Vector3 step = f.direction * frameTime * f.speed;
            f.flipX = f.direction.x > 0;
            const Vector3 toTarget = f.target - f.position;
            f.position = step.x * toTarget.x < 0 || step.y * toTarget.y < 0 ? f.target : f.position + step;
            if ((f.target - f.position).Length() >= 0.1f) continue;
            f.target = BandPoint();
            f.direction = Towards(f.position, f.target);
            f.speed = Random::Range(0.5f, 1.5f);
        }
        benchmark::DoNotOptimize(fliers.data());
        benchmark::ClobberMemory();
    }
    state.counters["insects"] = static_cast<double>(fliers.size());
}
BENCHMARK(BM_FlightOnly)->Arg(1000)->ArgName("insects")->Unit(benchmark::kMicrosecond);

// The frames of a catch: the tap on an insect near the frog, the 0.56 s
// wait, the tongue going out and back, the insect gone and the question
// shown; answered "cage" untimed. An iteration is one frame with the tongue
// out (the strip rebuilt every frame), the figure the catch adds to a frame.
void BM_TongueShotFrame(benchmark::State& state) {
    bench::FrameScene scene(Scratch("tongue"));
    if (!scene.Start()) {
        state.SkipWithError("the home scene could not start");
        return;
    }
    GameRun& run = scene.Run();
    double timedNs = 0;
    int64_t frames = 0;
    int64_t catches = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Untimed: get to a frame with the tongue out.
        int steps = 0;
        while (!scene.TongueOut()) {
            if (!scene.CatchStep() || ++steps > 3600) {
                state.SkipWithError("no tongue shot came within a minute of game time");
                return;
            }
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        run.Step();
        timedNs += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        ++frames;
        if (!scene.TongueOut()) ++catches;
    }
    ReportShare(state, timedNs / static_cast<double>(frames));
    state.counters["catches"] = static_cast<double>(catches);
}
BENCHMARK(BM_TongueShotFrame)->Unit(benchmark::kMicrosecond);

// Peak resident memory of a whole frogpet process from a new player's
// first start to its end. `window` runs the window front end under SDL's
// offscreen driver where the build has one.
std::optional<long> PeakResidentKiB(const std::vector<std::string>& args,
                                    const std::vector<std::string>& env) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envText(env);
    for (char** e = environ; *e; ++e) envText.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return std::nullopt;
    // The child's own high-water mark, read while it runs: the rusage of a
    // spawned child also counts the parent's memory it shared before exec.
    long peak = 0;
    int status = 0;
    const std::string statusFile = "/proc/" + std::to_string(pid) + "/status";
    while (waitpid(pid, &status, WNOHANG) == 0) {
        std::ifstream in(statusFile);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("VmHWM:", 0) == 0)
                peak = std::max(peak, std::strtol(line.c_str() + 6, nullptr, 10));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return peak;  // KiB
}

void BM_PeakResident(benchmark::State& state, bool window) {
    const fs::path storage = Scratch(window ? "peak-window" : "peak-headless");
    // Headless, the program's own player plays ten minutes of game time
    // (adopts, feeds, catches); the window draws the scene for 600 frames.
    std::vector<std::string> args{FROGPET_EXECUTABLE, "--storage", storage.string(), "--serial", "bench",
                                  "--seed",           "1"};
    if (window) {
        // The window front end follows the real clock until it is closed; a
        // screenshot of frame 600 steps it at the fixed step and ends.
        args.insert(args.end(),
                    {"--frames", "600", "--gold", "100", "--screenshot", (storage / "frame.png").string()});
    } else {
        args.insert(args.end(), {"--headless", "--autoplay", "--frames", "36000"});
    }
    const std::vector<std::string> env{"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
                                       "FROGPET_LOG=off", "FROGPET_CACHE=" + (storage / "cache").string()};
    long peak = 0;
    for (auto _ : state) {
        const std::optional<long> kib = PeakResidentKiB(args, env);
        if (!kib) {
            state.SkipWithError("frogpet did not run to its end");
            return;
        }
        peak = std::max(peak, *kib);
    }
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
}
BENCHMARK_CAPTURE(BM_PeakResident, headless, false)->Iterations(3)->Unit(benchmark::kMillisecond);
#ifdef FROGPET_HAS_WINDOW
BENCHMARK_CAPTURE(BM_PeakResident, window, true)->Iterations(3)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
}  // namespace fp
