// What the data store costs: a pet save (with the journal and sync settings
// compared), a caught insect put into the cage, and the manager's
// construction on a first and on a later start.
//
// The files live under FROGPET_BENCH_DIR, else the build's scratch folder:
// keep them on the device's real storage (not a RAM disk), or flushes cost
// nothing and the figures mean nothing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <SQLiteCpp/Database.h>

#include "data/DatabaseManager.hpp"
#include "data/DateTimeUtilities.hpp"
#include "data/ItemModel.hpp"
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

// An empty storage folder of the given name, made the game's storage folder.
fs::path FreshStorage(const std::string& name) {
    const char* env = std::getenv("FROGPET_BENCH_DIR");
    const fs::path folder = fs::path(env && *env ? env : FROGPET_BENCH_SCRATCH) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    Paths::SetStorageFolder(folder);
    return folder;
}

OwnedPetModel NewPet() {
    OwnedPetModel pet{.sn = "bench-user", .level = 6, .mood = 3, .status = 1};
    pet.feedDatetime = pet.moodDatetime = DateTimeUtilities::Now();
    return pet;
}

// The game's save of the pet record, as every feeding makes it.
void BM_PetSave(benchmark::State& state) {
    FreshStorage("pet-save");
    DatabaseManager::ResetForTests();
    DatabaseManager& manager = DatabaseManager::Instance();
    OwnedPetModel pet = NewPet();
    manager.InsertModel(pet, true);
    for (auto _ : state) {
        ++pet.exp;
        pet.feedDatetime = DateTimeUtilities::Now();
        benchmark::DoNotOptimize(manager.InsertModel(pet, true));
    }
    DatabaseManager::ResetForTests();
}
BENCHMARK(BM_PetSave)->Unit(benchmark::kMicrosecond);

// The same save under other journal / sync settings, for comparison:
// arg 0 journal (0 delete, 1 truncate, 2 wal), arg 1 synchronous (0 off,
// 1 normal, 2 full).
void BM_PetSaveSettings(benchmark::State& state) {
    static const char* const kJournal[] = {"delete", "truncate", "wal"};
    static const char* const kSync[] = {"off", "normal", "full"};
    const char* journal = kJournal[state.range(0)];
    const char* sync = kSync[state.range(1)];
    state.SetLabel(std::string(journal) + "/" + sync);
    const fs::path folder = FreshStorage(std::string("settings-") + journal + "-" + sync);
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

// One caught insect into the cage (mostly a top-up, now and then a new row);
// the cage is emptied, untimed, whenever it is full.
void BM_AddItemToCage(benchmark::State& state) {
    FreshStorage("cage");
    DatabaseManager::ResetForTests();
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
    DatabaseManager::ResetForTests();
    DatabaseManager::SetSerialSource(nullptr);
}
BENCHMARK(BM_AddItemToCage)->Unit(benchmark::kMicrosecond);

// First start: no files yet; the game data is copied out of the package and
// the player file created.
void BM_ConstructFirstStart(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        DatabaseManager::ResetForTests();
        FreshStorage("first-start");
        state.ResumeTiming();
        benchmark::DoNotOptimize(&DatabaseManager::Instance());
    }
    DatabaseManager::ResetForTests();
}
BENCHMARK(BM_ConstructFirstStart)->Unit(benchmark::kMicrosecond);

// A later start: both files in place, the version probed and kept.
void BM_ConstructLaterStart(benchmark::State& state) {
    FreshStorage("later-start");
    DatabaseManager::ResetForTests();
    DatabaseManager::Instance();
    for (auto _ : state) {
        state.PauseTiming();
        DatabaseManager::ResetForTests();
        state.ResumeTiming();
        benchmark::DoNotOptimize(&DatabaseManager::Instance());
    }
    DatabaseManager::ResetForTests();
}
BENCHMARK(BM_ConstructLaterStart)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fp

int main(int argc, char** argv) {
    fp::Log::SetConsoleLevel("off");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
