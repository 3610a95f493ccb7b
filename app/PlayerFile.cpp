#include "app/PlayerFile.hpp"

#include <exception>
#include <system_error>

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

PlayerFile::PlayerFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error_ = "no player file at " + path.string();
        return;
    }
    try {
        db_ = std::make_unique<SQLite::Database>(path.string(), SQLite::OPEN_READONLY);
        // Reading the schema is what finds a file that is not a database.
        db_->tableExists("OwnedPetModel");
    } catch (const std::exception& e) {
        db_.reset();
        error_ = path.string() + ": " + e.what();
    }
}

PlayerFile::~PlayerFile() = default;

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
