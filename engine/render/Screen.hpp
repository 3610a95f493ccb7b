// The screen the game draws on, in pixels. Headless it is whatever was set
// (default 1080 x 1920, a portrait phone); the window sets it from its
// drawable size. Screen points have their origin at the bottom-left corner.
#pragma once

#include "engine/core/Math.hpp"

namespace fp {

class Screen {
public:
    static int Width();     // pixels
    static int Height();    // pixels
    static Vector2 Size();  // (Width, Height) as floats
    // Dots per inch of the display; 0 when unknown.
    static float Dpi();

    // Both sides must be at least 1 pixel; anything else is refused (logged)
    // and the size stays as it was.
    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
    // Back to 1080 x 1920 with an unknown dpi.
    static void Reset();
};

}  // namespace fp
