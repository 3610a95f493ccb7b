// Finds and loads the window front end module, libfrogpet_window.so, on
// first use. It is looked for, relative to the folder of the running
// executable, in:
//   1. that folder itself (the build tree: app/frogpet beside it);
//   2. FROGPET_WINDOW_MODULE_DIR (a build setting, default "../lib/frogpet":
//      an installed bin/frogpet finds lib/frogpet/libfrogpet_window.so).
// $FROGPET_WINDOW_MODULE, when set, names the module file instead (tests).
//
//   std::string why;
//   if (const WindowFrontEnd* window = LoadWindowFrontEnd(&why)) ...
//
// The module stays loaded until the process ends. Main thread only.
#pragma once

#include <string>

namespace fp {

struct WindowFrontEnd;

// Whether a window can be shown here: a display, or an SDL video driver
// chosen by the environment. Asked before the module is loaded.
bool CanOpenWindow();

// None when no module was found or it could not be loaded (why says which,
// with the loader's reason); the same answer on every later call.
const WindowFrontEnd* LoadWindowFrontEnd(std::string* why = nullptr);

}  // namespace fp
