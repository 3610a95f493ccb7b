// Prepared statements kept per connection, keyed by their SQL text, so that
// a query or save made again (a level looked up on every feeding, the pet
// saved) runs the statement compiled the first time instead of compiling it
// afresh. Only the compiled statement is kept: every run reads and writes
// the file as before, nothing read is remembered.
//
//   StatementCache cache(db);                 // db's statements kept from now on
//   {
//       StatementCache::Lease s = StatementCache::Prepare(db, "select ... where id = ?");
//       s->bind(1, 5);
//       while (s->executeStep()) ...
//   }                                         // reset: no read left open
//
// A connection without a cache gets a fresh statement on every Prepare, as
// before. A statement already leased (the same SQL run inside a run of it)
// is not shared: the inner one gets a fresh statement. A lease resets its
// statement when it ends, so that no read transaction stays open and the
// next run starts afresh; bindings are left to the next user, who binds
// every parameter. A table that changes shape (columns added) while a
// statement over it is kept: RecordMapper::CreateTable clears the cache of
// its connection; a change made by another program is noticed by the run
// that meets it (SQLite compiles the statement again there, and that run
// still sees the columns of before), and the statement is then dropped.
//
// The cache must end before its connection closes (a connection with
// statements left cannot close): declare it after the connection it
// serves. Main thread only, like the connections.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

struct sqlite3_stmt;

namespace fp {

class StatementCache {
public:
    // Keeps the statements of db from now on, until the cache ends.
    explicit StatementCache(SQLite::Database& db);
    ~StatementCache();
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // One statement, leased for a scope.
    class Lease {
    public:
        Lease(Lease&& other) noexcept;
        Lease& operator=(Lease&&) = delete;
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease();

        SQLite::Statement& operator*() const { return *statement_; }
        SQLite::Statement* operator->() const { return statement_; }

    private:
        friend class StatementCache;
        Lease(StatementCache* cache, const std::string* sql, std::unique_ptr<SQLite::Statement> owned);
        StatementCache* cache_;   // the cache holding the statement, or null for a fresh one
        const std::string* sql_;  // its key there
        SQLite::Statement* statement_;
        std::unique_ptr<SQLite::Statement> owned_;  // a fresh statement, finalised with the lease
    };

    // The statement for sql on db, ready to bind and run: the kept one when
    // db has a cache and that one is free, otherwise a fresh one (kept for
    // next time when db has a cache and none is kept yet). Throws
    // SQLite::Exception for SQL that does not compile.
    static Lease Prepare(SQLite::Database& db, const std::string& sql);

    // Drops every kept statement not in use (the tables changed shape).
    void Clear();
    // Statements kept (for tests and benchmarks).
    size_t Size() const { return kept_.size(); }
    // The cache of db, or null.
    static StatementCache* Of(const SQLite::Database& db);

private:
    struct Kept {
        std::unique_ptr<SQLite::Statement> statement;
        sqlite3_stmt* compiled = nullptr;  // the statement's own, for its present column count
        bool busy = false;
    };
    SQLite::Database* db_;
    std::unordered_map<std::string, Kept> kept_;
};

}  // namespace fp
