#include "data/DatabaseManager.hpp"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <system_error>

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

// Every SQLite file begins with these 16 bytes.
constexpr std::string_view kSqliteHeader{"SQLite format 3\0", 16};

// A lock held by another program (the sqlite3 shell, a backup) is waited
// for this long before a save fails.
constexpr int kBusyTimeoutMs = 2000;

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

void DatabaseManager::ResetForTests() {
    std::lock_guard<std::mutex> lock(padlock);
    delete instance.exchange(nullptr, std::memory_order_acq_rel);
}

void DatabaseManager::SetSerialSource(std::function<std::optional<std::string>()> source) {
    SerialSource() = std::move(source);
}

std::optional<std::string> DatabaseManager::CurrentSerial() {
    const auto& source = SerialSource();
    if (!source) return std::nullopt;
    return source();
}

DatabaseManager::~DatabaseManager() = default;

DatabaseManager::DatabaseManager() {
    Log::Info("DatabaseManager");
    const fs::path folder = Paths::StorageFolder();
    const fs::path excelPath = folder / excelDatabaseName;
    const fs::path dataPath = folder / dataDatabaseName;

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
            const std::optional<VersionModel> version = Query<VersionModel>(*probe).First();
            if (!version) throw std::runtime_error("VersionModel has no row");
            installedVersion = version->num;
            if (version->num < kFirstKeptVersion) {
                dataDbNeedUpgrade = true;
                Log::Info("excelDb版本过低覆盖");
                CopyDatabaseFile(excelPath, excelDatabaseName, true);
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
    data_ = OpenPlayerData(dataPath);

    RecordMapper::CreateTable<OwnedGoldModel>(*data_);
    RecordMapper::CreateTable<OwnedItemModel>(*data_);
    RecordMapper::CreateTable<OwnedPetModel>(*data_);

    if (dataDbNeedUpgrade) {
        if (const std::optional<std::string> serial = CurrentSerial(); serial && !serial->empty()) {
            HandOver(*serial);
        } else {
            handOverPending_ = true;
            Log::Info("the hand-over of serial-less rows waits for the user serial");
        }
    }

    Log::Info("Finnaly Path: {0}", excelPath.string());
}

std::unique_ptr<SQLite::Database> DatabaseManager::OpenPlayerData(const fs::path& path) {
    // The busy timeout first: a lock held by another program for a moment is
    // waited for, not taken for a broken file.
    auto db = std::make_unique<SQLite::Database>(path.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE,
                                                 kBusyTimeoutMs);
    // Reading the schema is the first access that looks at the file's
    // bytes; it writes nothing, so a file that is not a database is left
    // exactly as it was found.
    try {
        SQLite::Statement probe(*db, "select count(*) from sqlite_master");
        probe.executeStep();
    } catch (const std::exception& failure) {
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
    try {
        std::optional<OwnedPetModel> pet = Query<OwnedPetModel>(*data_).First();
        if (!pet) {
            Log::Info("ownedPetModel == null");
            return;
        }
        Log::Info("ownedPetModel != null");
        Log::Info("ownedPetModel.sn=|" + pet->sn + "|");
        if (!pet->sn.empty()) return;
        Log::Info("update sn");
        pet->sn = serial;
        RecordMapper::InsertOrReplace(*data_, *pet);
        // Only rows of the older installation move: rows of other users keep
        // their serial.
        if (std::optional<OwnedGoldModel> gold = FirstWithoutSerial<OwnedGoldModel>(*data_)) {
            gold->sn = serial;
            RecordMapper::InsertOrReplace(*data_, *gold);
        }
        SQLite::Statement cage(
            *data_, "update \"OwnedItemModel\" set \"sn\" = ? where \"sn\" is null or \"sn\" = ''");
        cage.bind(1, serial);
        cage.exec();
    } catch (const std::exception& failure) {
        Log::Info("发生异常: {0}", failure.what());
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
    if (top && top->num < stack) {
        if (top->num + remaining <= stack) {
            top->num += num;
            RecordMapper::InsertOrReplace(db, *top);
            transaction.commit();
            return num;
        }
        added = stack - top->num;
        top->num = static_cast<int>(stack);
        RecordMapper::InsertOrReplace(db, *top);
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
            remaining -= put;
            placed += put;
        }
    } else {
        for (int64_t i = 0; i < free; ++i) {
            OwnedItemModel row = OwnedItemModel::From(itemModel, *serial, static_cast<int>(stack));
            RecordMapper::Insert(db, row);
            placed += stack;
        }
    }
    transaction.commit();
    return static_cast<int>(placed);
}

void DatabaseManager::RunInTransaction(const std::function<void()>& steps) {
    SQLite::Database& db = DataConnection();
    // A savepoint rather than BEGIN: outside a transaction it opens one,
    // inside one it nests, so callers need not know whether they are inner.
    db.exec("savepoint frogpet_steps");
    auto undo = [&db] {
        try {
            db.exec("rollback to frogpet_steps");
            db.exec("release frogpet_steps");
        } catch (const std::exception& failure) {
            Log::Error("cannot roll the player data back: {0}", failure.what());
        }
    };
    try {
        steps();
        db.exec("release frogpet_steps");
    } catch (...) {
        undo();
        throw;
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
