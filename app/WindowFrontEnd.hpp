// The window front end as the game's modes reach it: the entry of the part
// that holds SDL (loaded at run time, WindowLoader). A build without it, or
// a start where it cannot be loaded, has none, and the modes run headless.
#pragma once

#include "app/WindowRunner.hpp"

namespace fp {

struct WindowFrontEnd {
    int (*runWindow)(World& world, const WindowRunOptions& options, const WindowHooks& hooks) = nullptr;
};

}  // namespace fp
