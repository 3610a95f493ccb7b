// Game time and frame time of the running World, in seconds.
// Fixed-step mode (tests, scenarios): World::Step(dt) with a chosen dt.
// Real-clock mode (window): World::StepRealTime() measures the frame.
#pragma once

#include <cstdint>

namespace fp {

class Time {
public:
    static float FrameTime();  // seconds this frame took (0 before the first frame)
    static float GameTime();   // seconds of frame time summed since the World began
    static double GameTimeExact();
    static uint64_t FrameCount();  // frames begun so far; the first frame is 1
};

}  // namespace fp
