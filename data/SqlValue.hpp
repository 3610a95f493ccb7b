// One value for a query filter, always sent to SQLite as a bound parameter
// (never spliced into the statement text). An absent value is SQL NULL.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "data/DateTime.hpp"

namespace SQLite {
class Statement;
}

namespace fp {

class SqlValue {
public:
    SqlValue(std::nullopt_t) {}
    SqlValue(int v) : value_(static_cast<int64_t>(v)) {}
    SqlValue(long v) : value_(static_cast<int64_t>(v)) {}
    SqlValue(long long v) : value_(static_cast<int64_t>(v)) {}
    SqlValue(double v) : value_(v) {}
    SqlValue(const char* v) : value_(std::string(v)) {}
    SqlValue(std::string v) : value_(std::move(v)) {}
    SqlValue(std::string_view v) : value_(std::string(v)) {}
    // Stored as date-times are: the text "yyyy-MM-dd HH:mm:ss".
    SqlValue(const DateTime& v) : value_(v.ToString()) {}
    template <class U>
    SqlValue(const std::optional<U>& v) : SqlValue(v ? SqlValue(*v) : SqlValue(std::nullopt)) {}

    bool IsNull() const { return std::holds_alternative<std::monostate>(value_); }
    void Bind(SQLite::Statement& statement, int index) const;

private:
    std::variant<std::monostate, int64_t, double, std::string> value_;
};

}  // namespace fp
