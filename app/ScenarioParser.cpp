/*
 * Reads a scenario of one JSON object per line and turns each into a checked ScenarioStep. Parse
 * strips and counts the lines, ParseLine starts a step at depth 0, and ParseStep picks the branch
 * by the object's single key; a "repeat" calls ParseStep again for its inner steps. Small helpers
 * check and convert one value each, and the first failure throws a ScenarioError with the line
 * number, so a caller gets all steps or none. No state is kept between lines.
 */
#include "app/ScenarioParser.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <string_view>
#include <vector>

#include "app/ClockTime.hpp"
#include "data/DateTime.hpp"

namespace fp {

namespace {

using Json = nlohmann::ordered_json;

// Code behind a failed check relies on this not returning: it goes on to use the value as if the
// check had passed.
[[noreturn]] void Fail(int line, const std::string& reason) {
    throw ScenarioError(line, reason);
}

// One line with the keys in their written order, as Json is the ordered kind. It serves error
// messages and also the text of host commands and inner steps.
std::string Compact(const Json& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Keys of `object` must lie in `allowed`.
void OnlyKeys(const Json& object, const std::set<std::string>& allowed, int line, const std::string& step) {
    for (const auto& [key, value] : object.items()) {
        if (!allowed.count(key)) Fail(line, "\"" + step + "\" has no setting \"" + key + "\"");
    }
}

// Accepts 3, refuses -1 and 3.0. The library stores a negative literal as signed and one too big
// for 64 bits as floating point, so neither reaches the unsigned conversion.
uint64_t Count(const Json& j, int line, const std::string& what) {
    if (!j.is_number_integer() ||
        (j.is_number_integer() && !j.is_number_unsigned() && j.get<int64_t>() < 0)) {
        Fail(line, what + " must be a whole number of 0 or more, not " + Compact(j));
    }
    return j.get<uint64_t>();
}

// A count of frames: past this a step runs for hours even headless (it is
// about 19 days of game time at 60 frames a second).
uint64_t FrameCount(const Json& j, int line, const std::string& what) {
    const uint64_t n = Count(j, line, what);
    if (n > ScenarioParser::kMaxFrames) {
        Fail(line, what + " must be at most " + std::to_string(ScenarioParser::kMaxFrames) + " frames");
    }
    return n;
}

Vector2 Point(const Json& j, int line, const std::string& what) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) {
        Fail(line, what + " must be [x, y] in screen pixels, not " + Compact(j));
    }
    const double x = j[0].get<double>();
    const double y = j[1].get<double>();
    if (!std::isfinite(x) || !std::isfinite(y)) Fail(line, what + " must be finite");
    return {static_cast<float>(x), static_cast<float>(y)};
}

std::string Text(const Json& j, int line, const std::string& what) {
    if (!j.is_string() || j.get<std::string>().empty()) Fail(line, what + " must be a non-empty text");
    return j.get<std::string>();
}

std::optional<long long> Amount(const Json& j, int line, const std::string& what) {
    if (j.is_null()) return std::nullopt;
    if (!j.is_number_integer()) Fail(line, what + " must be a whole number or null, not " + Compact(j));
    // A literal above the signed maximum is stored as unsigned and would turn negative in the
    // conversion: 9223372036854775808 is refused, 9223372036854775807 passes.
    if (j.is_number_unsigned() &&
        j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<long long>::max())) {
        Fail(line, what + " is too large");
    }
    return j.get<long long>();
}

double Seconds(const Json& j, int line, const std::string& what) {
    if (!j.is_number() || !std::isfinite(j.get<double>()) || j.get<double>() < 0) {
        Fail(line, what + " must be a number of 0 or more");
    }
    // Past this the frames to run (at up to 10000 a second) would not fit a
    // frame count, and the game clock could not follow.
    if (j.get<double>() > 9e9) Fail(line, what + " must be at most 9e9 seconds");
    return j.get<double>();
}

bool Flag(const Json& object, const char* key, int line) {
    // Indexing a const object with an absent key is undefined in the JSON library, so presence is
    // tested first; absent means false.
    if (!object.contains(key)) return false;
    if (!object[key].is_boolean()) Fail(line, std::string("\"") + key + "\" must be true or false");
    return object[key].get<bool>();
}

// Seconds an answer waits, unless told, for its panel to open and settle.
constexpr double kAnswerWithin = 2;

// An object with exactly one key is read as a matcher, and its key must be one of these.
const std::set<std::string> kMatchers = {"contains", "lacks", "atLeast", "atMost", "not"};

// Checks only the shape of an expectation, for "expect" and for the "until" of a repeat; whether a
// path exists is not known here. Paths such as ".a", "a." and "a..b" are refused because they
// contain an empty name.
void CheckExpect(const Json& j, int line) {
    if (!j.is_object() || j.empty()) Fail(line, "an expectation must be an object of field paths and values");
    for (const auto& [path, value] : j.items()) {
        if (path.empty() || path.front() == '.' || path.back() == '.' ||
            path.find("..") != std::string::npos) {
            Fail(line, "\"" + path + "\" is not a field path (names joined by dots)");
        }
        // A list index longer than nine digits names no element a dump holds.
        for (size_t start = 0; start < path.size();) {
            const size_t dot = std::min(path.find('.', start), path.size());
            const std::string_view name = std::string_view(path).substr(start, dot - start);
            // Nine digits stay below the limit of a 32-bit int, 999999999 against 2147483647. Only
            // all-digit names are measured, so long field names pass.
            if (name.size() > 9 && std::all_of(name.begin(), name.end(), [](char c) {
                    return std::isdigit(static_cast<unsigned char>(c));
                })) {
                Fail(line, "\"" + path + "\" has an index of more than nine digits");
            }
            // For the last name dot equals the path's length, so start moves past the end and the
            // loop stops.
            start = dot + 1;
        }
        if (value.is_object() && value.size() == 1 && kMatchers.count(value.begin().key())) {
            const std::string op = value.begin().key();
            // Only the two comparisons have their operand checked; "contains", "lacks" and "not"
            // accept any value here.
            if ((op == "atLeast" || op == "atMost") && !value.begin().value().is_number()) {
                Fail(line, "\"" + op + "\" takes a number");
            }
        } else if (value.is_object() && value.size() == 1) {
            // A one-key object is read as a matcher: catch a misspelt one.
            Fail(line,
                 "\"" + value.begin().key() +
                     "\" is no matcher (contains, lacks, atLeast, atMost, not); compare objects key by key");
        }
    }
}

}  // namespace

// Adds up number-and-unit pairs and applies one leading sign to the whole sum: "+1h30m" is 3600 +
// 1800 = 5400 seconds, and "-1d12h" is -(86400 + 43200) = -129600. Units may come in any order and
// repeat. Empty text, a lone sign or anything unreadable gives nullopt, not an exception, so the
// caller can word the error.
std::optional<std::chrono::system_clock::duration> ScenarioParser::ParseDuration(std::string_view text) {
    size_t i = 0;
    double sign = 1;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        sign = text[i] == '-' ? -1 : 1;
        ++i;
    }
    if (i == text.size()) return std::nullopt;
    double seconds = 0;
    while (i < text.size()) {
        const size_t start = i;
        bool dot = false;
        // Takes at most one dot. In "1.2.3s" the number ends at the second dot, which is then no
        // unit, and the text is refused.
        while (i < text.size() &&
               (std::isdigit(static_cast<unsigned char>(text[i])) || (text[i] == '.' && !dot))) {
            if (text[i] == '.') dot = true;
            ++i;
        }
        // Refuses a unit without a number ("h") and a number without a unit ("90").
        if (i == start || i == text.size()) return std::nullopt;
        const std::string number(text.substr(start, i - start));
        // A dot without digits passes the loop above, and strtod would read it as 0; ".5" and "5."
        // are numbers.
        if (number == ".") return std::nullopt;
        // strtod, not stod: digits too many for a double give inf (refused
        // below) instead of an out_of_range failure.
        const double value = std::strtod(number.c_str(), nullptr);
        double unit = 0;
        switch (text[i]) {
            case 's':
                unit = 1;
                break;
            case 'm':
                unit = 60;
                break;
            case 'h':
                unit = 3600;
                break;
            case 'd':
                unit = 86400;
                break;
            default:
                return std::nullopt;
        }
        ++i;
        seconds += value * unit;
    }
    // About 290 years either way fits the clock's nanoseconds.
    if (!std::isfinite(seconds) || seconds > 9e9) return std::nullopt;
    return std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double>(sign * seconds));
}

// The number only labels the step and its errors; it is not checked against anything.
ScenarioStep ScenarioParser::ParseLine(std::string_view lineText, int line) {
    return ParseStep(lineText, line, 0);
}

namespace {

// How deep brackets nest in a JSON text, strings skipped. The JSON library
// writes and compares nested values by recursion: a line nested thousands
// deep would run the stack out before any check could refuse it.
int NestingDepth(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so the quote in \" does not end the string and brackets
            // after it are not counted.
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // {"repeat":{"times":2,"steps":[{"frames":1}]}} reaches 4: two objects, the list, then
            // the inner step.
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            // Unbalanced closers may take this below zero; that is harmless to the maximum, and
            // the JSON reader refuses such text later.
            --depth;
        }
    }
    return deepest;
}

}  // namespace

// Depth counts the repeats around this step: 0 for a step written on its own line, one more for
// each enclosing repeat. Every inner step passes the same checks as an outer one and carries the
// line number of the whole line.
ScenarioStep ScenarioParser::ParseStep(std::string_view lineText, int line, int depth) {
    if (NestingDepth(lineText) > kMaxNesting) {
        Fail(line, "the line nests deeper than " + std::to_string(kMaxNesting) + " brackets");
    }
    Json j;
    // The JSON reader keeps one value of a key given twice: a line saying
    // two things at once is refused instead.
    std::vector<std::set<std::string>> keys;
    std::string twice;
    // Holds one key set per open object, pushed at its start and popped at its end, so the same
    // key in nested or neighbouring objects is no duplicate. Only the first repeated key is kept
    // for the message. Returning true keeps the value in the result.
    const Json::parser_callback_t noDuplicates = [&](int, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start) {
            keys.emplace_back();
        } else if (event == Json::parse_event_t::object_end) {
            if (!keys.empty()) keys.pop_back();
        } else if (event == Json::parse_event_t::key && !keys.empty() && twice.empty() &&
                   !keys.back().insert(parsed.get<std::string>()).second) {
            twice = parsed.get<std::string>();
        }
        return true;
    };
    try {
        j = Json::parse(lineText.begin(), lineText.end(), noDuplicates);
    } catch (const Json::exception& e) {
        Fail(line, std::string("not JSON: ") + e.what());
    }
    // Checked once the parse is over, so a syntax error anywhere in the line is reported ahead of
    // a repeated key.
    if (!twice.empty()) Fail(line, "the key \"" + twice + "\" is given twice in one object");
    if (!j.is_object() || j.size() != 1) Fail(line, "a step is a JSON object with exactly one key");
    const std::string verb = j.begin().key();
    // Refers into j, which must therefore stay alive and unchanged until the step is filled in.
    const Json& v = j.begin().value();
    ScenarioStep s;
    s.line = line;
    using K = ScenarioStep::Kind;

    if (verb == "host") {
        s.kind = K::Host;
        // A string is sent on unparsed, which lets a scenario give the host text that is not JSON
        // or is empty. An object is written out compactly.
        if (v.is_string()) {
            s.text = v.get<std::string>();
        } else if (v.is_object()) {
            s.text = Compact(v);
        } else {
            Fail(line, "\"host\" takes a command object or its text");
        }
    } else if (verb == "hostAnswers") {
        s.kind = K::HostAnswers;
        if (!v.is_object() || v.empty())
            Fail(line, "\"hostAnswers\" takes {\"serial\", \"gold\", \"lastGold\"}");
        OnlyKeys(v, {"serial", "gold", "lastGold"}, line, verb);
        // The set flags tell an absent key from a null one: {"gold":null} gives setGold true with
        // no amount, while leaving "gold" out gives setGold false.
        if (v.contains("serial")) {
            s.setSerial = true;
            if (!v["serial"].is_null()) {
                if (!v["serial"].is_string()) Fail(line, "\"serial\" must be a text or null");
                s.serial = v["serial"].get<std::string>();
            }
        }
        if (v.contains("gold")) {
            s.setGold = true;
            s.gold = Amount(v["gold"], line, "\"gold\"");
        }
        if (v.contains("lastGold")) {
            s.setLastGold = true;
            s.lastGold = Amount(v["lastGold"], line, "\"lastGold\"");
        }
    } else if (verb == "tap") {
        s.kind = K::Tap;
        if (v.is_string()) {
            s.path = Text(v, line, "\"tap\"");
        } else if (v.is_object() && (v.contains("insect") != v.contains("path"))) {
            OnlyKeys(v, {"insect", "path", "within", "optional"}, line, verb);
            s.optional = Flag(v, "optional", line);
            if (v.contains("insect")) {
                // Clamped before narrowing to int: 5000000000 becomes 1073741824 instead of
                // wrapping to some other, possibly small, index.
                s.insect =
                    static_cast<int>(std::min<uint64_t>(Count(v["insect"], line, "\"insect\""), 1u << 30));
            } else {
                s.path = Text(v["path"], line, "\"path\"");
            }
            if (v.contains("within")) s.within = Seconds(v["within"], line, "\"within\"");
        } else {
            Fail(line, "\"tap\" takes an object path or {\"path\" or \"insect\", \"within\"}");
        }
    } else if (verb == "drag") {
        s.kind = K::Drag;
        if (!v.is_object()) Fail(line, "\"drag\" takes {\"from\", \"to\" or \"by\", \"frames\"}");
        OnlyKeys(v, {"from", "to", "by", "frames"}, line, verb);
        if (!v.contains("from")) Fail(line, "\"drag\" needs \"from\" (an object path or [x, y])");
        // A text start goes to path and a point to from, so the step holds one or the other.
        if (v["from"].is_string()) {
            s.path = Text(v["from"], line, "\"from\"");
        } else {
            s.from = Point(v["from"], line, "\"from\"");
        }
        // Equality means both or neither was given.
        if (v.contains("to") == v.contains("by")) Fail(line, "\"drag\" needs one of \"to\" and \"by\"");
        if (v.contains("to")) {
            s.to = Point(v["to"], line, "\"to\"");
        } else {
            // The same field holds an end point or an offset from the start, and byOffset says
            // which; code reading "to" has to look at the flag first.
            s.to = Point(v["by"], line, "\"by\"");
            s.byOffset = true;
        }
        // Ten frames unless told. An explicit 0 passes FrameCount, which allows it for "frames",
        // and is refused here.
        s.count = v.contains("frames") ? FrameCount(v["frames"], line, "\"frames\"") : 10;
        if (s.count == 0) Fail(line, "a drag takes at least one frame");
    } else if (verb == "frames") {
        s.kind = K::Frames;
        s.count = FrameCount(v, line, "\"frames\"");
    } else if (verb == "seconds") {
        s.kind = K::Seconds;
        s.seconds = Seconds(v, line, "\"seconds\"");
    } else if (verb == "clock") {
        s.kind = K::Clock;
        const std::string t = Text(v, line, "\"clock\"");
        // A date sets clockAt and a duration clockBy, never both. The date is tried first; a text
        // like "2030-01-01 00:00:00" could not pass as a duration anyway, since "-" is no unit.
        if (auto at = DateTime::Parse(t)) {
            if (!ClockTime(*at)) Fail(line, "\"" + t + "\" lies beyond the years the clock can hold");
            s.clockAt = *at;
        } else if (auto by = ParseDuration(t)) {
            s.clockBy = *by;
        } else {
            Fail(line,
                 "\"" + t + "\" is neither a duration (\"+4200m\", \"+3d\") nor \"yyyy-MM-dd HH:mm:ss\"");
        }
    } else if (verb == "answer") {
        s.kind = K::Answer;
        // Set ahead of both forms, so the short form and an object without "within" wait the same
        // time.
        s.within = kAnswerWithin;
        if (v.is_object()) {
            OnlyKeys(v, {"button", "within", "optional"}, line, verb);
            s.optional = Flag(v, "optional", line);
            if (!v.contains("button")) Fail(line, "\"answer\" needs \"button\"");
            s.text = Text(v["button"], line, "\"button\"");
            if (v.contains("within")) s.within = Seconds(v["within"], line, "\"within\"");
        } else {
            s.text = Text(v, line, "\"answer\"");
        }
        // Checked after both forms have filled the text, so the list of buttons stands in one
        // place.
        if (s.text != "confirm" && s.text != "cancel" && s.text != "cage" && s.text != "eat") {
            Fail(line, "\"answer\" is one of confirm, cancel, cage, eat, not \"" + s.text + "\"");
        }
    } else if (verb == "expect") {
        s.kind = K::Expect;
        CheckExpect(v, line);
        s.expect = v;
    } else if (verb == "expectLog") {
        s.kind = K::ExpectLog;
        if (v.is_string()) {
            s.text = Text(v, line, "\"expectLog\"");
        } else if (v.is_object()) {
            OnlyKeys(v, {"text", "part", "count"}, line, verb);
            if (v.contains("text") == v.contains("part"))
                Fail(line, "\"expectLog\" needs one of \"text\" and \"part\"");
            // Remembers which key was used, as both put their text in the same field: "part" for a
            // fragment of a log line, "text" for a whole one.
            s.part = v.contains("part");
            s.text = Text(s.part ? v["part"] : v["text"], line, s.part ? "\"part\"" : "\"text\"");
            if (v.contains("count")) s.expectCount = Count(v["count"], line, "\"count\"");
        } else {
            Fail(line, "\"expectLog\" takes a log line or {\"text\"|\"part\", \"count\"}");
        }
    } else if (verb == "expectHost") {
        s.kind = K::ExpectHost;
        if (v.is_string()) {
            s.text = Text(v, line, "\"expectHost\"");
        } else if (v.is_object()) {
            OnlyKeys(v, {"cmd", "count"}, line, verb);
            if (!v.contains("cmd")) Fail(line, "\"expectHost\" needs \"cmd\"");
            s.text = Text(v["cmd"], line, "\"cmd\"");
            if (v.contains("count")) s.expectCount = Count(v["count"], line, "\"count\"");
        } else {
            Fail(line, "\"expectHost\" takes a command name or {\"cmd\", \"count\"}");
        }
    } else if (verb == "repeat") {
        s.kind = K::Repeat;
        if (!v.is_object()) Fail(line, "\"repeat\" takes {\"times\": n, \"steps\": [step, ...]}");
        OnlyKeys(v, {"times", "steps", "until"}, line, verb);
        if (v.contains("until")) {
            // Held to the same rules as "expect", so a bad path fails while reading and not in the
            // middle of a run.
            CheckExpect(v["until"], line);
            s.until = v["until"];
        }
        if (!v.contains("times") || !v.contains("steps"))
            Fail(line, "\"repeat\" needs \"times\" and \"steps\"");
        // Uses Count, not FrameCount: the frame limit does not apply to repetitions, and 0 is
        // accepted.
        s.count = Count(v["times"], line, "\"times\"");
        if (!v["steps"].is_array() || v["steps"].empty()) Fail(line, "\"steps\" must be a list of steps");
        // With a limit of 3, repeats at depths 0, 1 and 2 pass and a fourth level is refused. The
        // test precedes the recursion, so it also bounds the stack.
        if (depth >= kMaxRepeatDepth) {
            Fail(line, "repeats nest at most " + std::to_string(kMaxRepeatDepth) + " deep");
        }
        // Each inner step goes back to text and through the whole parser again, so deeper nesting
        // repeats that work. Repeated keys were already caught on the outer line, before the
        // rewriting could hide them.
        for (const auto& inner : v["steps"]) s.steps.push_back(ParseStep(Compact(inner), line, depth + 1));
    } else if (verb == "dump" || verb == "restart") {
        s.kind = verb == "dump" ? K::Dump : K::Restart;
        // Refuses false as well, so a step that reads as switched off is not carried out.
        if (!v.is_boolean() || !v.get<bool>()) Fail(line, "\"" + verb + "\" takes true");
    } else {
        Fail(line, "unknown step \"" + verb + "\"");
    }
    return s;
}

// Returns the steps in the order of their lines; a scenario with no steps gives an empty list, not
// an error.
std::vector<ScenarioStep> ScenarioParser::Parse(std::istream& in) {
    std::vector<ScenarioStep> steps;
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        // Counts blank and comment lines too, so the number in an error is the line's place in the
        // text.
        ++number;
        // Removes the carriage return that getline leaves on lines ending in CR LF.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        size_t first = 0;
        while (first < text.size() && (text[first] == ' ' || text[first] == '\t')) ++first;
        const std::string_view body = std::string_view(text).substr(first);
        if (body.empty() || body.starts_with("#") || body.starts_with("//")) continue;
        steps.push_back(ParseLine(body, number));
    }
    // The loop ends the same way at the end of the input and on a read error; only bad() tells
    // them apart, and without it a cut-off scenario would pass as complete. The line named is the
    // one after the last line read.
    if (in.bad()) Fail(number + 1, "the scenario could not be read");
    return steps;
}

}  // namespace fp
