/*
 * Binds a filter value as the kind it holds: 64-bit integer, real, text or NULL.
 */
#include "data/SqlValue.hpp"

#include <SQLiteCpp/Statement.h>

namespace fp {

void SqlValue::Bind(SQLite::Statement& statement, int index) const {
    if (const auto* i = std::get_if<int64_t>(&value_)) {
        statement.bind(index, *i);
    } else if (const auto* d = std::get_if<double>(&value_)) {
        statement.bind(index, *d);
    } else if (const auto* s = std::get_if<std::string>(&value_)) {
        statement.bind(index, *s);
    } else {
        // Query writes "is null" for this case and skips the call.
        statement.bind(index);
    }
}

}  // namespace fp
