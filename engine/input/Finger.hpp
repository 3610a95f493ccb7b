// One finger on the screen (or the mouse), as the input layer lists it for
// the current frame. Positions are screen pixels, origin bottom-left.
#pragma once

#include <vector>

#include "engine/core/Math.hpp"

namespace fp {

struct Finger {
    int index = 0;                  // stable while the finger is down
    Vector2 screenPosition{};       // this frame
    Vector2 lastScreenPosition{};   // the previous frame (where it went down, in its first frame)
    Vector2 startScreenPosition{};  // where it went down
    float age = 0;                  // seconds since it went down
    bool down = false;              // went down this frame
    bool up = false;                // lifted this frame (listed for this one frame more)
    bool startedOverGui = false;    // went down over a tap target of the user interface
    bool tapped = false;            // lifted this frame as a tap

    Vector2 ScreenDelta() const { return screenPosition - lastScreenPosition; }

    // Mean position of the fingers now / in the previous frame; (0, 0) for none.
    static Vector2 ScreenCenter(const std::vector<Finger>& fingers);
    static Vector2 LastScreenCenter(const std::vector<Finger>& fingers);
};

inline Vector2 Finger::ScreenCenter(const std::vector<Finger>& fingers) {
    if (fingers.empty()) return {};
    Vector2 sum{};
    for (const Finger& f : fingers) sum = sum + f.screenPosition;
    return sum / static_cast<float>(fingers.size());
}

inline Vector2 Finger::LastScreenCenter(const std::vector<Finger>& fingers) {
    if (fingers.empty()) return {};
    Vector2 sum{};
    for (const Finger& f : fingers) sum = sum + f.lastScreenPosition;
    return sum / static_cast<float>(fingers.size());
}

}  // namespace fp
