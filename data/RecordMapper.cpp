/*
 * Does the type-dependent work under the RecordMapper templates, which pick an overload by each
 * field's type. BindField writes a value, ReadField converts a stored one back, and StoresAsIs
 * tells whether a save would change it, so the three must agree on how a type is stored. Values a
 * field cannot hold pass through Fault, which throws in a strict read and records the repair in a
 * repairing one.
 */
#include "data/RecordMapper.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#include <SQLiteCpp/Column.h>

#include "data/DateTimeUtilities.hpp"

namespace fp::mapping_detail {

std::string Quote(std::string_view identifier) {
    std::string text = "\"";
    for (const char c : identifier) {
        // A quote inside the name is doubled, so a"b becomes "a""b" and cannot end the identifier
        // early.
        if (c == '"') text += '"';
        text += c;
    }
    text += '"';
    return text;
}

bool SameColumnName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        // Folds ASCII letters alone, as SQLite does: ItemID equals itemId, while accented letters
        // must match exactly.
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::vector<std::string> ExistingColumns(SQLite::Database& db, std::string_view table) {
    SQLite::Statement query(db, "select name from pragma_table_info(?)");
    query.bind(1, std::string(table));
    std::vector<std::string> names;
    while (query.executeStep()) names.push_back(query.getColumn(0).getString());
    return names;
}

void BindField(SQLite::Statement& s, int index, int v) {
    s.bind(index, v);
}

void BindField(SQLite::Statement& s, int index, const std::optional<int>& v) {
    if (v) {
        s.bind(index, *v);
    } else {
        // Binding without a value writes NULL, which for a key lets SQLite choose the id.
        s.bind(index);
    }
}

void BindField(SQLite::Statement& s, int index, const std::string& v) {
    s.bind(index, v);
}
void BindField(SQLite::Statement& s, int index, float v) {
    s.bind(index, static_cast<double>(v));
}
void BindField(SQLite::Statement& s, int index, double v) {
    s.bind(index, v);
}
void BindField(SQLite::Statement& s, int index, const DateTime& v) {
    s.bind(index, v.ToString());
}

bool StoresAsIs(const SQLite::Column& c, int v) {
    // The kind is compared too: a stored text "5" reads as 5, yet saving would write an integer.
    // The 64-bit read keeps a larger number from wrapping into a match.
    return c.getType() == SQLITE_INTEGER && c.getInt64() == v;
}
bool StoresAsIs(const SQLite::Column& c, const std::optional<int>& v) {
    return v ? StoresAsIs(c, *v) : c.isNull();
}
bool StoresAsIs(const SQLite::Column& c, const std::string& v) {
    // Comparing lengths first keeps memcmp within both buffers and lets text with embedded zero
    // bytes compare in full.
    if (c.getType() != SQLITE_TEXT || static_cast<size_t>(c.getBytes()) != v.size()) return false;
    return v.empty() || std::memcmp(c.getText(), v.data(), v.size()) == 0;
}
bool StoresAsIs(const SQLite::Column& c, float v) {
    // Widened just as BindField widens it, so both sides are the same double.
    return StoresAsIs(c, static_cast<double>(v));
}
bool StoresAsIs(const SQLite::Column& c, double v) {
    // A column of real affinity reads a whole value back as a real as well.
    return c.getType() == SQLITE_FLOAT && c.getDouble() == v;
}
bool StoresAsIs(const SQLite::Column& c, const DateTime& v) {
    // Compares the text, not the moment: a date-time stored in another spelling counts as
    // different, because a save would rewrite it.
    return StoresAsIs(c, v.ToString());
}

namespace {

// Hands the fault to a repairing read, or throws it.
void Fault(const ColumnContext& where, std::string found, const char* as, std::string takenAs) {
    FieldFault fault{std::string(where.table), where.rowId, std::string(where.column),
                     std::move(found),         as,          std::move(takenAs)};
    if (!where.faults) {
        // A strict read takes no value instead, so the message must not end in "; taken as".
        fault.takenAs.clear();
        throw std::runtime_error(fault.Text());
    }
    where.faults->push_back(std::move(fault));
}

// An integer field's value: SQLite's own conversion wraps a 64-bit value
// into 32 bits, so the range is checked first.
int ReadInt(const SQLite::Column& c, const ColumnContext& where) {
    constexpr int64_t low = std::numeric_limits<int>::min();
    constexpr int64_t high = std::numeric_limits<int>::max();
    if (c.getType() == SQLITE_FLOAT) {
        const double d = c.getDouble();
        // NaN becomes 0 here because casting it to int is undefined; it still differs from d below
        // and is reported.
        const double whole = std::isnan(d) ? 0.0 : std::trunc(d);
        // Limits are tested before the cast, which is undefined beyond int's range.
        const int value = whole <= static_cast<double>(low)    ? static_cast<int>(low)
                          : whole >= static_cast<double>(high) ? static_cast<int>(high)
                                                               : static_cast<int>(whole);
        // 3.0 passes as 3; 2.7 is reported and taken as 2; 3e9 is whole but too large, so it is
        // reported and taken as 2147483647.
        if (whole != d || whole < static_cast<double>(low) || whole > static_cast<double>(high)) {
            Fault(where, c.getString(), "a whole number within 32 bits", std::to_string(value));
        }
        return value;
    }
    const int64_t v = c.getInt64();
    if (v < low || v > high) {
        // 3000000000 becomes 2147483647, where a plain narrowing would give -1294967296.
        const int value = static_cast<int>(std::clamp(v, low, high));
        Fault(where, std::to_string(v), "a whole number within 32 bits", std::to_string(value));
        return value;
    }
    return static_cast<int>(v);
}

}  // namespace

void ReadField(const SQLite::Column& c, int& out, ColumnContext where) {
    out = c.isNull() ? 0 : ReadInt(c, where);
}

void ReadField(const SQLite::Column& c, std::optional<int>& out, ColumnContext where) {
    if (c.isNull()) {
        out.reset();
    } else {
        out = ReadInt(c, where);
    }
}

void ReadField(const SQLite::Column& c, std::string& out, ColumnContext) {
    out = c.isNull() ? std::string() : c.getString();
}

void ReadField(const SQLite::Column& c, float& out, ColumnContext) {
    out = c.isNull() ? 0.0f : static_cast<float>(c.getDouble());
}

void ReadField(const SQLite::Column& c, double& out, ColumnContext) {
    out = c.isNull() ? 0.0 : c.getDouble();
}

void ReadField(const SQLite::Column& c, DateTime& out, ColumnContext where) {
    if (c.isNull()) {
        out = DateTime();
        return;
    }
    const std::string text = c.getString();
    const std::optional<DateTime> parsed = DateTime::Parse(text);
    if (!parsed) {
        // Taken as now: a pet read so is neither away nor lost for it.
        out = DateTimeUtilities::Now().WithoutFraction();
        // Reached with the substitute already in place; in a strict read this call throws.
        Fault(where, text, "a date-time", out.ToString());
        return;
    }
    out = *parsed;
}

}  // namespace fp::mapping_detail

namespace fp {

std::string FieldFault::Text() const {
    std::string text = "cannot read \"" + found + "\" as " + as + " in " + table + "." + column;
    // The row is named when the statement had a non-null id column.
    if (rowId) text += " of row " + std::to_string(*rowId);
    if (!takenAs.empty()) text += "; taken as " + takenAs;
    return text;
}

}  // namespace fp
