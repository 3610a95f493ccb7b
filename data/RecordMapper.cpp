#include "data/RecordMapper.hpp"

#include <sqlite3.h>

#include <cstring>

#include <SQLiteCpp/Column.h>

namespace fp::mapping_detail {

std::string Quote(std::string_view identifier) {
    std::string text = "\"";
    for (const char c : identifier) {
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
    return c.getType() == SQLITE_INTEGER && c.getInt64() == v;
}
bool StoresAsIs(const SQLite::Column& c, const std::optional<int>& v) {
    return v ? StoresAsIs(c, *v) : c.isNull();
}
bool StoresAsIs(const SQLite::Column& c, const std::string& v) {
    if (c.getType() != SQLITE_TEXT || static_cast<size_t>(c.getBytes()) != v.size()) return false;
    return v.empty() || std::memcmp(c.getText(), v.data(), v.size()) == 0;
}
bool StoresAsIs(const SQLite::Column& c, float v) {
    return StoresAsIs(c, static_cast<double>(v));
}
bool StoresAsIs(const SQLite::Column& c, double v) {
    // A column of real affinity reads a whole value back as a real as well.
    return c.getType() == SQLITE_FLOAT && c.getDouble() == v;
}
bool StoresAsIs(const SQLite::Column& c, const DateTime& v) {
    return StoresAsIs(c, v.ToString());
}

void ReadField(const SQLite::Column& c, int& out, ColumnContext) {
    out = c.isNull() ? 0 : c.getInt();
}

void ReadField(const SQLite::Column& c, std::optional<int>& out, ColumnContext) {
    if (c.isNull()) {
        out.reset();
    } else {
        out = c.getInt();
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
        throw std::runtime_error("cannot read \"" + text + "\" as a date-time in " +
                                 std::string(where.table) + "." + std::string(where.column));
    }
    out = *parsed;
}

}  // namespace fp::mapping_detail
