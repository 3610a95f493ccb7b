// Turns SDL's mouse and touch events into fingers of the engine's Input:
// the left mouse button is finger 0 (moves count while it is held), each
// touch finger gets its own index from 1 while it is down. Touches are not
// also taken as the mouse events SDL makes from them. Window coordinates
// (y down) become screen pixels (y up) through the drawable size, so a
// high-density display maps right.
#pragma once

#include <cstdint>
#include <map>

#include "engine/core/Math.hpp"
#include "engine/sdl/SdlTypes.hpp"

namespace fp {

class Input;

class FingerFeed {
public:
    static constexpr int kMouseFinger = 0;

    // The window's size in window coordinates and its drawable in pixels.
    void SetSizes(Vector2 windowSize, Vector2 drawableSize);
    // True when the event was a pointer event (fed or deliberately ignored).
    bool Feed(const SDL_Event& event, Input& input);

    bool MouseDown() const { return mouseDown_; }
    size_t TouchesDown() const { return touches_.size(); }

private:
    Vector2 FromWindow(float x, float y) const;
    Vector2 FromTouch(float x, float y) const;

    Vector2 window_{540, 960};
    Vector2 drawable_{540, 960};
    bool mouseDown_ = false;
    std::map<int64_t, int> touches_;  // SDL finger id → finger index
};

}  // namespace fp
