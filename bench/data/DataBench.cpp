// What the data store costs: a pet save (with the journal and sync settings
// compared), a pet save timed beside a bare write and fsync of a small file
// on the same disk (the counter save/sync is their ratio: 1 is one flush),
// a caught insect put into the cage, and the manager's construction on a
// first and on a later start.
//
// The disk's flush time swings with other load on it: compare save/sync
// figures of one run (--benchmark_enable_random_interleaving and a few
// repetitions), not times across runs.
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
#include <memory>
#include <stdexcept>
#include <string>

#include <SQLiteCpp/Database.h>

#include "bench/BenchSupport.hpp"
#include "data/DatabaseManager.hpp"
#include "data/DateTimeUtilities.hpp"
#include "data/ItemModel.hpp"
#include "data/LevelModel.hpp"
#include "data/OwnedItemModel.hpp"
#include "data/OwnedPetModel.hpp"
#include "data/Query.hpp"
#include "data/RecordMapper.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Paths.hpp"

#ifndef FROGPET_BENCH_SCRATCH
#define FROGPET_BENCH_SCRATCH "bench-scratch"
#endif

namespace fp {
namespace {

namespace fs = std::filesystem;

OwnedPetModel NewPet() {
    OwnedPetModel pet{.sn = "bench-user", .level = 6, .mood = 3, .status = 1};
    pet.feedDatetime = pet.moodDatetime = DateTimeUtilities::Now();
    return pet;
}

// The game's save of the pet record, as every feeding makes it.
void BM_PetSave(benchmark::State& state) {
    FreshStorage(FROGPET_BENCH_SCRATCH, "pet-save");
    DatabaseManager::Close();
    DatabaseManager& manager = DatabaseManager::Instance();
    OwnedPetModel pet = NewPet();
    manager.InsertModel(pet, true);
    for (auto _ : state) {
        ++pet.exp;
        pet.feedDatetime = DateTimeUtilities::Now();
        benchmark::DoNotOptimize(manager.InsertModel(pet, true));
    }
    DatabaseManager::Close();
}
BENCHMARK(BM_PetSave)->Unit(benchmark::kMicrosecond);

// A level row read from the game data, as every feeding reads it: the
// statement kept, the row read from the file each time.
void BM_LevelLookup(benchmark::State& state) {
    FreshStorage(FROGPET_BENCH_SCRATCH, "level-lookup");
    DatabaseManager::Close();
    DatabaseManager& manager = DatabaseManager::Instance();
    int level = 0;
    for (auto _ : state) {
        level = level % 20 + 1;
        benchmark::DoNotOptimize(Query<LevelModel>(manager.ExcelConnection()).Where("id", level).First());
    }
    DatabaseManager::Close();
}
BENCHMARK(BM_LevelLookup)->Unit(benchmark::kMicrosecond);

// The same save under other journal / sync settings, for comparison:
// arg 0 journal (0 delete, 1 truncate, 2 wal), arg 1 synchronous (0 off,
// 1 normal, 2 full).
void BM_PetSaveSettings(benchmark::State& state) {
    static const char* const kJournal[] = {"delete", "truncate", "wal"};
    static const char* const kSync[] = {"off", "normal", "full"};
    const char* journal = kJournal[state.range(0)];
    const char* sync = kSync[state.range(1)];
    state.SetLabel(std::string(journal) + "/" + sync);
    const fs::path folder =
        FreshStorage(FROGPET_BENCH_SCRATCH, std::string("settings-") + journal + "-" + sync);
    SQLite::Database db((folder / "data.sqlite").string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec(std::string("pragma journal_mode=") + journal);
    db.exec(std::string("pragma synchronous=") + sync);
    RecordMapper::CreateTable<OwnedPetModel>(db);
    OwnedPetModel pet = NewPet();
    RecordMapper::InsertOrReplace(db, pet);
    for (auto _ : state) {
        ++pet.exp;
        benchmark::DoNotOptimize(RecordMapper::InsertOrReplace(db, pet));
    }
}
BENCHMARK(BM_PetSaveSettings)->ArgsProduct({{0, 1, 2}, {1, 2}})->Args({2, 0})->Unit(benchmark::kMicrosecond);

// A bare write of a small file in place and its fsync: the least one
// durable save can cost on this disk. Opened once, like the player file.
class BareSync {
public:
    explicit BareSync(const fs::path& path) : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        if (fd_ < 0) throw std::runtime_error("cannot open " + path.string());
        Write();
    }
    ~BareSync() { ::close(fd_); }
    BareSync(const BareSync&) = delete;
    BareSync& operator=(const BareSync&) = delete;
    void Write() {
        ++count_;
        const std::string bytes =
            "a pet record of about this size, saved " + std::to_string(count_) + " times";
        if (::pwrite(fd_, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()) ||
            ::fsync(fd_) != 0) {
            throw std::runtime_error("bare write failed");
        }
    }

private:
    int fd_;
    long count_ = 0;
};

// Times a bare sync and a save one after the other in every iteration, so
// that both meet the same disk; reports both means and their ratio. The
// iteration time is the save's. `between` runs untimed before each pair.
template <class Between, class Save>
void SaveBesideSync(benchmark::State& state, const fs::path& folder, Between&& between, Save&& save) {
    using Clock = std::chrono::steady_clock;
    BareSync bare(folder / "bare.bin");
    double bareSeconds = 0;
    double saveSeconds = 0;
    for (auto _ : state) {
        between();
        const auto t0 = Clock::now();
        bare.Write();
        const auto t1 = Clock::now();
        save();
        const auto t2 = Clock::now();
        const double s = std::chrono::duration<double>(t2 - t1).count();
        bareSeconds += std::chrono::duration<double>(t1 - t0).count();
        saveSeconds += s;
        state.SetIterationTime(s);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["sync_us"] = bareSeconds / n * 1e6;
    state.counters["save_us"] = saveSeconds / n * 1e6;
    state.counters["save/sync"] = bareSeconds > 0 ? saveSeconds / bareSeconds : 0;
}

// The pet save through the manager, as the game makes it, beside the bare
// sync. Arg: saves per run of the game (the manager is closed, as at exit,
// and opened again after that many; 0 never closes it).
void BM_PetSaveBesideSync(benchmark::State& state) {
    const int64_t savesPerRun = state.range(0);
    const fs::path folder =
        FreshStorage(FROGPET_BENCH_SCRATCH, "beside-sync-manager-" + std::to_string(savesPerRun));
    DatabaseManager::Close();
    OwnedPetModel pet = NewPet();
    DatabaseManager::Instance().InsertModel(pet, true);
    int64_t saves = 0;
    SaveBesideSync(
        state, folder,
        [&] {
            if (savesPerRun > 0 && saves > 0 && saves % savesPerRun == 0) {
                DatabaseManager::Close();
                DatabaseManager::Instance();
            }
        },
        [&] {
            ++pet.exp;
            pet.feedDatetime = DateTimeUtilities::Now();
            benchmark::DoNotOptimize(DatabaseManager::Instance().InsertModel(pet, true));
            ++saves;
        });
    DatabaseManager::Close();
}
BENCHMARK(BM_PetSaveBesideSync)->Arg(0)->Arg(40)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same beside other WAL settings on a plain connection (synchronous FULL
// throughout): arg 0 the page size in bytes, arg 1 wal_autocheckpoint in
// pages (SQLite's default is 1000), arg 2 journal_size_limit in KiB (-1
// none), arg 3 saves per run of the game (the connection is closed, which
// removes the WAL, and opened again after that many; 0 never).
void BM_PetSaveBesideSyncSettings(benchmark::State& state) {
    const int64_t pageSize = state.range(0);
    const int64_t autocheckpoint = state.range(1);
    const int64_t limitKiB = state.range(2);
    const int64_t savesPerRun = state.range(3);
    const std::string name = std::to_string(pageSize) + "-" + std::to_string(autocheckpoint) + "-" +
                             std::to_string(limitKiB) + "-" + std::to_string(savesPerRun);
    state.SetLabel("page " + std::to_string(pageSize) + ", checkpoint " + std::to_string(autocheckpoint) +
                   ", limit " + std::to_string(limitKiB) + ", run " + std::to_string(savesPerRun));
    const fs::path folder = FreshStorage(FROGPET_BENCH_SCRATCH, "beside-sync-" + name);
    const std::string path = (folder / "data.sqlite").string();
    auto open = [&] {
        auto db = std::make_unique<SQLite::Database>(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db->exec("pragma page_size=" + std::to_string(pageSize));  // takes effect in a new file only
        db->exec("pragma journal_mode=wal");
        db->exec("pragma synchronous=full");
        db->exec("pragma wal_autocheckpoint=" + std::to_string(autocheckpoint));
        db->exec("pragma journal_size_limit=" + std::to_string(limitKiB < 0 ? -1 : limitKiB * 1024));
        RecordMapper::CreateTable<OwnedPetModel>(*db);
        return db;
    };
    std::unique_ptr<SQLite::Database> db = open();
    OwnedPetModel pet = NewPet();
    RecordMapper::InsertOrReplace(*db, pet);
    int64_t saves = 0;
    SaveBesideSync(
        state, folder,
        [&] {
            if (savesPerRun > 0 && saves > 0 && saves % savesPerRun == 0) {
                db.reset();
                db = open();
            }
        },
        [&] {
            ++pet.exp;
            pet.feedDatetime = DateTimeUtilities::Now();
            benchmark::DoNotOptimize(RecordMapper::InsertOrReplace(*db, pet));
            ++saves;
        });
}
BENCHMARK(BM_PetSaveBesideSyncSettings)
    ->ArgsProduct({{4096}, {1000, 100, 32, 16}, {-1}, {0, 40}})  // 1000, -1: the settings before
    ->Args({4096, 1000, 1024, 0})
    ->Args({4096, 16, 1024, 0})
    ->Args({1024, 1000, -1, 0})
    ->Args({1024, 1000, -1, 40})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// One caught insect into the cage (mostly a top-up, now and then a new row);
// the cage is emptied, untimed, whenever it is full.
void BM_AddItemToCage(benchmark::State& state) {
    FreshStorage(FROGPET_BENCH_SCRATCH, "cage");
    DatabaseManager::Close();
    DatabaseManager::SetSerialSource([] { return std::optional<std::string>("bench-user"); });
    DatabaseManager& manager = DatabaseManager::Instance();
    const ItemModel item{.id = 1, .name = "蚊子", .icon = "mosquito", .stack_num = 10};
    for (auto _ : state) {
        if (manager.AddItemToCage(item, 1) == 0) {
            state.PauseTiming();
            Query<OwnedItemModel>(manager.DataConnection()).Delete();
            state.ResumeTiming();
        }
    }
    DatabaseManager::Close();
    DatabaseManager::SetSerialSource(nullptr);
}
BENCHMARK(BM_AddItemToCage)->Unit(benchmark::kMicrosecond);

// First start: no files yet; the game data is copied out of the package and
// the player file created.
void BM_ConstructFirstStart(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        DatabaseManager::Close();
        FreshStorage(FROGPET_BENCH_SCRATCH, "first-start");
        state.ResumeTiming();
        benchmark::DoNotOptimize(&DatabaseManager::Instance());
    }
    DatabaseManager::Close();
}
BENCHMARK(BM_ConstructFirstStart)->Unit(benchmark::kMicrosecond);

// A later start: both files in place, the version probed and kept.
void BM_ConstructLaterStart(benchmark::State& state) {
    FreshStorage(FROGPET_BENCH_SCRATCH, "later-start");
    DatabaseManager::Close();
    DatabaseManager::Instance();
    for (auto _ : state) {
        state.PauseTiming();
        DatabaseManager::Close();
        state.ResumeTiming();
        benchmark::DoNotOptimize(&DatabaseManager::Instance());
    }
    DatabaseManager::Close();
}
BENCHMARK(BM_ConstructLaterStart)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fp
