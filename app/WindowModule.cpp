// The window front end's entry in its module, libfrogpet_window.so: the
// executable loads the module when it opens a window (WindowLoader), so a
// headless start maps no SDL library. The module holds only the code that
// includes SDL (engine/sdl and the window runner); everything else it uses
// is the executable's own, exported to it, so both share one engine.
#include "app/WindowFrontEnd.hpp"

extern "C" __attribute__((visibility("default"))) const fp::WindowFrontEnd* frogpet_window_front_end() {
    static const fp::WindowFrontEnd front{&fp::RunWindow};
    return &front;
}
