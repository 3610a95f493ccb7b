// A record as one JSON object: one key per column, in column order, named
// as the column. Date-times are their stored text "yyyy-MM-dd HH:mm:ss", an
// absent id is null. Used by the state dump and the status report, so the
// keys are the player file's own column names.
#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include <nlohmann/json.hpp>

#include "data/TableMapping.hpp"

namespace fp {

class RecordJson {
public:
    template <Record T>
    static nlohmann::ordered_json From(const T& record) {
        nlohmann::ordered_json out = nlohmann::ordered_json::object();
        for (const auto& column : T::Mapping().columns) {
            const std::string key(column.name);
            std::visit(
                [&](auto member) {
                    const auto& value = record.*member;
                    using V = std::decay_t<decltype(value)>;
                    if constexpr (std::is_same_v<V, DateTime>) {
                        out[key] = value.ToString();
                    } else if constexpr (std::is_same_v<V, std::optional<int>>) {
                        out[key] = value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
                    } else {
                        out[key] = value;
                    }
                },
                column.field);
        }
        return out;
    }
};

}  // namespace fp
