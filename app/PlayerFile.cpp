#include "app/PlayerFile.hpp"

#include <stdlib.h>

#include <exception>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <SQLiteCpp/Database.h>

#include "data/Query.hpp"

namespace fp {

namespace {

template <class T>
bool HasTable(SQLite::Database& db) {
    try {
        return db.tableExists(std::string(T::Mapping().name));
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// What a file is at one moment: size, time of change and its first bytes
// (a WAL's header changes with every reset).
std::string Stamp(const fs::path& file) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec) return "none";
    const auto time = fs::last_write_time(file, ec);
    std::ifstream in(file, std::ios::binary);
    char head[32] = {};
    in.read(head, sizeof head);
    return std::to_string(size) + "/" + std::to_string(time.time_since_epoch().count()) + "/" +
           std::string(head, static_cast<size_t>(in.gcount()));
}

}  // namespace

PlayerFile::PlayerFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        error_ = "no player file at " + path.string();
        return;
    }
    // A private copy of the file and its journal is read, never the file
    // itself: that works in a folder or mount this user may not write, and
    // leaves no "-wal" or "-shm" beside the player's file. The copy is taken
    // again when a running game wrote meanwhile.
    const fs::path base = fs::temp_directory_path(ec);
    const std::string pattern = (ec ? fs::path("/tmp") : base).string() + "/frogpet-status-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) {
        error_ = "cannot make a private folder to read " + path.string() + " in";
        return;
    }
    copy_ = name.data();
    const fs::path copy = copy_ / path.filename();
    const fs::path wal = path.string() + "-wal";
    bool steady = false;
    for (int attempt = 0; attempt < 5 && !steady; ++attempt) {
        const std::string before = Stamp(path) + "|" + Stamp(wal);
        fs::remove(copy.string() + "-wal", ec);
        fs::remove(copy.string() + "-shm", ec);
        if (!fs::copy_file(path, copy, fs::copy_options::overwrite_existing, ec)) {
            error_ = path.string() + " cannot be read: " + ec.message();
            return;
        }
        if (fs::exists(wal, ec) &&
            !fs::copy_file(wal, copy.string() + "-wal", fs::copy_options::overwrite_existing, ec)) {
            error_ = wal.string() + " cannot be read: " + ec.message();
            return;
        }
        steady = before == Stamp(path) + "|" + Stamp(wal);
    }
    try {
        db_ = std::make_unique<SQLite::Database>(copy.string(), SQLite::OPEN_READWRITE);
        // Reading the schema is what finds a file that is not a database.
        db_->tableExists("OwnedPetModel");
    } catch (const std::exception& e) {
        db_.reset();
        error_ = path.string() + ": " + e.what();
    }
}

PlayerFile::~PlayerFile() {
    db_.reset();
    if (!copy_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(copy_, ec);
    }
}

std::optional<OwnedGoldModel> PlayerFile::Coins(const std::string& serial) const {
    if (!db_ || !HasTable<OwnedGoldModel>(*db_)) return std::nullopt;
    return Query<OwnedGoldModel>(*db_).Where("sn", serial).First();
}

std::optional<OwnedPetModel> PlayerFile::Pet(const std::string& serial) const {
    if (!db_ || !HasTable<OwnedPetModel>(*db_)) return std::nullopt;
    return Query<OwnedPetModel>(*db_).Where("sn", serial).First();
}

std::vector<OwnedItemModel> PlayerFile::Cage(const std::string& serial) const {
    if (!db_ || !HasTable<OwnedItemModel>(*db_)) return {};
    return Query<OwnedItemModel>(*db_).Where("sn", serial).All();
}

}  // namespace fp
