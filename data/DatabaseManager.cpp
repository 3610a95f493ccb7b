#include "data/DatabaseManager.hpp"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <system_error>

#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include "data/OwnedGoldModel.hpp"
#include "data/OwnedItemModel.hpp"
#include "data/OwnedPetModel.hpp"
#include "data/VersionModel.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Paths.hpp"

namespace fp {

namespace fs = std::filesystem;

namespace {

std::function<std::optional<std::string>()>& SerialSource() {
    static std::function<std::optional<std::string>()> source;
    return source;
}

DatabaseManager::SaveListener& SaveListenerSlot() {
    static DatabaseManager::SaveListener listener;
    return listener;
}

// Every SQLite file begins with these 16 bytes.
constexpr std::string_view kSqliteHeader{"SQLite format 3\0", 16};

// A lock held by another program (the sqlite3 shell, a backup) is waited
// for this long before a save fails.
constexpr int kBusyTimeoutMs = 2000;

// One error line, and the same text to the caller.
[[noreturn]] void Refuse(const std::string& why) {
    Log::Error("{0}", why);
    throw std::runtime_error(why);
}

std::string ErrorText(int error) {
    return std::system_category().message(error);
}

// Why a folder could not be made: a part of its path that is a file, else
// the system's reason.
std::string CreateFailure(const fs::path& folder, const std::error_code& ec) {
    for (fs::path p = folder; !p.empty(); p = p.parent_path()) {
        std::error_code statError;
        const fs::file_status status = fs::status(p, statError);
        if (fs::exists(status)) {
            if (!fs::is_directory(status)) return p.string() + " is a file, not a folder";
            break;
        }
        if (p == p.parent_path()) break;
    }
    return ec ? ec.message() : "it is not a folder";
}

// The names an install writes before its rename: the checked copy and the
// temporary file it is written through (".tmp" + the writer's process id).
bool IsInstallLeftover(const std::string& name) {
    const std::string incoming = std::string(DatabaseManager::excelDatabaseName) + ".incoming";
    if (name == incoming) return true;
    const std::string temporary = incoming + ".tmp";
    if (name.size() <= temporary.size() || name.compare(0, temporary.size(), temporary) != 0) return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(temporary.size()), name.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

// The first serial-less row: NULL from before serials, or empty.
template <Record T>
std::optional<T> FirstWithoutSerial(SQLite::Database& db) {
    SQLite::Statement statement(db, "select * from " + mapping_detail::Quote(T::Mapping().name) +
                                        " where \"sn\" is null or \"sn\" = '' limit 1");
    if (!statement.executeStep()) return std::nullopt;
    return typename RecordMapper::template RowReader<T>(statement).Read(statement);
}

}  // namespace

DatabaseManager& DatabaseManager::Instance() {
    if (DatabaseManager* m = instance.load(std::memory_order_acquire)) return *m;
    std::lock_guard<std::mutex> lock(padlock);
    if (DatabaseManager* m = instance.load(std::memory_order_acquire)) return *m;
    std::unique_ptr<DatabaseManager> created(new DatabaseManager());
    instance.store(created.get(), std::memory_order_release);
    return *created.release();
}

void DatabaseManager::Close() {
    std::lock_guard<std::mutex> lock(padlock);
    // The last connection to a WAL file checkpoints it and removes "-wal"
    // and "-shm" as it closes.
    delete instance.exchange(nullptr, std::memory_order_acq_rel);
}

void DatabaseManager::SetSerialSource(std::function<std::optional<std::string>()> source) {
    SerialSource() = std::move(source);
}

void DatabaseManager::SetSaveListener(SaveListener listener) {
    SaveListenerSlot() = std::move(listener);
}

void DatabaseManager::ReportSaved(std::string_view table, int id) {
    const SaveListener& listener = SaveListenerSlot();
    if (!listener) return;
    // Inside an open transaction the row is not durable yet: a transaction of
    // RunInTransaction reports it when it commits; any other one never does
    // (a save goes unreported rather than reported early).
    if (sqlite3_get_autocommit(data_->getHandle()) != 0) {
        listener(table, id);
    } else if (stepsDepth_ > 0) {
        unreported_.emplace_back(table, id);
    }
}

std::optional<std::string> DatabaseManager::CurrentSerial() {
    const auto& source = SerialSource();
    if (!source) return std::nullopt;
    return source();
}

DatabaseManager::~DatabaseManager() = default;

DatabaseManager::DatabaseManager() {
    Log::Info("DatabaseManager");
    const fs::path folder = WritableStorageFolder();
    const fs::path excelPath = folder / excelDatabaseName;
    const fs::path dataPath = folder / dataDatabaseName;
    // Before anything is installed: a player file that cannot be saved
    // stops the start with every file as it was.
    RequireWritablePlayerFiles(dataPath);
    RemoveInstallLeftovers(folder);

    std::error_code ec;
    if (!fs::exists(excelPath, ec)) {
        Log::Info("excelDb不存在");
        CopyDatabaseFile(excelPath, excelDatabaseName, true);  // no game data at all: fails the construction
    } else {
        std::exception_ptr unrecoverable;
        std::optional<int> installedVersion;  // read from the installed file, which is usable then
        std::unique_ptr<SQLite::Database> probe;
        try {
            probe = std::make_unique<SQLite::Database>(excelPath.string(), SQLite::OPEN_READONLY);
            // A damaged page elsewhere leaves the version row readable but
            // the levels or items lost; such a file is replaced like one that
            // is not a database at all. The file is small: the check costs
            // well under a millisecond.
            const std::string check = probe->execAndGet("pragma quick_check").getString();
            if (check != "ok") throw std::runtime_error("the game data is damaged: " + check);
            const std::optional<VersionModel> version = Query<VersionModel>(*probe).First();
            if (!version) throw std::runtime_error("VersionModel has no row");
            installedVersion = version->num;
            if (version->num < kFirstKeptVersion) {
                dataDbNeedUpgrade = true;
                Log::Info("excelDb版本过低覆盖");
                // The due hand-over is on disk before the old game data is
                // gone: a start cut short after the install still finds it.
                // A player file that cannot take the mark stops the start
                // with the old game data in place.
                try {
                    data_ = OpenPlayerData(dataPath);
                    data_->exec("pragma user_version = " + std::to_string(kHandOverDue));
                } catch (const std::exception&) {
                    data_.reset();
                    unrecoverable = std::current_exception();
                }
                if (!unrecoverable) CopyDatabaseFile(excelPath, excelDatabaseName, true);
            } else {
                Log::Info("excelDb是最新版不需要覆盖");
            }
        } catch (const std::exception& failure) {
            Log::Info("发生异常: {0}", failure.what());
            try {
                CopyDatabaseFile(excelPath, excelDatabaseName, true);
            } catch (const std::exception&) {
                if (installedVersion) {
                    // Old content still runs the game; the next start tries the package again.
                    Log::Error(
                        "the packaged game data could not be installed; going on with the installed "
                        "file of version {0}",
                        *installedVersion);
                } else {
                    unrecoverable = std::current_exception();
                }
            }
        }
        Log::Info("关闭连接");
        probe.reset();
        if (unrecoverable) std::rethrow_exception(unrecoverable);
    }

    excel_ = std::make_unique<SQLite::Database>(excelPath.string(), SQLite::OPEN_READONLY);
    // Every game-data lookup reads the file, through SQLite's own pages.
    // Without this each one is a transaction of its own: a lock taken and
    // given back and a look for a journal, four to eight system calls that
    // cost more than the lookup itself. The game never writes the file; with
    // the lock kept, no other program changes it under the game either.
    excel_->exec("pragma locking_mode=exclusive");
    if (!data_) data_ = OpenPlayerData(dataPath);

    RecordMapper::CreateTable<OwnedGoldModel>(*data_);
    RecordMapper::CreateTable<OwnedItemModel>(*data_);
    RecordMapper::CreateTable<OwnedPetModel>(*data_);
    GuardForeignRows();
    // Queries and saves run again and again (a level row on every feeding,
    // the pet on every save): each is compiled once per connection.
    excelStatements_ = std::make_unique<StatementCache>(*excel_);
    dataStatements_ = std::make_unique<StatementCache>(*data_);

    // Due from this start's replacement, or from an earlier start that was
    // cut short or never learnt a serial.
    if (dataDbNeedUpgrade || data_->execAndGet("pragma user_version").getInt() == kHandOverDue) {
        if (const std::optional<std::string> serial = CurrentSerial(); serial && !serial->empty()) {
            HandOver(*serial);
        } else {
            handOverPending_ = true;
            Log::Info("the hand-over of serial-less rows waits for the user serial");
        }
    }

    // "Finnaly" spelled so on purpose: log readers match this line (see CONTRIBUTING.md)
    Log::Info("Finnaly Path: {0}", excelPath.string());
}

fs::path DatabaseManager::WritableStorageFolder() {
    const fs::path folder = Paths::StorageFolder();  // made on the way if it can be
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        fs::create_directories(folder, ec);  // once more, for the reason
        if (!fs::is_directory(folder)) {
            Refuse("the storage folder " + folder.string() +
                   " cannot be created: " + CreateFailure(folder, ec));
        }
    }
    // The journal files beside the player file are created on every start,
    // so a folder that cannot be written cannot hold a save.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        const int error = errno;
        Refuse("the storage folder " + folder.string() + " cannot be written (" + ErrorText(error) +
               "): the player data is left as it is and nothing can be saved");
    }
    return folder;
}

void DatabaseManager::RequireWritablePlayerFiles(const fs::path& dataPath) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const fs::path file = dataPath.string() + suffix;
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(file, ec))) continue;
        if (::access(file.c_str(), R_OK | W_OK) != 0) {
            const int error = errno;
            Refuse("the player data file " + file.string() + " cannot be written (" + ErrorText(error) +
                   "): it is left as it is and nothing can be saved");
        }
    }
}

void DatabaseManager::RemoveInstallLeftovers(const fs::path& folder) {
    std::vector<fs::path> leftovers;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (IsInstallLeftover(it->path().filename().string()) && !it->is_directory(typeError)) {
            leftovers.push_back(it->path());
        }
    }
    for (const fs::path& leftover : leftovers) {
        std::error_code removeError;
        if (fs::remove(leftover, removeError)) {
            Log::Info("removed {0}, left by an install that was cut short", leftover.string());
        } else if (removeError) {
            Log::Error("cannot remove {0}, left by an install that was cut short: {1}", leftover.string(),
                       removeError.message());
        }
    }
}

std::unique_ptr<SQLite::Database> DatabaseManager::OpenPlayerData(const fs::path& path) {
    // The busy timeout first: a lock held by another program for a moment is
    // waited for, not taken for a broken file.
    std::unique_ptr<SQLite::Database> db;
    try {
        db = std::make_unique<SQLite::Database>(path.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE,
                                                kBusyTimeoutMs);
    } catch (const std::exception& failure) {
        Refuse("the player data file " + path.string() + " cannot be opened: " + failure.what());
    }
    // SQLite quietly opens a file it may not write read-only; nothing has
    // been read yet, so no journal file has been made beside it.
    if (sqlite3_db_readonly(db->getHandle(), "main") == 1) {
        db.reset();
        Refuse("the player data file " + path.string() +
               " cannot be written: it is left as it is and nothing can be saved");
    }
    // Reading the schema is the first access that looks at the file's
    // bytes; it writes nothing, so a file that is not a database is left
    // exactly as it was found.
    try {
        SQLite::Statement probe(*db, "select count(*) from sqlite_master");
        probe.executeStep();
    } catch (const std::exception& failure) {
        const auto* sqliteFailure = dynamic_cast<const SQLite::Exception*>(&failure);
        const int code = sqliteFailure ? (sqliteFailure->getErrorCode() & 0xff) : SQLITE_ERROR;
        if (code != SQLITE_NOTADB && code != SQLITE_CORRUPT) {
            Refuse("the player data file " + path.string() + " cannot be opened: " + failure.what());
        }
        Log::Error("{0} cannot be read as a database and is left untouched: {1}", path.string(),
                   failure.what());
        throw std::runtime_error("player data file " + path.string() +
                                 " cannot be read as a database: " + failure.what());
    }
    // WAL with synchronous FULL: a commit is one append to the journal and
    // one flush, and it survives a power cut once the call returns.
    const std::string mode = db->execAndGet("pragma journal_mode=wal").getString();
    if (mode != "wal") Log::Error("{0} stays in journal mode {1}", path.string(), mode);
    db->exec("pragma synchronous=full");
    db->exec("pragma wal_autocheckpoint=" + std::to_string(kWalCheckpointPages));
    db->exec("pragma journal_size_limit=" + std::to_string(kWalSizeLimitBytes));
    return db;
}

std::optional<std::string> DatabaseManager::SerialForQuery() {
    RunPendingHandOver();
    return CurrentSerial();
}

void DatabaseManager::RunPendingHandOver() {
    if (!handOverPending_) return;
    // An empty serial is no user: the rows wait for a real one.
    const std::optional<std::string> serial = CurrentSerial();
    if (!serial || serial->empty()) return;
    handOverPending_ = false;
    HandOver(*serial);
}

void DatabaseManager::HandOver(const std::string& serial) {
    // One transaction for the three tables and the due mark: a kill at any
    // moment leaves all of it moved or none, and a start that finds the mark
    // still set runs it again.
    handingOver_ = true;
    try {
        SQLite::Transaction transaction(*data_, SQLite::TransactionBehavior::IMMEDIATE);
        std::optional<OwnedPetModel> pet = Query<OwnedPetModel>(*data_).First();
        if (!pet) {
            Log::Info("ownedPetModel == null");
        } else {
            Log::Info("ownedPetModel != null");
            Log::Info("ownedPetModel.sn=|" + pet->sn + "|");
        }
        if (pet && pet->sn.empty()) {
            Log::Info("update sn");
            pet->sn = serial;
            RecordMapper::InsertOrReplace(*data_, *pet);
            // Only rows of the older installation move: rows of other users
            // keep their serial.
            if (std::optional<OwnedGoldModel> gold = FirstWithoutSerial<OwnedGoldModel>(*data_)) {
                gold->sn = serial;
                RecordMapper::InsertOrReplace(*data_, *gold);
            }
            SQLite::Statement cage(
                *data_, "update \"OwnedItemModel\" set \"sn\" = ? where \"sn\" is null or \"sn\" = ''");
            cage.bind(1, serial);
            cage.exec();
        }
        data_->exec("pragma user_version = 0");
        transaction.commit();
    } catch (const std::exception& failure) {
        Log::Info("发生异常: {0}", failure.what());
    }
    handingOver_ = false;
}

bool DatabaseManager::RefusesRow(std::string_view table, std::string_view action, std::string_view sn,
                                 std::optional<int64_t> id) {
    if (handingOver_) return false;
    // Before the host has told a serial there is no user whose rows another
    // could take: nothing is refused then.
    const std::optional<std::string> serial = CurrentSerial();
    if (!serial || *serial == sn) return false;
    Log::Error("refused to {0} the {1} row {2} of the serial |{3}|: the current serial is |{4}|", action,
               table, id ? std::to_string(*id) : std::string("(new)"), sn, *serial);
    return true;
}

void DatabaseManager::GuardForeignRows() {
    // frogpet_refused(table, action, sn, id): 1 when the row is not the
    // current serial's (and logs why). Temporary triggers belong to this
    // connection alone: the file's schema stays as it is.
    const int created = sqlite3_create_function_v2(
        data_->getHandle(), "frogpet_refused", 4, SQLITE_UTF8, this,
        [](sqlite3_context* context, int, sqlite3_value** values) {
            auto* self = static_cast<DatabaseManager*>(sqlite3_user_data(context));
            auto text = [](sqlite3_value* v) {
                const unsigned char* t = sqlite3_value_text(v);
                return t ? std::string(reinterpret_cast<const char*>(t),
                                       static_cast<size_t>(sqlite3_value_bytes(v)))
                         : std::string();
            };
            std::optional<int64_t> id;
            if (sqlite3_value_type(values[3]) != SQLITE_NULL) id = sqlite3_value_int64(values[3]);
            sqlite3_result_int(
                context, self->RefusesRow(text(values[0]), text(values[1]), text(values[2]), id) ? 1 : 0);
        },
        nullptr, nullptr, nullptr);
    if (created != SQLITE_OK)
        throw std::runtime_error(std::string("cannot guard the player file: ") + data_->getErrorMsg());
    for (const std::string_view name :
         {OwnedGoldModel::Mapping().name, OwnedItemModel::Mapping().name, OwnedPetModel::Mapping().name}) {
        const std::string table = mapping_detail::Quote(name);
        const std::string literal = "'" + std::string(name) + "'";
        const std::string raise = " begin select raise(abort, 'a row of another user serial'); end";
        // A save that would replace another serial's row by its id is
        // refused like one that carries another serial.
        data_->exec(
            "create temp trigger if not exists " + mapping_detail::Quote(std::string(name) + "_insert") +
            " before insert on main." + table + " when frogpet_refused(" + literal +
            ", 'save', new.\"sn\", new.\"id\") or (new.\"id\" is not null and exists (select 1 from main." +
            table + " where \"id\" = new.\"id\" and frogpet_refused(" + literal +
            ", 'replace', \"sn\", \"id\")))" + raise);
        data_->exec("create temp trigger if not exists " +
                    mapping_detail::Quote(std::string(name) + "_update") + " before update on main." + table +
                    " when frogpet_refused(" + literal +
                    ", 'change', old.\"sn\", old.\"id\") or frogpet_refused(" + literal +
                    ", 'save', new.\"sn\", new.\"id\")" + raise);
        data_->exec("create temp trigger if not exists " +
                    mapping_detail::Quote(std::string(name) + "_delete") + " before delete on main." + table +
                    " when frogpet_refused(" + literal + ", 'delete', old.\"sn\", old.\"id\")" + raise);
    }
}

int DatabaseManager::AddItemToCage(const ItemModel& itemModel, int num) {
    const std::optional<std::string> serial = SerialForQuery();
    if (!serial) {
        Log::Error("no user serial: nothing put into the cage");
        return 0;
    }
    const int64_t stack = itemModel.stack_num;
    if (stack <= 0 || num <= 0) return 0;

    SQLite::Database& db = DataConnection();
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    std::optional<OwnedItemModel> top = Query<OwnedItemModel>(db)
                                            .Where("sn", *serial)
                                            .Where("itemId", itemModel.id)
                                            .OrderByDescending("num")
                                            .OrderBy("id")
                                            .First();
    const int64_t count = Query<OwnedItemModel>(db).Where("sn", *serial).Count();

    int64_t added = 0;
    int64_t remaining = num;
    std::vector<int> written;  // row ids, reported once the transaction committed
    if (top && top->num < stack) {
        if (top->num + remaining <= stack) {
            top->num += num;
            RecordMapper::InsertOrReplace(db, *top);
            transaction.commit();
            ReportSaved(OwnedItemModel::Mapping().name, top->id.value_or(0));
            return num;
        }
        added = stack - top->num;
        top->num = static_cast<int>(stack);
        RecordMapper::InsertOrReplace(db, *top);
        written.push_back(top->id.value_or(0));
        remaining -= added;
    }

    const int64_t needed = (remaining + stack - 1) / stack;
    const int64_t free = std::max<int64_t>(0, kCageRows - count);
    int64_t placed = added;
    if (needed <= free) {
        while (remaining > 0) {
            const int64_t put = std::min(remaining, stack);
            OwnedItemModel row = OwnedItemModel::From(itemModel, *serial, static_cast<int>(put));
            RecordMapper::Insert(db, row);
            written.push_back(row.id.value_or(0));
            remaining -= put;
            placed += put;
        }
    } else {
        for (int64_t i = 0; i < free; ++i) {
            OwnedItemModel row = OwnedItemModel::From(itemModel, *serial, static_cast<int>(stack));
            RecordMapper::Insert(db, row);
            written.push_back(row.id.value_or(0));
            placed += stack;
        }
    }
    transaction.commit();
    for (const int id : written) ReportSaved(OwnedItemModel::Mapping().name, id);
    return static_cast<int>(placed);
}

void DatabaseManager::RunInTransaction(const std::function<void()>& steps) {
    SQLite::Database& db = DataConnection();
    // A savepoint rather than BEGIN: outside a transaction it opens one,
    // inside one it nests, so callers need not know whether they are inner.
    db.exec("savepoint frogpet_steps");
    // Saves made by the steps are reported once the outermost level has
    // committed; those of a level that is rolled back never are.
    const size_t reportedBefore = unreported_.size();
    ++stepsDepth_;
    auto undo = [&db, this, reportedBefore] {
        try {
            db.exec("rollback to frogpet_steps");
            db.exec("release frogpet_steps");
        } catch (const std::exception& failure) {
            Log::Error("cannot roll the player data back: {0}", failure.what());
        }
        unreported_.resize(std::min(unreported_.size(), reportedBefore));
        if (sqlite3_get_autocommit(db.getHandle()) != 0) unreported_.clear();
    };
    try {
        steps();
        db.exec("release frogpet_steps");
    } catch (...) {
        --stepsDepth_;
        undo();
        throw;
    }
    --stepsDepth_;
    if (sqlite3_get_autocommit(db.getHandle()) != 0) {
        std::vector<std::pair<std::string_view, int>> committed;
        committed.swap(unreported_);
        for (const auto& [table, id] : committed) ReportSaved(table, id);
    }
}

void DatabaseManager::CopyDatabaseFile(const fs::path& toPath, std::string_view databaseName,
                                       bool /*overwrite*/) {
    const std::string relative = "assets/" + std::string(databaseName);
    const std::optional<std::string> bytes = PackageReader::Read(relative);
    auto fail = [&](const std::string& why) {
        Log::Error("cannot install the packaged {0} from {1}: {2}", std::string(databaseName),
                   (Paths::PackageFolder() / relative).string(), why);
        throw std::runtime_error("cannot install the packaged " + std::string(databaseName) + ": " + why);
    };
    if (!bytes) fail("the file is missing or unreadable");
    if (std::string_view(*bytes).substr(0, kSqliteHeader.size()) != kSqliteHeader) {
        fail("the file is not a SQLite database");
    }
    // The bytes go beside the target first and must read as a sound
    // database there: a packaged file with a good header and a broken body
    // must not replace an installed file.
    const fs::path incoming = toPath.string() + ".incoming";
    std::string error;
    if (!WriteFileAtomically(incoming, *bytes, &error)) fail(error);
    std::string check;
    try {
        SQLite::Database probe(incoming.string(), SQLite::OPEN_READONLY);
        check = probe.execAndGet("pragma quick_check").getString();
    } catch (const std::exception& failure) {
        check = failure.what();
    }
    if (check != "ok") {
        std::error_code ec;
        fs::remove(incoming, ec);
        fail("the file does not read as a sound database: " + check);
    }
    // A journal left beside the old file would be applied to the new one
    // when it is next opened.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        std::error_code ec;
        fs::remove(toPath.string() + suffix, ec);
    }
    std::error_code ec;
    fs::rename(incoming, toPath, ec);
    if (ec) {
        fs::remove(incoming, ec);
        fail("cannot rename over " + toPath.string());
    }
    Log::Info("loadDb done");
}

}  // namespace fp
