/*
 * Holds the screen's size and dpi in process-wide values, which the static methods read, set and
 * reset; there is one screen for the whole program.
 */
#include "engine/render/Screen.hpp"

#include <cmath>

#include "engine/platform/Log.hpp"

namespace fp {

namespace {
constexpr int kDefaultWidth = 1080;
constexpr int kDefaultHeight = 1920;
int gWidth = kDefaultWidth;
int gHeight = kDefaultHeight;
float gDpi = 0;
}  // namespace

int Screen::Width() {
    return gWidth;
}
int Screen::Height() {
    return gHeight;
}
Vector2 Screen::Size() {
    return {static_cast<float>(gWidth), static_cast<float>(gHeight)};
}
float Screen::Dpi() {
    return gDpi;
}

void Screen::SetSize(int width, int height) {
    if (width < 1 || height < 1) {
        Log::Error("screen size {}x{} refused", width, height);
        return;
    }
    gWidth = width;
    gHeight = height;
}

void Screen::SetDpi(float dpi) {
    // Zero, negative, infinite and NaN values all become 0, so readers have one unknown value to
    // test.
    gDpi = std::isfinite(dpi) && dpi > 0 ? dpi : 0;
}

void Screen::Reset() {
    gWidth = kDefaultWidth;
    gHeight = kDefaultHeight;
    gDpi = 0;
}

}  // namespace fp
