/*
 * Feed takes one SDL event at a time and turns it into Press, Move or Lift calls on Input.
 * mouseDown_ and touches_ remember what is held, so motions and releases without a known press are
 * dropped. Positions pass through FromWindow or FromTouch, which use the sizes last given to
 * SetSizes; until then both are 540 by 960 and window coordinates map one to one.
 */
#include "engine/sdl/FingerFeed.hpp"

#include <SDL2/SDL.h>

#include "engine/input/Input.hpp"

namespace fp {

// A size with a zero or negative side is ignored and the last good one stays, so FromWindow never
// divides by zero.
void FingerFeed::SetSizes(Vector2 windowSize, Vector2 drawableSize) {
    if (windowSize.x > 0 && windowSize.y > 0) window_ = windowSize;
    if (drawableSize.x > 0 && drawableSize.y > 0) drawable_ = drawableSize;
}

// With a 540x960 window on a 1080x1920 drawable both factors are 2, so (100, 200) becomes (200,
// 1520).
Vector2 FingerFeed::FromWindow(float x, float y) const {
    const float sx = drawable_.x / window_.x;
    const float sy = drawable_.y / window_.y;
    return {x * sx, drawable_.y - y * sy};
}

// SDL gives touch positions as fractions of the window, so only the drawable counts: (0.25, 0.25)
// on 1080x1920 is (270, 1440).
Vector2 FingerFeed::FromTouch(float x, float y) const {
    return {x * drawable_.x, (1 - y) * drawable_.y};
}

bool FingerFeed::Feed(const SDL_Event& e, Input& input) {
    // Where SDL also makes touches of the mouse (Android's default, or
    // SDL_MOUSE_TOUCH_EVENTS=1), the mouse events are the finger already.
    const bool fromMouse =
        (e.type == SDL_FINGERDOWN || e.type == SDL_FINGERMOTION || e.type == SDL_FINGERUP) &&
        e.tfinger.touchId == SDL_MOUSE_TOUCHID;
    if (fromMouse) return true;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL made this event from a touch whose own finger events are fed below; taking both
            // would press twice.
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            if (e.button.button != SDL_BUTTON_LEFT) return true;
            // A second press with no release between ends the first, so Input sees presses and
            // lifts in pairs.
            if (mouseDown_) input.Lift(kMouseFinger);
            mouseDown_ = true;
            input.Press(kMouseFinger,
                        FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            if (mouseDown_)
                input.Move(kMouseFinger,
                           FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            if (e.button.button != SDL_BUTTON_LEFT || !mouseDown_) return true;
            mouseDown_ = false;
            input.Lift(kMouseFinger,
                       FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            return true;
        case SDL_FINGERDOWN: {
            // Finds the lowest free index: with 1 and 3 held it gives 2. The map is ordered by SDL
            // id, not by index, so each candidate is checked against the whole map.
            int index = 1;
            for (bool taken = true; taken;) {
                taken = false;
                for (const auto& [id, i] : touches_) taken = taken || i == index;
                if (taken) ++index;
            }
            if (auto it = touches_.find(e.tfinger.fingerId); it != touches_.end()) input.Lift(it->second);
            touches_[e.tfinger.fingerId] = index;
            input.Press(index, FromTouch(e.tfinger.x, e.tfinger.y));
            return true;
        }
        case SDL_FINGERMOTION:
            if (auto it = touches_.find(e.tfinger.fingerId); it != touches_.end())
                input.Move(it->second, FromTouch(e.tfinger.x, e.tfinger.y));
            return true;
        case SDL_FINGERUP:
            if (auto it = touches_.find(e.tfinger.fingerId); it != touches_.end()) {
                // The index is read from the entry, so the lift comes before the erase that frees
                // it for the next touch.
                input.Lift(it->second, FromTouch(e.tfinger.x, e.tfinger.y));
                touches_.erase(it);
            }
            return true;
        default:
            return false;
    }
}

}  // namespace fp
