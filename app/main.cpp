// frogpet: the game's one executable.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "engine/assets/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Paths.hpp"

int main(int argc, char** argv) {
    CLI::App app{"frogpet: raise a frog in a pond.\n"
                 "Runs the game; with --headless (or with no display) it runs without a window."};
    bool headless = false;
    int frames = 60;
    float step = 1.0f / 60.0f;
    std::string storage;
    std::string package;
    std::string scene = "scenes/home";
    app.add_flag("--headless", headless, "run without a window");
    app.add_option("--frames", frames, "frames to run headless")->check(CLI::NonNegativeNumber);
    app.add_option("--step", step, "seconds per headless frame")->check(CLI::PositiveNumber);
    app.add_option("--storage", storage, "writable storage folder (player data, settings)");
    app.add_option("--package", package, "package folder (holds assets/)");
    app.add_option("--scene", scene, "scene to load, a path under assets/");
    CLI11_PARSE(app, argc, argv);

    if (!storage.empty()) fp::Paths::SetStorageFolder(storage);
    if (!package.empty()) fp::Paths::SetPackageFolder(package);

    fp::World world;
    if (!fp::Templates::LoadScene(world, scene)) return 1;
    for (int i = 0; i < frames; ++i) world.Step(step);
    std::printf("frogpet: ran %d headless frames of %.4f s (%.2f s of game time), scene %s, "
                "%zu objects\n",
                frames, static_cast<double>(step), world.GameTime(), scene.c_str(),
                world.Objects().size());
    return 0;
}
