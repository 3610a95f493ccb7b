// One simulated day of the game, headless: 5,184,000 frames at 60 frames
// per second of the home scene played by the AutoPlayer (insects called
// and caught, eaten and caged in turn, feedings), memory sampled every
// minute of game time. Prints the figures and writes the samples as CSV
// (frame, game hours, wall seconds, resident bytes, heap bytes) for
// bench/soak/plot_memory.gp, which plots them with gnuplot
// (docs/soak-memory.png).
//
//   soak_bench [--frames N] [--csv FILE] [--warmup FRAMES]
//
// Beside the day it times the day's flushes alone: as many 4 KiB writes
// and fdatasync calls on the storage folder's disk as SQLite asked for
// during the day, back to back, and prints the frames per second the day
// would reach if it did nothing else.
//
// Exit code 0 when no error line was logged and, after the warm-up (an hour
// of game time unless told), the resident memory stayed within 1 MiB.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/SoakRun.hpp"
#include "bench/soak/SyncCount.hpp"
#include "data/DatabaseManager.hpp"
#include "engine/platform/Log.hpp"

#ifndef FROGPET_BENCH_SCRATCH
#define FROGPET_BENCH_SCRATCH "bench-scratch"
#endif

namespace {

// Seconds for n writes of one 4 KiB page in place, each flushed.
double TimeSyncs(const std::filesystem::path& file, int64_t n) {
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return 0;
    std::string page(4096, 'p');
    const auto start = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < n; ++i) {
        ++page[0];
        if (::pwrite(fd, page.data(), page.size(), 0) != static_cast<ssize_t>(page.size()) ||
            ::fdatasync(fd) != 0)
            break;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::close(fd);
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    fp::SoakRun::Options o;
    fs::path csv = fs::path(FROGPET_BENCH_SCRATCH) / "soak.csv";
    uint64_t warmup = 216000;  // an hour of game time
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--frames")) o.frames = std::strtoull(argv[i + 1], nullptr, 10);
        if (!std::strcmp(argv[i], "--csv")) csv = argv[i + 1];
        if (!std::strcmp(argv[i], "--warmup")) warmup = std::strtoull(argv[i + 1], nullptr, 10);
    }
    fp::Log::SetConsoleLevel("off");
    o.storage = fs::path(FROGPET_BENCH_SCRATCH) / "soak-storage";
    fs::remove_all(o.storage);
    fs::create_directories(o.storage);
    if (!csv.parent_path().empty()) fs::create_directories(csv.parent_path());
    uint64_t nextReport = 0;
    o.onSample = [&](uint64_t frame, int64_t resident, int64_t heap) {
        if (frame >= nextReport) {
            nextReport += 216000;  // an hour of game time
            std::fprintf(stderr, "soak: %.1f game hours, resident %.2f MiB, heap %.2f MiB\n",
                         static_cast<double>(frame) / 216000.0, static_cast<double>(resident) / 1048576.0,
                         static_cast<double>(heap) / 1048576.0);
        }
    };
    fp::SoakRun::Result r;
    int64_t syncs = 0;
    {
        const fp::SyncCount count;
        r = fp::SoakRun::Run(o);
        fp::DatabaseManager::Close();
        syncs = count.Syncs();
    }
    if (!r.started) {
        std::fprintf(stderr, "soak: the home scene could not start\n");
        return 3;
    }
    std::ofstream out(csv);
    out << "frame,game_hours,wall_seconds,resident_bytes,heap_bytes\n";
    for (const auto& s : r.samples) {
        out << s.frame << ',' << static_cast<double>(s.frame) / 216000.0 << ',' << s.wallSeconds << ','
            << s.resident << ',' << s.heap << '\n';
    }
    const int64_t residentSpread = fp::SoakRun::Spread(r, warmup, false);
    const int64_t heapSpread = fp::SoakRun::Spread(r, warmup, true);
    std::printf("soak: %llu frames (%.2f game hours) in %.1f s wall, %.0f frames/s, %.4f ms per frame\n",
                static_cast<unsigned long long>(r.frames), static_cast<double>(r.frames) / 216000.0,
                r.wallSeconds, static_cast<double>(r.frames) / r.wallSeconds,
                r.wallSeconds * 1000.0 / static_cast<double>(r.frames));
    std::printf(
        "soak: adopts %llu, feeds %llu, shots %llu, eaten %llu, caged %llu, coin reports %llu, insect "
        "reports %llu, other panels %llu; level reached %d\n",
        static_cast<unsigned long long>(r.counts.adopts), static_cast<unsigned long long>(r.counts.feeds),
        static_cast<unsigned long long>(r.counts.shots), static_cast<unsigned long long>(r.counts.eaten),
        static_cast<unsigned long long>(r.counts.caged),
        static_cast<unsigned long long>(r.counts.coinReports),
        static_cast<unsigned long long>(r.counts.insectReports),
        static_cast<unsigned long long>(r.counts.otherPanels), r.reachedLevel);
    const auto& first = r.samples.front();
    const auto& last = r.samples.back();
    std::printf(
        "soak: resident %.2f MiB at the start, %.2f MiB at the end, spread after the warm-up %.3f MiB\n",
        static_cast<double>(first.resident) / 1048576.0, static_cast<double>(last.resident) / 1048576.0,
        static_cast<double>(residentSpread) / 1048576.0);
    std::printf("soak: heap %.2f MiB at the start, %.2f MiB at the end, spread after the warm-up %.3f MiB\n",
                static_cast<double>(first.heap) / 1048576.0, static_cast<double>(last.heap) / 1048576.0,
                static_cast<double>(heapSpread) / 1048576.0);
    const double syncSeconds = TimeSyncs(o.storage / "sync-probe", syncs);
    std::printf(
        "soak: the day's %lld flushes alone: %.1f s wall, %.0f frames/s; the day takes %.2fx the time of its "
        "flushes\n",
        static_cast<long long>(syncs), syncSeconds, static_cast<double>(r.frames) / syncSeconds,
        r.wallSeconds / syncSeconds);
    std::printf("soak: %llu error line(s)\n", static_cast<unsigned long long>(r.errorLines));
    for (const auto& e : r.firstErrors) std::printf("soak: error: %s\n", e.c_str());
    std::printf("soak: samples in %s\n", csv.string().c_str());
    const bool flat = residentSpread <= 1048576;
    return r.errorLines == 0 && flat ? 0 : 1;
}
