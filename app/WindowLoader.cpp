/*
 * Looks for the window module on disk, loads it and asks its entry function for the front end.
 * Candidates lists the paths in order, Load takes the first that exists, and LoadWindowFrontEnd
 * keeps the outcome, good or bad, for the rest of the process.
 */
#include "app/WindowLoader.hpp"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/WindowFrontEnd.hpp"

#ifndef FROGPET_WINDOW_MODULE_DIR
#define FROGPET_WINDOW_MODULE_DIR "../lib/frogpet"
#endif

namespace fp {

namespace {

namespace fs = std::filesystem;

constexpr const char* kModuleName = "libfrogpet_window.so";

std::vector<fs::path> Candidates() {
    // A variable that is set but empty counts as unset; a named module is the sole candidate, with
    // no fallback to the folders.
    if (const char* named = std::getenv("FROGPET_WINDOW_MODULE"); named && *named) return {named};
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const fs::path folder = self.parent_path();
    // With the default setting, /opt/game/bin/frogpet gives /opt/game/bin and then
    // /opt/game/lib/frogpet as the folders searched.
    return {folder / kModuleName, (folder / FROGPET_WINDOW_MODULE_DIR / kModuleName).lexically_normal()};
}

struct Loaded {
    const WindowFrontEnd* frontEnd = nullptr;
    std::string why;
};

Loaded Load() {
    Loaded loaded;
    const auto candidates = Candidates();
    for (const auto& path : candidates) {
        std::error_code ec;
        // A missing file moves on to the next path, but the first one found decides: if it fails
        // to load, the later path is not tried.
        if (!fs::exists(path, ec)) continue;
        // Every symbol bound now: a module that does not fit this
        // executable fails here, not in the middle of a frame.
        void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* error = ::dlerror();
            loaded.why = error ? error : ("cannot load " + path.string());
            return loaded;
        }
        using Entry = const WindowFrontEnd* (*)();
        const auto entry = reinterpret_cast<Entry>(::dlsym(module, "frogpet_window_front_end"));
        loaded.frontEnd = entry ? entry() : nullptr;
        if (!loaded.frontEnd) loaded.why = path.string() + " has no window front end";
        return loaded;
    }
    // Appended piece by piece: g++ 12's optimiser warns of a false overlap
    // (-Wrestrict) on " " + text.
    loaded.why = "no " + std::string(kModuleName) + " in";
    for (const auto& path : candidates) {
        loaded.why += ' ';
        loaded.why += path.parent_path().string();
    }
    return loaded;
}

bool Set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

}  // namespace

bool CanOpenWindow() {
    return Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("SDL_VIDEODRIVER");
}

const WindowFrontEnd* LoadWindowFrontEnd(std::string* why) {
    // The static runs Load on the first call only, so a module added later is not noticed.
    static const Loaded loaded = Load();
    if (why) *why = loaded.why;
    return loaded.frontEnd;
}

}  // namespace fp
