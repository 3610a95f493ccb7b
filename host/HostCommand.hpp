// The text form of one command between the game and its host: a JSON object
// of text keys and text values.
//
// Reading (host to game) takes exactly one JSON object, optionally preceded
// by a UTF-8 byte order mark and surrounded by JSON whitespace. Each value
// must be a JSON string or a JSON number; a number becomes its decimal text:
// an integer its digits however many there are (7 gives "7", -0 gives "0"),
// any other number the text as written ("1.50", "2e3"). A key given twice
// keeps its last value. Anything else (not JSON, not an object, a value that
// is an object, array, true, false or null, invalid UTF-8, a lone surrogate
// escape, text after the object) is refused, naming the byte offset and the
// reason: TryParse returns none and fills a Refusal, with no exception on
// the way (host text is outside input, refused often); Parse throws
// HostCommandError with the refusal's text. Reading never recurses: a
// megabyte of brackets is refused at its first bracket.
//
// Writing (game to host) gives the indented form: "{", one line per key
// indented by two spaces as "key": "value" with a comma after every entry
// but the last, then "}", lines joined by a single line feed. Keys come in
// the map's (sorted) order.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace fp {

class HostCommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class HostCommand {
public:
    using Map = std::map<std::string, std::string>;

    // Why a text was refused: where reading stopped and what it expected.
    struct Refusal {
        size_t at = 0;       // byte offset into the text, at most its size
        std::string reason;  // "expected ':' after the key"
        // "host command refused at byte <at>: <reason>"
        std::string Text() const;
    };

    // None when the text is refused; then `refusal` (when given) says why.
    static std::optional<Map> TryParse(std::string_view text, Refusal* refusal = nullptr);
    // Throws HostCommandError with Refusal::Text() when the text is refused.
    static Map Parse(std::string_view text);
    // Throws HostCommandError when a key or value is not valid UTF-8.
    static std::string Write(const Map& parameters);
};

}  // namespace fp
