// A read-only look at a player file ("data.sqlite") beside the running game
// or without it: the game's own connection is never touched, so looking
// neither creates the file nor starts the data store. What is read is a
// private copy of the file and its "-wal" (in a temporary folder, removed
// with the object): so a file in a folder or mount the user may not write
// is read as well, and nothing is left beside it. Rows are those of one
// serial, read when asked; a row its field cannot hold throws, naming it.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/OwnedGoldModel.hpp"
#include "data/OwnedItemModel.hpp"
#include "data/OwnedPetModel.hpp"

namespace SQLite {
class Database;
}

namespace fp {

class PlayerFile {
public:
    // Opens `path` read-only; Open() is false when it is missing or not a
    // database (Error() says why).
    explicit PlayerFile(const std::filesystem::path& path);
    ~PlayerFile();
    PlayerFile(const PlayerFile&) = delete;
    PlayerFile& operator=(const PlayerFile&) = delete;

    bool Open() const { return db_ != nullptr; }
    const std::string& Error() const { return error_; }

    // None / empty when the file or the table is missing.
    std::optional<OwnedGoldModel> Coins(const std::string& serial) const;
    std::optional<OwnedPetModel> Pet(const std::string& serial) const;
    std::vector<OwnedItemModel> Cage(const std::string& serial) const;

private:
    std::filesystem::path copy_;  // the private folder of the copy
    std::unique_ptr<SQLite::Database> db_;
    std::string error_;
};

}  // namespace fp
