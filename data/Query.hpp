// Queries over one record type's table, on either connection:
//
//   Query<LevelModel>(excel).Where("id", 5).First();                 // std::optional<LevelModel>
//   Query<OwnedItemModel>(data).Where("sn", sn).Where("itemId", 3)
//       .OrderByDescending("num").First();
//   Query<OwnedItemModel>(data).Where("sn", sn).All();               // storage order
//   Query<OwnedItemModel>(data).Where("sn", sn).Count();
//   Query<OwnedItemModel>(data).Where("sn", sn).Delete();            // rows deleted
//   Delete<OwnedPetModel>(data, *pet.id);                            // by key
//
// Filters are equalities joined by "and"; an absent value (std::nullopt)
// matches NULL. Values are bound parameters, so a serial such as
// x' OR '1'='1 is matched as the plain text it is. Column names must be
// fields of the record (std::invalid_argument otherwise). On a connection
// with a StatementCache each query text is compiled once and run again;
// every run still reads the file.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "data/RecordMapper.hpp"
#include "data/SqlValue.hpp"
#include "data/StatementCache.hpp"
#include "data/TableMapping.hpp"

namespace fp {

template <Record T>
class Query {
public:
    explicit Query(SQLite::Database& db) : db_(&db) {}

    Query& Where(std::string_view column, SqlValue value) {
        filters_.emplace_back(std::string(Checked(column)), std::move(value));
        return *this;
    }
    Query& OrderBy(std::string_view column) {
        order_.push_back(mapping_detail::Quote(Checked(column)));
        return *this;
    }
    Query& OrderByDescending(std::string_view column) {
        order_.push_back(mapping_detail::Quote(Checked(column)) + " desc");
        return *this;
    }
    // Rows read from here on repair values their fields cannot hold and
    // report them in `faults` instead of throwing (see FieldFault).
    Query& Repairing(std::vector<FieldFault>* faults) {
        faults_ = faults;
        return *this;
    }

    std::optional<T> First() const {
        const StatementCache::Lease lease = StatementCache::Prepare(
            *db_, "select * from " + Table() + WhereText() + OrderText() + " limit 1");
        SQLite::Statement& statement = *lease;
        Bind(statement);
        if (!statement.executeStep()) return std::nullopt;
        return typename RecordMapper::template RowReader<T>(statement).Read(statement, faults_);
    }

    std::vector<T> All() const {
        const StatementCache::Lease lease =
            StatementCache::Prepare(*db_, "select * from " + Table() + WhereText() + OrderText());
        SQLite::Statement& statement = *lease;
        Bind(statement);
        std::vector<T> rows;
        // Columns are matched once the first step ran: a kept statement is
        // compiled again there when the table gained columns since.
        std::optional<typename RecordMapper::template RowReader<T>> reader;
        while (statement.executeStep()) {
            if (!reader) reader.emplace(statement);
            rows.push_back(reader->Read(statement, faults_));
        }
        return rows;
    }

    int Count() const {
        const StatementCache::Lease lease =
            StatementCache::Prepare(*db_, "select count(*) from " + Table() + WhereText());
        SQLite::Statement& statement = *lease;
        Bind(statement);
        statement.executeStep();
        return statement.getColumn(0).getInt();
    }

    // Deletes the matching rows (every row when no filter is given).
    int Delete() const {
        const StatementCache::Lease lease =
            StatementCache::Prepare(*db_, "delete from " + Table() + WhereText());
        SQLite::Statement& statement = *lease;
        Bind(statement);
        return statement.exec();
    }

private:
    static std::string_view Checked(std::string_view column) {
        if (!T::Mapping().Find(column)) {
            throw std::invalid_argument("no column \"" + std::string(column) + "\" in " +
                                        std::string(T::Mapping().name));
        }
        return column;
    }
    static std::string Table() { return mapping_detail::Quote(T::Mapping().name); }
    std::string WhereText() const {
        std::string text;
        for (const auto& [column, value] : filters_) {
            text += text.empty() ? " where " : " and ";
            text += mapping_detail::Quote(column) + (value.IsNull() ? " is null" : " = ?");
        }
        return text;
    }
    std::string OrderText() const {
        std::string text;
        for (const auto& o : order_) text += (text.empty() ? " order by " : ",") + o;
        return text;
    }
    void Bind(SQLite::Statement& statement) const {
        int index = 1;
        for (const auto& [column, value] : filters_) {
            if (!value.IsNull()) value.Bind(statement, index++);
        }
    }

    SQLite::Database* db_;
    std::vector<std::pair<std::string, SqlValue>> filters_;
    std::vector<std::string> order_;
    std::vector<FieldFault>* faults_ = nullptr;
};

// Deletes the row with key `id`; returns the rows deleted (0 or 1).
template <Record T>
int Delete(SQLite::Database& db, int id) {
    return Query<T>(db).Where("id", id).Delete();
}

}  // namespace fp
