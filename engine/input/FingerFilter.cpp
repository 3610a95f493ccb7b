/*
 * Copies out the fingers that pass the settings, in list order, and converts those settings to and
 * from JSON.
 */
#include "engine/input/FingerFilter.hpp"

#include <nlohmann/json.hpp>

#include "engine/input/Input.hpp"

namespace fp {

std::vector<Finger> FingerFilter::Filter(const std::vector<Finger>& fingers) const {
    std::vector<Finger> out;
    for (const Finger& f : fingers) {
        if (ignoreStartedOverGui && f.startedOverGui) continue;
        if (ignoreLifted && f.up) continue;
        out.push_back(f);
    }
    // Counted after the drops: with 2 required, three passing fingers give an empty list, not the
    // first two.
    if (requiredFingerCount > 0 && static_cast<int>(out.size()) != requiredFingerCount) out.clear();
    return out;
}

std::vector<Finger> FingerFilter::Get(const Input& input) const {
    return Filter(input.Fingers());
}

void to_json(nlohmann::json& j, const FingerFilter& f) {
    j = {{"ignoreStartedOverGui", f.ignoreStartedOverGui},
         {"ignoreLifted", f.ignoreLifted},
         {"requiredFingerCount", f.requiredFingerCount}};
}

void from_json(const nlohmann::json& j, FingerFilter& f) {
    // Assigned to f only at the end, so a value of the wrong type throws and leaves f unchanged.
    // Absent keys take the defaults, not f's old values.
    FingerFilter out;
    out.ignoreStartedOverGui = j.value("ignoreStartedOverGui", out.ignoreStartedOverGui);
    out.ignoreLifted = j.value("ignoreLifted", out.ignoreLifted);
    out.requiredFingerCount = j.value("requiredFingerCount", out.requiredFingerCount);
    f = out;
}

}  // namespace fp
