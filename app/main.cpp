// frogpet: the game's one executable. On the desktop the game is answered by
// a stand-in host (serial, coins) instead of the Android application.
#include <CLI/CLI.hpp>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/assets/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Paths.hpp"
#include "engine/services/EngineServices.hpp"
#include "engine/services/Register.hpp"
#include "game/GameManager.hpp"
#include "game/Register.hpp"
#include "host/AppProxyManager.hpp"
#include "host/Register.hpp"
#include "host/StandInHost.hpp"
#include "pet/Register.hpp"
#include "ui/Register.hpp"
#ifdef FROGPET_HAS_WINDOW
#include "app/WindowRunner.hpp"
#endif

namespace {

// The login name stands in for the host's user serial.
std::string LoginName() {
    if (const char* user = std::getenv("USER"); user && *user) return user;
    if (const char* login = ::getlogin(); login && *login) return login;
    return "player";
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "frogpet: raise a frog in a pond.\n"
        "Runs the game answered by a stand-in host; with --headless (or with no display)\n"
        "it runs without a window for a number of frames and says what happened."};
    bool headless = false;
    int frames = 120;
    float step = 1.0f / 60.0f;
    std::string storage;
    std::string package;
    std::string scene = "scenes/home";
    std::string serial = LoginName();
    long long gold = 0;
    long long lastGold = 0;
    std::string screenshot;
    app.add_flag("--headless", headless, "run without a window");
    app.add_option("--frames", frames, "frames to run headless")->check(CLI::NonNegativeNumber);
    app.add_option("--step", step, "seconds per headless frame")->check(CLI::PositiveNumber);
    app.add_option("--storage", storage, "writable storage folder (player data, settings)");
    app.add_option("--package", package, "package folder (holds assets/)");
    app.add_option("--scene", scene, "scene to load, a path under assets/");
    app.add_option("--serial", serial, "user serial the stand-in host answers (default: login name)");
    app.add_option("--gold", gold, "coins the stand-in host reports earned (GetGold)");
    app.add_option("--last-gold", lastGold, "coins the stand-in host reports for insects (GetLastGold)");
    app.add_option("--screenshot", screenshot,
                   "draw frame --frames in a hidden window, write it as a PNG, stop");
    CLI11_PARSE(app, argc, argv);

    if (!storage.empty()) fp::Paths::SetStorageFolder(storage);
    if (!package.empty()) fp::Paths::SetPackageFolder(package);
#ifdef FROGPET_HAS_WINDOW
    const bool window = !headless && (!screenshot.empty() || fp::CanOpenWindow());
    if (!headless && !window) std::printf("frogpet: no display; running headless\n");
#else
    const bool window = false;
    if (!headless || !screenshot.empty()) {
        std::printf("frogpet: no window front end in this build; running headless\n");
    }
#endif

    fp::RegisterEngineComponents();
    fp::RegisterHostComponents();
    fp::RegisterGameComponents();
    fp::RegisterPetComponents();
    fp::RegisterUiComponents();

    fp::World world;
    fp::EngineServices services(world);
    fp::StandInHost host(world);
    host.serial = serial;
    host.gold = gold;
    host.lastGold = lastGold;
    fp::AppProxyManager::SetHostLink(&host);

    if (!fp::Templates::LoadScene(world, scene)) return 1;
#ifdef FROGPET_HAS_WINDOW
    if (window) {
        fp::WindowRunOptions options;
        options.screenshot = screenshot;
        options.frames = frames;
        options.step = step;
        fp::WindowHooks hooks;
        hooks.shouldClose = [&] { return host.closeRequested; };
        const int code = fp::RunWindow(world, options, hooks);
        fp::AppProxyManager::SetHostLink(nullptr);
        return code;
    }
#endif
    int ran = 0;
    for (; ran < frames && !host.closeRequested; ++ran) world.Step(step);

    const fp::GameManager* gm = fp::GameManager::Instance();
    std::printf("frogpet: ran %d headless frames of %.4f s (%.2f s of game time), scene %s\n", ran,
                static_cast<double>(step), world.GameTime(), scene.c_str());
    std::printf("frogpet: the host received %zu command(s)", host.received.size());
    for (const auto& c : host.ReceivedCommands()) std::printf(" %s", c.c_str());
    std::printf("; serial %s\n", gm && gm->sn ? gm->sn->c_str() : "(none)");
    fp::AppProxyManager::SetHostLink(nullptr);
    return 0;
}
