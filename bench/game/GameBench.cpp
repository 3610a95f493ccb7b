// What a feeding and the data store's cold start cost the frame they fall
// in, headless (no window, no sound device):
//  - BM_BareSync: one 4 KiB write and fdatasync on the storage folder's
//    disk, the floor under every durable save;
//  - BM_FeedingRoundTrip: GameManager.AddExpAndMood, from the gain to the
//    pet record saved (WAL, synchronous FULL) and "LevelUp" sent, feedings
//    back to back; its floor is BM_MinimalUpdate (MinimalUpdate.cpp), one
//    SQLite UPDATE on a file set up as the player file is;
//  - BM_FeedingBesideUpdate: a feeding and a minimal update in turn, the
//    counter x_update their ratio under the same load;
//  - BM_FeedingBesideSync: the same, with the counter x_sync, its time over
//    a bare sync (sync_us) made after each feeding on the same disk;
//  - BM_ColdStartFirst / BM_ColdStartLater: from no data store to the pet
//    record loaded (DatabaseManager construction and the first query): on a
//    first start the game data is installed from the package and the player
//    tables created; on a later start both files are in place. Only that
//    span is timed (manual time), not the clearing of the folder.
// Every figure is also given as a share of one 60 Hz frame (frame_%,
// 16.67 ms = 100).
//
// The files live under FROGPET_BENCH_DIR, else the build's scratch folder:
// keep them on the device's real storage (not a RAM disk), or flushes cost
// nothing and the figures mean nothing.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchSupport.hpp"
#include "bench/game/MinimalUpdate.hpp"
#include "data/DatabaseManager.hpp"
#include "data/DateTimeUtilities.hpp"
#include "data/OwnedPetModel.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Paths.hpp"
#include "game/GameManager.hpp"
#include "host/Mediator.hpp"

#ifndef FROGPET_BENCH_SCRATCH
#define FROGPET_BENCH_SCRATCH "bench-scratch"
#endif

namespace fp {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kFrameSeconds = 1.0 / 60;

// Seconds per iteration, measured by the benchmark itself beside the
// library's own timing, for the derived counters.
double SecondsPerIteration(const benchmark::State& state, Clock::duration total) {
    return std::chrono::duration<double>(total).count() / static_cast<double>(state.iterations());
}

void SetFrameShare(benchmark::State& state, double seconds) {
    state.counters["frame_%"] = 100.0 * seconds / kFrameSeconds;
}

// A 4 KiB page written in place and flushed, as a journal append is.
class SyncFile {
public:
    explicit SyncFile(const fs::path& path) : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644)) {
        if (fd_ < 0) throw std::runtime_error("cannot open " + path.string());
    }
    ~SyncFile() { ::close(fd_); }
    SyncFile(const SyncFile&) = delete;
    SyncFile& operator=(const SyncFile&) = delete;

    void WriteAndSync() {
        ++page_[0];
        if (::pwrite(fd_, page_.data(), page_.size(), 0) != static_cast<ssize_t>(page_.size()) ||
            ::fdatasync(fd_) != 0) {
            throw std::runtime_error("write or sync failed");
        }
    }

private:
    int fd_;
    std::vector<char> page_ = std::vector<char>(4096, 'p');
};

void BM_BareSync(benchmark::State& state) {
    const fs::path folder = FreshStorage(FROGPET_BENCH_SCRATCH, "bare-sync");
    SyncFile file(folder / "sync-probe");
    file.WriteAndSync();
    const auto start = Clock::now();
    for (auto _ : state) file.WriteAndSync();
    SetFrameShare(state, SecondsPerIteration(state, Clock::now() - start));
}
BENCHMARK(BM_BareSync)->Unit(benchmark::kMicrosecond);

// The scene the game manager needs: the bus and the manager itself, with
// the serial set and a saved pet of the given level as its current record.
struct Game {
    World world;
    GameManager* gm = nullptr;

    explicit Game(int level) {
        world.CreateObject("Mediator").AddComponent<Mediator>();
        gm = &world.CreateObject("GameManager").AddComponent<GameManager>();
        gm->sn = "bench-user";
        OwnedPetModel pet{.sn = "bench-user", .level = level, .mood = 1, .status = 1};
        pet.feedDatetime = pet.moodDatetime = DateTimeUtilities::Now();
        DatabaseManager::Instance().InsertModel(pet, true);
        gm->RefreshData();
    }
};

// One feeding from the cage: experience and a mood gain, the level-ups it
// brings, the save and the messages. The pet starts at level 5 and is put
// back there before it reaches the last level, so every feeding does the
// same kind of work.
int Feed(Game& game) {
    const int level = game.gm->AddExpAndMood(3, 1);
    if (level >= 20) {
        game.gm->ownedPetModel->level = 5;
        game.gm->ownedPetModel->exp = 0;
    }
    return level;
}

// Feedings back to back, as BM_MinimalUpdate makes its updates: the ratio
// of the two is the feeding's cost over the floor of a durable change.
void BM_FeedingRoundTrip(benchmark::State& state) {
    FreshStorage(FROGPET_BENCH_SCRATCH, "feeding");
    DatabaseManager::Close();
    {
        Game game(5);
        const auto start = Clock::now();
        for (auto _ : state) benchmark::DoNotOptimize(Feed(game));
        SetFrameShare(state, SecondsPerIteration(state, Clock::now() - start));
    }
    DatabaseManager::Close();
}
BENCHMARK(BM_FeedingRoundTrip)->Unit(benchmark::kMicrosecond);

// Each feeding followed by one minimal update on the same disk, timed
// apart, so that both meet the same load on a disk whose flush time drifts;
// x_update is the mean feeding over the mean update. The benchmark's time
// is the feeding's.
void BM_FeedingBesideUpdate(benchmark::State& state) {
    const fs::path folder = FreshStorage(FROGPET_BENCH_SCRATCH, "feeding-beside-update");
    DatabaseManager::Close();
    {
        Game game(5);
        MinimalUpdate update(folder / "minimal.sqlite");
        Clock::duration feeding{}, updating{};
        for (auto _ : state) {
            const auto start = Clock::now();
            Feed(game);
            const auto fed = Clock::now();
            update.Run();
            const auto updated = Clock::now();
            feeding += fed - start;
            updating += updated - fed;
            state.SetIterationTime(std::chrono::duration<double>(fed - start).count());
        }
        state.counters["update_us"] = SecondsPerIteration(state, updating) * 1e6;
        state.counters["x_update"] =
            std::chrono::duration<double>(feeding).count() / std::chrono::duration<double>(updating).count();
    }
    DatabaseManager::Close();
}
BENCHMARK(BM_FeedingBesideUpdate)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same, each feeding followed by one bare sync on the same disk, timed
// apart, so that the two meet the same load; only the feeding counts as the
// benchmark's time. x_sync is the feeding over the sync.
void BM_FeedingBesideSync(benchmark::State& state) {
    const fs::path folder = FreshStorage(FROGPET_BENCH_SCRATCH, "feeding-beside-sync");
    DatabaseManager::Close();
    {
        Game game(5);
        SyncFile probe(folder / "sync-probe");
        probe.WriteAndSync();
        Clock::duration feeding{}, sync{};
        for (auto _ : state) {
            const auto start = Clock::now();
            Feed(game);
            const auto fed = Clock::now();
            probe.WriteAndSync();
            const auto synced = Clock::now();
            feeding += fed - start;
            sync += synced - fed;
            state.SetIterationTime(std::chrono::duration<double>(fed - start).count());
        }
        const double seconds = SecondsPerIteration(state, feeding);
        const double syncSeconds = SecondsPerIteration(state, sync);
        state.counters["sync_us"] = syncSeconds * 1e6;
        state.counters["x_sync"] = seconds / syncSeconds;
        SetFrameShare(state, seconds);
    }
    DatabaseManager::Close();
}
BENCHMARK(BM_FeedingBesideSync)->UseManualTime()->Unit(benchmark::kMicrosecond);

// From no data store to the pet record loaded: the first Instance call,
// then the game manager's first query.
void ColdStart(benchmark::State& state, bool firstStart) {
    FreshStorage(FROGPET_BENCH_SCRATCH, firstStart ? "cold-first" : "cold-later");
    DatabaseManager::Close();
    World world;
    GameManager& gm = world.CreateObject("GameManager").AddComponent<GameManager>();
    gm.sn = "bench-user";
    if (!firstStart) {
        OwnedPetModel pet{.sn = "bench-user", .level = 5, .mood = 3, .status = 1};
        pet.feedDatetime = pet.moodDatetime = DateTimeUtilities::Now();
        DatabaseManager::Instance().InsertModel(pet, true);
    }
    Clock::duration timed{};
    for (auto _ : state) {
        DatabaseManager::Close();
        if (firstStart) FreshStorage(FROGPET_BENCH_SCRATCH, "cold-first");
        const auto start = Clock::now();
        gm.RefreshData();
        const auto loaded = Clock::now();
        timed += loaded - start;
        state.SetIterationTime(std::chrono::duration<double>(loaded - start).count());
        benchmark::DoNotOptimize(gm.ownedPetModel);
    }
    SetFrameShare(state, SecondsPerIteration(state, timed));
    DatabaseManager::Close();
}

void BM_ColdStartFirst(benchmark::State& state) {
    ColdStart(state, true);
}
BENCHMARK(BM_ColdStartFirst)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ColdStartLater(benchmark::State& state) {
    ColdStart(state, false);
}
BENCHMARK(BM_ColdStartLater)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fp
