// The bus record. Created fresh by the sender for each send and shared, read
// only, by every receiver of that delivery. Numbers travel as decimal text,
// lists as compact JSON text. A new message has all five fields absent.
#pragma once

#include <optional>
#include <string>

namespace fp {

struct Message {
    std::optional<std::string> name;  // compared exactly (case-sensitive) by receivers
    std::optional<std::string> arg0;
    std::optional<std::string> arg1;
    std::optional<std::string> arg2;  // nothing reads it: no message of the catalogue uses it
    std::optional<std::string> arg3;  // no message of the catalogue uses it

    bool operator==(const Message&) const = default;
};

}  // namespace fp
