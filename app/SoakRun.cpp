/*
 * Lets an AutoPlayer play one game for a given number of frames and records how memory use and
 * error lines develop. Run attaches an ErrorCounter to the log, starts a GameRun with a fixed
 * clock and the caller's seed, and takes a memory sample at the start and at intervals. Spread
 * reduces such samples to the distance between the lowest and the highest.
 */
#include "app/SoakRun.hpp"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <mutex>

#include <spdlog/sinks/base_sink.h>

#include "app/GameRun.hpp"
#include "engine/platform/Log.hpp"
#include "game/GameManager.hpp"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own count of live heap bytes (g++ ships the
// function, not its header).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace fp {

namespace {

// Counts error lines and keeps the first few; holds nothing else, so that a
// day of log lines costs no memory.
struct ErrorCounter : spdlog::sinks::base_sink<std::mutex> {
    uint64_t errors = 0;
    std::vector<std::string> first;
    void sink_it_(const spdlog::details::log_msg& msg) override {
        if (msg.level < spdlog::level::err) return;
        ++errors;
        // The text is copied because the message only refers to it for the length of this call.
        if (first.size() < 10) first.emplace_back(msg.payload.data(), msg.payload.size());
    }
    void flush_() override {}
};

}  // namespace

int64_t SoakRun::ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    int64_t size = 0;
    int64_t resident = 0;
    statm >> size >> resident;
    // statm counts in pages: 2500 pages of 4096 bytes are 10,240,000 bytes. If it cannot be read,
    // the result is 0.
    return resident * static_cast<int64_t>(::sysconf(_SC_PAGESIZE));
}

int64_t SoakRun::HeapBytes() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
#else
    // Chunks in the arena and the large ones malloc maps on their own.
    const struct mallinfo2 info = mallinfo2();
    return static_cast<int64_t>(info.uordblks + info.hblkhd);
#endif
}

int64_t SoakRun::Spread(const Result& result, uint64_t fromFrame, bool heap) {
    int64_t low = 0;
    int64_t high = 0;
    bool any = false;
    for (const Sample& s : result.samples) {
        if (s.frame < fromFrame) continue;
        const int64_t v = heap ? s.heap : s.resident;
        // The first sample taken sets both ends; starting from 0 would pin the low end there.
        // Samples of 50, 80 and 65 give 30, and none at all gives 0.
        low = any ? std::min(low, v) : v;
        high = any ? std::max(high, v) : v;
        any = true;
    }
    return high - low;
}

SoakRun::Result SoakRun::Run(const Options& options) {
    Result result;
    auto counter = std::make_shared<ErrorCounter>();
    Log::AddSink(counter);
    {
        // The inner block destroys the game before the counter is detached, so errors logged
        // during shutdown are counted too.
        GameRun::Options o;
        o.storage = options.storage;
        o.serial = "soak";
        o.seed = options.seed;
        o.clockStart = std::chrono::system_clock::from_time_t(1740819600);  // 2025-03-01 09:00:00 UTC
        GameRun run(o);
        result.started = run.Start() && AutoPlayer::EnsureHomePanel(run);
        if (result.started) {
            AutoPlayer player(run);
            const auto start = std::chrono::steady_clock::now();
            auto sample = [&] {
                const double wall =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                result.samples.push_back({player.FramesRun(), wall, ResidentBytes(), HeapBytes()});
                if (options.onSample) options.onSample(player.FramesRun(), ResidentBytes(), HeapBytes());
            };
            sample();
            uint64_t nextSample = options.sampleEvery;
            while (player.FramesRun() < options.frames && !run.CloseRequested()) {
                player.Act();
                // An Act need not end exactly on a sampling frame: with a sample every 1000
                // frames, one ending at 1040 is sampled there and the next is due at 2000.
                if (player.FramesRun() >= nextSample) {
                    sample();
                    nextSample += options.sampleEvery;
                }
            }
            result.frames = player.FramesRun();
            result.wallSeconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            result.counts = player.GetCounts();
            // The level has to be read while the game is still running, before Stop.
            if (const GameManager* gm = GameManager::Instance(); gm && gm->ownedPetModel) {
                result.reachedLevel = gm->ownedPetModel->level;
            }
        }
        run.Stop();
    }
    Log::RemoveSink(counter);
    result.errorLines = counter->errors;
    result.firstErrors = counter->first;
    return result;
}

}  // namespace fp
