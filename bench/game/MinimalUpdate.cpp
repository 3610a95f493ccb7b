// The floor under a feeding: the least a program can do to make one small
// change durable in SQLite, as the game's player file is set up (WAL,
// synchronous FULL, the game's checkpoint and journal size settings): one
// UPDATE of one integer in a one-row table, through a statement prepared
// once, on the plain C interface. A feeding (BM_FeedingRoundTrip) is timed
// against it in the same run; `bench/ratios` prints the ratio.
#include "bench/game/MinimalUpdate.hpp"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "bench/BenchSupport.hpp"
#include "data/DatabaseManager.hpp"

#ifndef FROGPET_BENCH_SCRATCH
#define FROGPET_BENCH_SCRATCH "bench-scratch"
#endif

namespace fp {

namespace {

void Exec(sqlite3* db, const std::string& sql) {
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        throw std::runtime_error(sql + ": " + sqlite3_errmsg(db));
    }
}

}  // namespace

MinimalUpdate::MinimalUpdate(const std::filesystem::path& file) {
    if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK)
        throw std::runtime_error("cannot open " + file.string());
    Exec(db_, "pragma journal_mode=wal");
    Exec(db_, "pragma synchronous=full");
    Exec(db_, "pragma wal_autocheckpoint=" + std::to_string(DatabaseManager::kWalCheckpointPages));
    Exec(db_, "pragma journal_size_limit=" + std::to_string(DatabaseManager::kWalSizeLimitBytes));
    Exec(db_, "create table if not exists t(id integer primary key, n integer)");
    Exec(db_, "insert or replace into t values (1, 0)");
    sqlite3_prepare_v2(db_, "update t set n = ? where id = 1", -1, &update_, nullptr);
}

MinimalUpdate::~MinimalUpdate() {
    sqlite3_finalize(update_);
    sqlite3_close(db_);
}

void MinimalUpdate::Run() {
    sqlite3_bind_int(update_, 1, ++n_);
    if (sqlite3_step(update_) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
    sqlite3_reset(update_);
}

namespace {

void BM_MinimalUpdate(benchmark::State& state) {
    const std::filesystem::path folder = FreshStorage(FROGPET_BENCH_SCRATCH, "minimal-update");
    MinimalUpdate update(folder / "data.sqlite");
    for (auto _ : state) update.Run();
}
BENCHMARK(BM_MinimalUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fp
