#include "data/StatementCache.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace fp {

namespace {

// The caches alive: a process holds two connections, so a list is enough.
std::vector<StatementCache*>& Caches() {
    static std::vector<StatementCache*> caches;
    return caches;
}

// The SQLite statement just compiled for sql: the newest of the connection
// (SQLite puts each new one first), else found among them; null if none.
sqlite3_stmt* Compiled(SQLite::Database& db, const std::string& sql) {
    for (sqlite3_stmt* s = sqlite3_next_stmt(db.getHandle(), nullptr); s;
         s = sqlite3_next_stmt(db.getHandle(), s)) {
        if (sql == sqlite3_sql(s)) return s;
    }
    return nullptr;
}

}  // namespace

StatementCache::StatementCache(SQLite::Database& db) : db_(&db) {
    Caches().push_back(this);
}

StatementCache::~StatementCache() {
    auto& caches = Caches();
    caches.erase(std::remove(caches.begin(), caches.end(), this), caches.end());
}

StatementCache* StatementCache::Of(const SQLite::Database& db) {
    for (StatementCache* cache : Caches()) {
        if (cache->db_ == &db) return cache;
    }
    return nullptr;
}

void StatementCache::Clear() {
    for (auto it = kept_.begin(); it != kept_.end();) {
        it = it->second.busy ? std::next(it) : kept_.erase(it);
    }
}

StatementCache::Lease StatementCache::Prepare(SQLite::Database& db, const std::string& sql) {
    StatementCache* cache = Of(db);
    if (!cache) return Lease(nullptr, nullptr, std::make_unique<SQLite::Statement>(db, sql));
    auto it = cache->kept_.find(sql);
    if (it == cache->kept_.end()) {
        // Compiled before it is kept: SQL that does not compile keeps nothing.
        auto statement = std::make_unique<SQLite::Statement>(db, sql);
        it = cache->kept_.emplace(sql, Kept{std::move(statement), Compiled(db, sql), false}).first;
    } else if (it->second.busy) {
        return Lease(nullptr, nullptr, std::make_unique<SQLite::Statement>(db, sql));
    }
    it->second.busy = true;
    return Lease(cache, &it->first, nullptr);
}

StatementCache::Lease::Lease(StatementCache* cache, const std::string* sql,
                             std::unique_ptr<SQLite::Statement> owned)
    : cache_(cache),
      sql_(sql),
      statement_(owned ? owned.get() : cache->kept_.at(*sql).statement.get()),
      owned_(std::move(owned)) {}

StatementCache::Lease::Lease(Lease&& other) noexcept
    : cache_(std::exchange(other.cache_, nullptr)),
      sql_(std::exchange(other.sql_, nullptr)),
      statement_(std::exchange(other.statement_, nullptr)),
      owned_(std::move(other.owned_)) {}

StatementCache::Lease::~Lease() {
    if (!cache_) return;  // a fresh statement (or moved from): finalised with owned_
    // Ends the run: a read stays open until its statement is reset. The
    // failure a run ended with was the caller's already.
    statement_->tryReset();
    const auto it = cache_->kept_.find(*sql_);
    // SQLite compiled it again for a table of another shape, which the
    // wrapper's column count does not follow: made afresh next time.
    if (!it->second.compiled || sqlite3_column_count(it->second.compiled) != statement_->getColumnCount()) {
        cache_->kept_.erase(it);
    } else {
        it->second.busy = false;
    }
}

}  // namespace fp
