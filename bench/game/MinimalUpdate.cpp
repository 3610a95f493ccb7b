// The floor under a feeding: the least a program can do to make one small
// change durable in SQLite, as the game's player file is set up (WAL,
// synchronous FULL, the game's checkpoint and journal size settings): one
// UPDATE of one integer in a one-row table, through a statement prepared
// once, on the plain C interface. A feeding (BM_FeedingRoundTrip) is timed
// against it in the same run; `bench/ratios` prints the ratio.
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

void BM_MinimalUpdate(benchmark::State& state) {
    const std::filesystem::path folder = FreshStorage(FROGPET_BENCH_SCRATCH, "minimal-update");
    sqlite3* db = nullptr;
    if (sqlite3_open((folder / "data.sqlite").c_str(), &db) != SQLITE_OK) throw std::runtime_error("open");
    Exec(db, "pragma journal_mode=wal");
    Exec(db, "pragma synchronous=full");
    Exec(db, "pragma wal_autocheckpoint=" + std::to_string(DatabaseManager::kWalCheckpointPages));
    Exec(db, "pragma journal_size_limit=" + std::to_string(DatabaseManager::kWalSizeLimitBytes));
    Exec(db, "create table t(id integer primary key, n integer)");
    Exec(db, "insert into t values (1, 0)");
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(db, "update t set n = ? where id = 1", -1, &update, nullptr);
    int n = 0;
    for (auto _ : state) {
        sqlite3_bind_int(update, 1, ++n);
        if (sqlite3_step(update) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
        sqlite3_reset(update);
    }
    sqlite3_finalize(update);
    sqlite3_close(db);
}
BENCHMARK(BM_MinimalUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fp
