// How a record type maps onto its table: table name = type name, one column
// per field, named as the field, in field order. The column named "id" is
// the primary key; an optional id (player records) is autoincrement and
// reads as absent until the record is first saved.
#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "data/DateTime.hpp"

namespace fp {

// The field kinds a record may hold, with the column type each declares:
// int and optional int "integer", text "varchar", float and double "float",
// date-time "datetime" (stored as text).
template <class T>
using FieldPointer =
    std::variant<int T::*, std::optional<int> T::*, std::string T::*, float T::*, double T::*, DateTime T::*>;

template <class T>
struct ColumnMapping {
    std::string_view name;  // column name = field name, exactly
    FieldPointer<T> field;
};

template <class T>
struct TableMapping {
    std::string_view name;                  // table name = record type name, exactly
    std::vector<ColumnMapping<T>> columns;  // in field order

    const ColumnMapping<T>* Find(std::string_view column) const {
        for (const auto& c : columns) {
            if (c.name == column) return &c;
        }
        return nullptr;
    }
    static bool IsKey(const ColumnMapping<T>& c) { return c.name == "id"; }
    // The key is assigned by the database (player records).
    bool AutoIncrementKey() const {
        const ColumnMapping<T>* key = Find("id");
        return key && std::holds_alternative<std::optional<int> T::*>(key->field);
    }
};

// A record type: a plain struct that lists its mapping once.
template <class T>
concept Record = requires {
    { T::Mapping() } -> std::same_as<const TableMapping<T>&>;
};

}  // namespace fp
