// One step of a scenario, as read from one line (see docs/scenarios.md).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/DateTime.hpp"
#include "engine/core/Math.hpp"

namespace fp {

struct ScenarioStep {
    enum class Kind {
        Host,         // text: a host command text for AppMsg
        HostAnswers,  // serial / gold / lastGold: what the stand-in host answers from now on
        Tap,          // path, or insect: an object by path, or the n-th flying insect
        Drag,         // path or from, then to (or from + by), over frames
        Frames,       // count frames
        Seconds,      // seconds of game time
        Clock,        // clockBy, or clockAt: move or set the wall clock
        Answer,       // text: "confirm", "cancel", "cage" or "eat" on the panel on top
        Expect,       // expect: dump field path → value or matcher
        ExpectLog,    // text (part: a fragment), count: a log line seen
        ExpectHost,   // text: a "cmd" sent to the host, count
        Dump,         // one dump line
        Restart,      // the game closed and started again on the same storage
        Repeat,       // steps, count times
    };

    Kind kind = Kind::Frames;
    int line = 0;  // 1-based line of the scenario file

    std::string text;
    std::string path;
    std::optional<int> insect;    // index among the insects flying, in creation order
    std::optional<Vector2> from;  // screen pixels, origin bottom-left
    Vector2 to{};                 // screen pixels; with byOffset, an offset from the start
    bool byOffset = false;
    uint64_t count = 0;  // Frames: frames; Drag: frames of movement
    double seconds = 0;  // Seconds: game seconds
    double within = 0;   // Tap, Answer: game seconds to wait for the target to show
    std::chrono::system_clock::duration clockBy{};
    std::optional<DateTime> clockAt;      // local time
    nlohmann::ordered_json expect;        // Expect: {path: value | {op: value}}
    bool part = false;                    // ExpectLog: a line holding text
    std::optional<uint64_t> expectCount;  // none: at least once

    std::vector<ScenarioStep> steps;  // Repeat: the steps, on this step's line
    nlohmann::ordered_json until;     // Repeat: stop once this expectation holds (null: never)
    bool optional = false;            // Tap, Answer: a target that never shows is no failure

    bool setSerial = false, setGold = false, setLastGold = false;  // HostAnswers: which to change
    std::optional<std::string> serial;                             // none: no serial in the answer
    std::optional<long long> gold, lastGold;                       // none: no value in the answer
};

}  // namespace fp
