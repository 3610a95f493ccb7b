// The one owner of the two database connections, created on first use.
//
// Construction (inside the first Instance call) makes sure an up-to-date
// game-data file "excel.sqlite" sits in the storage folder: copied from the
// package ("assets/excel.sqlite") when missing, replaced when its first
// VersionModel row is below 9 or cannot be read, kept otherwise (also when
// the package holds a newer one). It then opens that file read-only and the
// player file "data.sqlite" read-write (created if missing), creates the
// three player tables (adding missing columns to existing ones), and, when
// it replaced a file below version 9, hands the serial-less player rows of
// that older installation to the current serial.
//
// Failures: a construction that throws leaves no manager behind, and the
// next Instance call tries again. It throws, after one error line naming
// the path and the cause, when the storage folder cannot be created or
// written, when "data.sqlite" (or its "-wal" / "-shm") cannot be written,
// when no usable game-data file remains, or when "data.sqlite" is not a
// database. The player's files are left untouched in every such case: the
// game then runs without player data rather than accept saves that would
// be lost. A packaged file that cannot be read never overwrites the
// installed one and leaves no partial file; the temporary files of an
// install cut short ("excel.sqlite.incoming", "excel.sqlite.incoming.tmp"
// + digits) are removed by the next construction before it installs.
//
// The current serial comes from the source the game layer installs. While
// none is installed, or it answers none (the host has not told the serial
// yet), the serial is absent: per-serial queries then find nothing and the
// cage takes nothing, so rows of one user are never shown to an unknown
// one; a hand-over due at construction waits for the first per-serial call
// made with a non-empty serial.
//
// The hand-over is durable and whole: the player file's user_version is set
// to kHandOverDue before an old game-data file is replaced, and the moves
// of the pet, the first serial-less coin row and the serial-less cage rows
// run in one transaction that also clears it. A start cut short anywhere,
// or any number of starts with an empty serial, leaves the mark set and the
// rows as they were; the first start with a serial hands them over once.
//
// Rows of other users are never written: once a serial is known, every
// save, change or delete of a player row whose sn is not that serial is
// refused with an error line naming the table, the row and both serials,
// and throws SQLite::Exception to the caller (a transaction around it rolls
// back). Only the hand-over's own moves pass.
//
// Durability: the player file runs in WAL journal mode with synchronous
// FULL, so every save is on disk when the call returns (one flush of the
// journal per transaction). Saves since the last checkpoint live in
// "data.sqlite-wal" beside it until Close folds them into "data.sqlite" and
// removes "-wal" and "-shm"; after a killed run the next open replays them.
// A copy of the player's data taken while the game runs takes all three
// files. The game never deletes or replaces the player file.
//
// Main thread only, apart from the creation of the manager, which is locked.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <SQLiteCpp/Database.h>

#include "data/DataModel.hpp"
#include "data/ItemModel.hpp"
#include "data/Query.hpp"
#include "data/RecordMapper.hpp"
#include "data/StatementCache.hpp"
#include "data/TableMapping.hpp"
#include "engine/platform/Log.hpp"

namespace fp {

class DatabaseManager {
public:
    static constexpr std::string_view excelDatabaseName = "excel.sqlite";
    static constexpr std::string_view dataDatabaseName = "data.sqlite";
    // Every save appends one page to the WAL. While the file grows, each flush
    // carries its new size too: about two flushes of a small file written in
    // place per save. Once the WAL has been checkpointed it is overwritten from
    // its start and a save costs about 1.4 such flushes. Checkpointing every 32
    // pages (128 KiB) reaches that after 32 saves of a run, where SQLite's 1000
    // pages are never reached in one; a checkpoint costs two more flushes,
    // spread over the 32 saves. A run's first saves still grow the file: Close
    // removes it.
    static constexpr int kWalCheckpointPages = 32;
    // A WAL that grew while a checkpoint was held off (another program
    // reading) is cut back to this size when it is next reused.
    static constexpr int kWalSizeLimitBytes = 1 << 20;

    static constexpr int kFirstKeptVersion = 9;  // an installed game-data file below it is replaced
    static constexpr int kCageRows = 20;         // cage rows one serial may hold
    // The player file's user_version while serial-less rows of an older
    // installation wait to be handed to the first known serial; 0 otherwise.
    // Set before the old game data is replaced, cleared in the hand-over's
    // own transaction.
    static constexpr int kHandOverDue = 1;

    // The manager, constructed by the first call; a construction failure
    // reaches the caller and the next call tries again.
    static DatabaseManager& Instance();
    // Closes both files: SQLite folds the journal into "data.sqlite" and
    // removes "data.sqlite-wal" and "-shm". Every clean exit calls it after
    // the last use of the data. Does nothing when nothing is open, so a
    // second call is harmless; the next Instance call opens afresh. The
    // manager and its connections are gone afterwards: no reference taken
    // from them may be used. Main thread only, like every use.
    static void Close();

    // Installed by the game layer: answers the current user serial, or none
    // while it is unknown. Null removes the source. The source must not call
    // Instance (it may run during the construction).
    static void SetSerialSource(std::function<std::optional<std::string>()> source);
    static std::optional<std::string> CurrentSerial();

    // Told of each player row a save wrote, once that save is durable (the
    // save returned outside any open transaction, or the transaction of the
    // cage or of RunInTransaction committed): the table's name and the
    // row's id. For reports outside the game, such as a crash test that
    // checks the file afterwards; a failed save reports nothing. It may read
    // the player file, not write it. Null removes it.
    using SaveListener = std::function<void(std::string_view table, int id)>;
    static void SetSaveListener(SaveListener listener);

    // Game data, read-only: a write on it throws.
    SQLite::Database& ExcelConnection() { return *excel_; }
    // Player data, read-write. A hand-over that waits for the serial runs
    // before the first use made once the serial is known, whoever uses it.
    SQLite::Database& DataConnection() {
        RunPendingHandOver();
        return *data_;
    }

    // Saves obj by insert-or-replace into the player file (inData true) or
    // the game-data file (read-only, so that throws); obj takes its new id.
    // A saved row of the current serial that already holds exactly obj is
    // left as it is: the file is not written and nothing is flushed (a start
    // that changes nothing writes nothing); the save counts as made and is
    // reported like a written one. A new row is always written. Returns the
    // rows the save stands for (1 for one found as it is).
    template <Record T>
    int InsertModel(T& obj, bool inData) {
        if constexpr (DataModel<T>) {
            if (inData && AlreadyStored(obj)) {
                ReportSaved(T::Mapping().name, *obj.id);
                return 1;
            }
        }
        const int rows = RecordMapper::InsertOrReplace(inData ? DataConnection() : ExcelConnection(), obj);
        if constexpr (std::is_same_v<decltype(obj.id), std::optional<int>>) {
            if (inData && obj.id) ReportSaved(T::Mapping().name, *obj.id);
        }
        return rows;
    }

    // Every row of T whose sn is the current serial, in storage order; none
    // when the serial is absent. A value a field cannot hold (a date text
    // that does not parse, an integer beyond 32 bits) never hides the row:
    // an error line names the table, row, column and value, the field takes
    // the nearest sound value (a date-time: now; an integer: its nearest
    // limit) and the row is saved so, once.
    template <DataModel T>
    std::vector<T> GetModels() {
        const std::optional<std::string> serial = SerialForQuery();
        if (!serial) return {};
        std::vector<FieldFault> faults;
        std::vector<T> rows = Query<T>(DataConnection()).Where("sn", *serial).Repairing(&faults).All();
        if (!faults.empty()) SaveRepaired(rows, faults);
        return rows;
    }

    // The first such row, or none; repaired as GetModels does.
    template <DataModel T>
    std::optional<T> QueryModel() {
        const std::optional<std::string> serial = SerialForQuery();
        if (!serial) return std::nullopt;
        std::vector<FieldFault> faults;
        std::optional<T> row = Query<T>(DataConnection()).Where("sn", *serial).Repairing(&faults).First();
        if (row && !faults.empty()) {
            std::vector<T> rows{*row};
            SaveRepaired(rows, faults);
        }
        return row;
    }

    // Puts `num` insects of the item into the current serial's cage, in one
    // transaction: the fullest row of the item is topped up to stack_num,
    // the rest go into new rows of up to stack_num each while the serial
    // holds fewer than 20 rows. Returns how many were placed. A row already
    // holding stack_num or more (the stack size was lowered since) counts
    // as full and is left as it is. Places nothing and returns 0 for
    // num <= 0, stack_num <= 0 or an absent serial.
    int AddItemToCage(const ItemModel& itemModel, int num);

    // Runs `steps` so that the player-file writes they make land together:
    // all of them once it returns, none when it throws (the failure goes on
    // to the caller after the rollback). Inside another such call it is a
    // savepoint of that one, so an inner failure undoes only its own writes.
    // Memory the steps changed is the caller's to restore.
    void RunInTransaction(const std::function<void()>& steps);

    // Writes the packaged file "assets/" + databaseName to toPath, always
    // replacing what is there (overwrite has no effect): the bytes go to a
    // temporary file that is flushed and renamed over toPath, so toPath
    // holds the old file or the new, never a part. Stale journal files of
    // the old file are removed first. A package file that is missing,
    // unreadable or not a SQLite database writes nothing: an error line is
    // logged and std::runtime_error thrown. Only for game-data files.
    static void CopyDatabaseFile(const std::filesystem::path& toPath, std::string_view databaseName,
                                 bool overwrite);

    bool dataDbNeedUpgrade = false;  // the installed game-data file was below version 9

    ~DatabaseManager();
    DatabaseManager(const DatabaseManager&) = delete;
    DatabaseManager& operator=(const DatabaseManager&) = delete;

private:
    DatabaseManager();
    // Logs each fault of a repairing read and saves the rows it repaired.
    template <DataModel T>
    void SaveRepaired(std::vector<T>& rows, const std::vector<FieldFault>& faults) {
        for (const FieldFault& fault : faults) Log::Error("{0}; saved so", fault.Text());
        for (T& row : rows) {
            const bool repaired = std::any_of(faults.begin(), faults.end(), [&row](const FieldFault& f) {
                return row.id && f.rowId == *row.id;
            });
            if (!repaired) continue;
            try {
                InsertModel(row, true);
            } catch (const std::exception& failure) {
                Log::Error("the repaired {0} row {1} could not be saved: {2}", T::Mapping().name, *row.id,
                           failure.what());
            }
        }
    }
    // The row is the current serial's and the file holds it exactly as obj.
    // A row of another serial is never taken as stored: its save goes on to
    // the file, which decides about it.
    template <DataModel T>
    bool AlreadyStored(const T& obj) {
        if (!obj.id) return false;
        SQLite::Database& db = DataConnection();
        const std::optional<std::string> serial = CurrentSerial();
        return serial && *serial == obj.sn && RecordMapper::StoredAsIs(db, obj);
    }
    // Tells the save listener, when there is one and no transaction is open.
    void ReportSaved(std::string_view table, int id);
    // The storage folder, created if missing; throws after an error line
    // when it cannot be created or written.
    static std::filesystem::path WritableStorageFolder();
    // Throws after an error line when the player file or its journal files
    // exist and cannot be read and written.
    static void RequireWritablePlayerFiles(const std::filesystem::path& dataPath);
    // Removes what an install cut short left in the folder.
    static void RemoveInstallLeftovers(const std::filesystem::path& folder);
    static std::unique_ptr<SQLite::Database> OpenPlayerData(const std::filesystem::path& path);
    // The current serial, after running a hand-over that waited for one.
    std::optional<std::string> SerialForQuery();
    void RunPendingHandOver();
    void HandOver(const std::string& serial);
    // Installs the triggers that refuse every save, change or delete of a
    // player row whose sn is not the current serial (the hand-over apart).
    void GuardForeignRows();
    bool RefusesRow(std::string_view table, std::string_view action, std::string_view sn,
                    std::optional<int64_t> id);

    static inline std::mutex padlock;  // guards the creation of instance
    static inline std::atomic<DatabaseManager*> instance{nullptr};

    std::unique_ptr<SQLite::Database> excel_;
    std::unique_ptr<SQLite::Database> data_;
    // After the connections: the statements end before their files close.
    std::unique_ptr<StatementCache> excelStatements_;
    std::unique_ptr<StatementCache> dataStatements_;
    bool handOverPending_ = false;  // due at construction, no serial known then
    bool handingOver_ = false;      // the hand-over's own writes pass the serial guard
    // Saves made inside RunInTransaction, told to the save listener once it
    // commits: table names are the records' own (static) names.
    std::vector<std::pair<std::string_view, int>> unreported_;
    int stepsDepth_ = 0;  // RunInTransaction levels open
};

}  // namespace fp
