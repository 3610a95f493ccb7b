// One SQLite UPDATE of one integer, made durable: the floor under a
// feeding (see MinimalUpdate.cpp).
#pragma once

#include <filesystem>

struct sqlite3;
struct sqlite3_stmt;

namespace fp {

class MinimalUpdate {
public:
    // Opens (creating) the file as the game sets up its player file.
    explicit MinimalUpdate(const std::filesystem::path& file);
    ~MinimalUpdate();
    MinimalUpdate(const MinimalUpdate&) = delete;
    MinimalUpdate& operator=(const MinimalUpdate&) = delete;

    void Run();

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* update_ = nullptr;
    int n_ = 0;
};

}  // namespace fp
