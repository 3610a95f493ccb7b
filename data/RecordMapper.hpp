// Moves records between their structs and their tables (see TableMapping).
// Every value travels as a bound parameter; identifiers come only from the
// record's own mapping and are double-quoted.
//
//   RecordMapper::CreateTable<OwnedPetModel>(db);      // create, or add missing columns
//   RecordMapper::InsertOrReplace(db, pet);            // pet.id assigned on the first save
//   RecordMapper::Insert(db, cageRow);                 // always a new row
//
// Reading matches columns to fields by name: a missing column leaves the
// field at its default, extra columns are ignored, NULL reads as the
// default, and a stored value is converted to the field's type. A date-time
// text that does not parse makes the read throw.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "data/DateTime.hpp"
#include "data/StatementCache.hpp"
#include "data/TableMapping.hpp"

namespace fp {

namespace mapping_detail {

std::string Quote(std::string_view identifier);
bool SameColumnName(std::string_view a, std::string_view b);  // as SQLite compares them
std::vector<std::string> ExistingColumns(SQLite::Database& db, std::string_view table);

void BindField(SQLite::Statement& s, int index, int v);
void BindField(SQLite::Statement& s, int index, const std::optional<int>& v);
void BindField(SQLite::Statement& s, int index, const std::string& v);
void BindField(SQLite::Statement& s, int index, float v);
void BindField(SQLite::Statement& s, int index, double v);
void BindField(SQLite::Statement& s, int index, const DateTime& v);

// True when the stored value is what binding v writes, kind included.
bool StoresAsIs(const SQLite::Column& c, int v);
bool StoresAsIs(const SQLite::Column& c, const std::optional<int>& v);
bool StoresAsIs(const SQLite::Column& c, const std::string& v);
bool StoresAsIs(const SQLite::Column& c, float v);
bool StoresAsIs(const SQLite::Column& c, double v);
bool StoresAsIs(const SQLite::Column& c, const DateTime& v);

}  // namespace mapping_detail

// A stored value that its field cannot hold: a date-time text that does not
// parse, an integer beyond the field's 32 bits, a real number where an
// integer belongs. A strict read throws std::runtime_error with Text(); a
// repairing read (Query::Repairing) gives the field the nearest sound value
// instead (a date-time: now; an integer: the field's limit nearest to it; a
// real: its whole part) and reports the fault.
struct FieldFault {
    std::string table;
    std::optional<int64_t> rowId;  // none when the statement has no id column
    std::string column;
    std::string found;    // the stored value, as text
    std::string as;       // what the field holds: "a date-time", "a whole number within 32 bits"
    std::string takenAs;  // the field's value instead (repairing reads)
    std::string Text() const;
};

namespace mapping_detail {

struct ColumnContext {
    std::string_view table;
    std::string_view column;
    std::optional<int64_t> rowId;
    std::vector<FieldFault>* faults = nullptr;  // set: repair and report instead of throwing
};
void ReadField(const SQLite::Column& c, int& out, ColumnContext where);
void ReadField(const SQLite::Column& c, std::optional<int>& out, ColumnContext where);
void ReadField(const SQLite::Column& c, std::string& out, ColumnContext where);
void ReadField(const SQLite::Column& c, float& out, ColumnContext where);
void ReadField(const SQLite::Column& c, double& out, ColumnContext where);
void ReadField(const SQLite::Column& c, DateTime& out, ColumnContext where);

template <class M>
constexpr std::string_view DeclaredType() {
    if constexpr (std::is_same_v<M, int> || std::is_same_v<M, std::optional<int>>) {
        return "integer";
    } else if constexpr (std::is_same_v<M, std::string>) {
        return "varchar";
    } else if constexpr (std::is_same_v<M, DateTime>) {
        return "datetime";
    } else {
        return "float";
    }
}

}  // namespace mapping_detail

class RecordMapper {
public:
    // `"name" type ` and, for the key, `primary key `, `autoincrement ` (an
    // optional key only) and `not null `.
    template <Record T>
    static std::string ColumnDeclaration(const ColumnMapping<T>& column) {
        std::string text = mapping_detail::Quote(column.name) + " ";
        text += std::visit(
            [](auto member) {
                using M = std::remove_reference_t<decltype(std::declval<T&>().*member)>;
                return mapping_detail::DeclaredType<M>();
            },
            column.field);
        text += " ";
        if (TableMapping<T>::IsKey(column)) {
            text += "primary key ";
            if (T::Mapping().AutoIncrementKey()) text += "autoincrement ";
            text += "not null ";
        }
        return text;
    }

    // create table if not exists "T"(\n<declarations joined by ",\n">)
    template <Record T>
    static std::string CreateTableStatement() {
        const auto& m = T::Mapping();
        std::string text = "create table if not exists " + mapping_detail::Quote(m.name) + "(\n";
        for (size_t i = 0; i < m.columns.size(); ++i) {
            if (i > 0) text += ",\n";
            text += ColumnDeclaration<T>(m.columns[i]);
        }
        text += ")";
        return text;
    }

    // Creates the table, or adds each missing column to an existing one with
    // the same declaration. Columns are never removed or changed.
    template <Record T>
    static void CreateTable(SQLite::Database& db) {
        const auto& m = T::Mapping();
        db.exec(CreateTableStatement<T>());
        bool added = false;
        const std::vector<std::string> existing = mapping_detail::ExistingColumns(db, m.name);
        for (const auto& column : m.columns) {
            bool found = false;
            for (const auto& name : existing)
                found = found || mapping_detail::SameColumnName(name, column.name);
            if (!found) {
                db.exec("alter table " + mapping_detail::Quote(m.name) + " add column " +
                        ColumnDeclaration<T>(column));
                added = true;
            }
        }
        // A kept select of all columns would go on with those of before.
        if (StatementCache* kept = StatementCache::Of(db); added && kept) kept->Clear();
    }

    // insert or replace over all columns: an existing row with obj's id is
    // overwritten whole; without an id a new row is made and obj takes its
    // id. Returns the rows written.
    template <Record T>
    static int InsertOrReplace(SQLite::Database& db, T& obj) {
        return Write(db, obj, "insert or replace into ", true);
    }

    // True when the row with obj's key holds exactly what saving obj would
    // write: every column of the table is a field of T and stores the value
    // (and the kind of value: integer, text, real, NULL) that the save would
    // bind. Such a save would leave the file as it is. False for a record
    // without a key, a missing row, or a table with columns T lacks (the
    // replace would clear them).
    template <Record T>
    static bool StoredAsIs(SQLite::Database& db, const T& obj) {
        const auto& m = T::Mapping();
        const ColumnMapping<T>* key = m.Find("id");
        if (!key) return false;
        const StatementCache::Lease lease = StatementCache::Prepare(
            db, "select * from " + mapping_detail::Quote(m.name) + " where \"id\" = ?");
        SQLite::Statement& statement = *lease;
        bool keyed = true;
        std::visit(
            [&](auto member) {
                using M = std::remove_cvref_t<decltype(obj.*member)>;
                if constexpr (std::is_same_v<M, std::optional<int>>) {
                    keyed = (obj.*member).has_value();
                    if (keyed) statement.bind(1, *(obj.*member));
                } else {
                    mapping_detail::BindField(statement, 1, obj.*member);
                }
            },
            key->field);
        if (!keyed || !statement.executeStep()) return false;
        if (statement.getColumnCount() != static_cast<int>(m.columns.size())) return false;
        for (const auto& column : m.columns) {
            int found = -1;
            for (int i = 0; i < statement.getColumnCount() && found < 0; ++i) {
                if (mapping_detail::SameColumnName(statement.getColumnName(i), column.name)) found = i;
            }
            if (found < 0) return false;
            const SQLite::Column stored = statement.getColumn(found);
            const bool same = std::visit(
                [&](auto member) { return mapping_detail::StoresAsIs(stored, obj.*member); }, column.field);
            if (!same) return false;
        }
        return true;
    }

    // Always a new row: an autoincrement key is left to the database (obj
    // takes the new id); a key of the game-data kind is written as it is.
    template <Record T>
    static int Insert(SQLite::Database& db, T& obj) {
        return Write(db, obj, "insert into ", !T::Mapping().AutoIncrementKey());
    }

    // Reads rows of a statement over T's table into records. With `faults`
    // a value its field cannot hold is repaired and reported there (see
    // FieldFault); without, the read throws.
    template <Record T>
    class RowReader {
    public:
        explicit RowReader(const SQLite::Statement& statement) {
            const auto& m = T::Mapping();
            const int count = statement.getColumnCount();
            for (const auto& column : m.columns) {
                int found = -1;
                for (int i = 0; i < count && found < 0; ++i) {
                    if (mapping_detail::SameColumnName(statement.getColumnName(i), column.name)) found = i;
                }
                if (TableMapping<T>::IsKey(column)) key_ = found;
                indexes_.push_back(found);
            }
        }
        T Read(const SQLite::Statement& statement, std::vector<FieldFault>* faults = nullptr) const {
            const auto& m = T::Mapping();
            std::optional<int64_t> rowId;
            if (key_ >= 0 && !statement.getColumn(key_).isNull())
                rowId = statement.getColumn(key_).getInt64();
            T obj{};
            for (size_t i = 0; i < m.columns.size(); ++i) {
                if (indexes_[i] < 0) continue;
                const SQLite::Column c = statement.getColumn(indexes_[i]);
                std::visit(
                    [&](auto member) {
                        mapping_detail::ReadField(c, obj.*member, {m.name, m.columns[i].name, rowId, faults});
                    },
                    m.columns[i].field);
            }
            return obj;
        }

    private:
        std::vector<int> indexes_;  // statement column of each field, -1 when missing
        int key_ = -1;              // statement column of the id
    };

private:
    template <Record T>
    static int Write(SQLite::Database& db, T& obj, const char* verb, bool withKey) {
        const auto& m = T::Mapping();
        std::string names, marks;
        for (const auto& column : m.columns) {
            if (!withKey && TableMapping<T>::IsKey(column)) continue;
            if (!names.empty()) {
                names += ",";
                marks += ",";
            }
            names += mapping_detail::Quote(column.name);
            marks += "?";
        }
        const StatementCache::Lease lease = StatementCache::Prepare(
            db, verb + mapping_detail::Quote(m.name) + "(" + names + ") values (" + marks + ")");
        SQLite::Statement& statement = *lease;
        int index = 1;
        for (const auto& column : m.columns) {
            if (!withKey && TableMapping<T>::IsKey(column)) continue;
            std::visit([&](auto member) { mapping_detail::BindField(statement, index, obj.*member); },
                       column.field);
            ++index;
        }
        const int written = statement.exec();
        if constexpr (requires { obj.id = std::optional<int>{}; }) {
            if (m.AutoIncrementKey() && (!withKey || !obj.id))
                obj.id = static_cast<int>(db.getLastInsertRowid());
        }
        return written;
    }
};

}  // namespace fp
