/*
 * Carries out the parsed command line in one of three ways and returns the process's exit code:
 * print a saved player's status, run a scenario, or play. RunPlay chooses the front end, starts
 * one GameRun and hands it to RunWindowed or RunHeadless, which step it, stop it and return. A
 * missing window front end only costs the window, unless a screenshot was asked for: then it is an
 * error.
 */
#include "app/RunModes.hpp"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>

#include "app/AutoPlayer.hpp"
#include "app/BackKey.hpp"
#include "app/GameRun.hpp"
#include "app/PlayerStatus.hpp"
#include "app/SaveReport.hpp"
#include "app/ScenarioRunner.hpp"
#include "app/WindowFrontEnd.hpp"
#include "app/WindowKeys.hpp"
#include "app/WindowLoader.hpp"
#include "data/DatabaseManager.hpp"
#include "data/DateTimeUtilities.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Paths.hpp"
#include "game/GameManager.hpp"
#include "host/StandInHost.hpp"
#include "ui/DebugConsole.hpp"

namespace fp {

int RunStatus(const CommandLine& line) {
    // The named folder is also made the process's storage folder, before anything below uses a
    // path.
    if (!line.statusStorage.empty()) Paths::SetStorageFolder(line.statusStorage);
    const auto file = (line.statusStorage.empty() ? Paths::StorageFolder() : line.statusStorage) /
                      DatabaseManager::dataDatabaseName;
    // Records hold whole seconds, so the fraction is dropped from the system clock's time before
    // the report is worked out against it.
    const DateTime at = line.statusClock ? *line.statusClock : DateTimeUtilities::Now().WithoutFraction();
    const auto report = PlayerStatus::Read(file, line.statusSerial, at);
    // The replace handler puts a substitute character where text is not valid UTF-8; the default
    // handler would throw and no report would be printed.
    std::cout << report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    return report["found"].get<bool>() ? 0 : 1;
}

int RunScenario(const CommandLine& line) {
    // Declared before the runner, so it is destroyed after it and is still there while the runner
    // shuts down.
    std::optional<SaveReport> saves;
    if (line.printSaves) saves.emplace(std::cout);
    // The transcript carries the log; the console would repeat it.
    Log::SetConsoleLevel("off");
    ScenarioRunner runner(line.run, std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1);
    std::ifstream in;
    if (line.scenario != "-") {
        in.open(line.scenario);
        if (!in) {
            std::cerr << "frogpet: cannot read the scenario " << line.scenario << '\n';
            return 2;
        }
    }
    // Standard input stands in for the file when the scenario is "-"; `in` then stays unopened.
    const int code = runner.Run(line.scenario == "-" ? std::cin : in);
    // The frame the scenario left, drawn while its run still stands.
    if (code == ScenarioRunner::kPassed && !line.screenshot.empty() && World::Current()) {
        std::string why;
        const WindowFrontEnd* window = LoadWindowFrontEnd(&why);
        if (!window) {
            std::cerr << "frogpet: no window front end (" << why << "); no screenshot\n";
            return 1;
        }
        WindowRunOptions w;
        w.screenshot = line.screenshot;
        w.width = line.windowWidth;
        w.height = line.windowHeight;
        // The hooks are empty, so no callback steps the run from here. A failed screenshot turns a
        // passed scenario into exit code 1.
        if (window->runWindow(*World::Current(), w, {}) != 0) return 1;
    }
    return code;
}

int RunPlay(const CommandLine& line) {
    const WindowFrontEnd* window = nullptr;
    if (!line.headless) {
        // The display is checked only for play. A screenshot goes straight to loading the front
        // end, whose absence ends the command before a GameRun is built or the storage folder
        // locked.
        if (line.screenshot.empty() && !CanOpenWindow()) {
            std::printf("frogpet: no display; running headless\n");
        } else {
            std::string why;
            window = LoadWindowFrontEnd(&why);
            if (!window && !line.screenshot.empty()) {
                std::fprintf(stderr, "frogpet: no window front end (%s); no screenshot\n", why.c_str());
                return 1;
            }
            if (!window) std::printf("frogpet: no window front end (%s); running headless\n", why.c_str());
        }
    }
    std::optional<SaveReport> saves;
    if (line.printSaves) saves.emplace(std::cout);
    // A copy, because the allowance below may change it and the command line is const.
    GameRun::Options options = line.run;
    // A window plays with the daily allowance unless --gold replaces it.
    if (window && !line.goldGiven && !options.dailyAllowance) options.dailyAllowance = kWindowAllowance;
    GameRun run(options);
    // Exit code 3 means the run could not begin: the scene did not load or another game holds the
    // storage folder.
    if (!run.Start()) return 3;
    std::printf("frogpet: player file: %s\n", run.PlayerFile().string().c_str());
    if (window) return RunWindowed(run, line, *window);
    return RunHeadless(run, line);
}

int RunHeadless(GameRun& run, const CommandLine& line) {
    uint64_t ran = 0;
    if (line.autoplay) {
        if (!AutoPlayer::EnsureHomePanel(run)) {
            std::fprintf(stderr, "frogpet: --autoplay: the scene has no home panel\n");
            return 3;
        }
        // The player counts the frames itself, since the loop runs by actions and not by frames.
        // The limit is tested between actions, and the summary prints the player's own total.
        AutoPlayer player(run);
        while (player.FramesRun() < line.frames && !run.CloseRequested()) player.Act();
        ran = player.FramesRun();
    } else {
        ran = run.StepFrames(line.frames);
    }
    // Read before Stop: the manager belongs to the scene, which Stop tears down, and the serial is
    // printed from it below.
    const GameManager* gm = GameManager::Instance();
    std::printf("frogpet: ran %llu headless frames of %.4f s (%.2f s of game time), scene %s\n",
                static_cast<unsigned long long>(ran), run.StepSeconds(), run.GetWorld().GameTime(),
                line.run.scene.c_str());
    std::printf("frogpet: the host received %zu command(s)", run.Host().received.size());
    for (const auto& c : run.Host().ReceivedCommands()) std::printf(" %s", c.c_str());
    std::printf("; serial %s\n", gm && gm->sn ? gm->sn->c_str() : "(none)");
    run.Stop();
    return 0;
}

int RunWindowed(GameRun& run, const CommandLine& line, const WindowFrontEnd& window) {
    WindowRunOptions w;
    w.screenshot = line.screenshot;
    w.frames = static_cast<int>(line.frames);
    w.step = static_cast<float>(run.StepSeconds());
    w.width = line.windowWidth;
    w.height = line.windowHeight;
    w.keysHint = kWindowKeysHint;
    WindowHooks hooks;
    // A screenshot steps the run at its fixed step; play follows the real clock.
    if (line.screenshot.empty()) {
        hooks.stepFrame = [&run] { run.StepRealTime(); };
    } else {
        hooks.stepFrame = [&run] { run.Step(); };
    }
    hooks.shouldClose = [&run] { return run.CloseRequested(); };
    // Esc (or the back key) answers the panel on top, else asks the game's
    // own quit question; F1 or ` opens the console; G and I stand in for
    // the host reporting coins (earned, for insects).
    BackKey back;
    // The hooks hold `run` and `back` by reference, so both must stay alive until runWindow
    // returns.
    hooks.onQuitRequest = [&run, &back] { back.Press(run.GetWorld()); };
    hooks.onConsole = [&run] {
        // Looked up at each press, so a scene without a console simply ignores the key.
        if (auto* console = run.GetWorld().FindComponent<DebugConsole>()) console->Toggle();
    };
    hooks.onKey = [&run](std::string_view key) {
        // Deliver only queues the text; the game sees the coins at the start of a following frame,
        // by the same path as a real host's message.
        if (key == "G") run.Deliver(R"({"cmd":"GetGold","value":10})");
        if (key == "I") run.Deliver(R"({"cmd":"GetLastGold","value":30})");
    };
    const int code = window.runWindow(run.GetWorld(), w, hooks);
    run.Stop();
    return code;
}

}  // namespace fp
