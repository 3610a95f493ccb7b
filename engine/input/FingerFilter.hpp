// Which fingers a gesture listens to: by default every finger of this
// frame (those lifted this frame included) except the ones that went down
// over the user interface. A template writes it as
//   "Use": { "ignoreStartedOverGui": true, "ignoreLifted": false, "requiredFingerCount": 0 }
#pragma once

#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/input/Finger.hpp"

namespace fp {

class Input;

struct FingerFilter {
    bool ignoreStartedOverGui = true;
    bool ignoreLifted = false;
    int requiredFingerCount = 0;  // 0: any number; otherwise none unless exactly this many pass

    std::vector<Finger> Get(const Input& input) const;
    std::vector<Finger> Filter(const std::vector<Finger>& fingers) const;
};

void to_json(nlohmann::json& j, const FingerFilter& f);
void from_json(const nlohmann::json& j, FingerFilter& f);

}  // namespace fp
