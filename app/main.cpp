// frogpet: the game's one executable. On the desktop the game is answered by
// a stand-in host (serial, coins) instead of the Android application.
#include <CLI/CLI.hpp>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "app/AutoPlayer.hpp"
#include "app/BackKey.hpp"
#include "app/GameRun.hpp"
#include "app/PlayerStatus.hpp"
#include "app/SaveReport.hpp"
#include "app/ScenarioRunner.hpp"
#include "app/WindowKeys.hpp"
#include "data/DatabaseManager.hpp"
#include "data/DateTime.hpp"
#include "data/DateTimeUtilities.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Paths.hpp"
#include "game/GameManager.hpp"
#include "host/StandInHost.hpp"
#include "ui/DebugConsole.hpp"
#include "ui/HomePanelController.hpp"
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

// A scripted run starts at this local time unless told otherwise, so that
// the same scenario prints the same lines on any day.
constexpr const char* kScenarioClock = "2025-03-01 09:00:00";

// What the stand-in host gives a player in a window on the first start of a
// day: enough for a few feedings, as a host application rewarding use would.
constexpr long long kWindowAllowance = 50;

std::optional<fp::WallClock::TimePoint> ClockStart(const std::string& text) {
    const auto at = fp::DateTime::Parse(text);
    if (!at) return std::nullopt;
    // The clock counts nanoseconds: about 290 years either way of 1970.
    const long unix = fp::DateTimeUtilities::ConvertToTimestamp(*at);
    if (unix > 9'000'000'000L || unix < -9'000'000'000L) return std::nullopt;
    return std::chrono::system_clock::from_time_t(static_cast<std::time_t>(unix));
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "frogpet: raise a frog in a pond.\n"
        "The game is answered by a stand-in host that gives the user serial and the coins\n"
        "earned, and closes the game when it asks. With --headless it runs without a window\n"
        "at a fixed step; with --scenario it runs a scripted scenario (docs/scenarios.md)\n"
        "and prints every log line, every command sent to the host and the state dumps."};
    app.set_version_flag("--version", "frogpet 1");
    app.footer(fp::kWindowKeysHelp);
    bool headless = false;
    std::string scenario;
    uint64_t frames = 120;
    double frameRate = 60;
    std::string storage;
    std::string package;
    std::string scene = "scenes/home";
    std::string serial = LoginName();
    bool noSerial = false;
    long long gold = 0;
    long long lastGold = 0;
    std::optional<uint64_t> seed;
    std::string clock;
    std::string screenshot;
    bool printSaves = false;
    bool autoplay = false;
    app.add_flag("--headless", headless, "run without a window");
    app.add_flag("--print-saves", printSaves,
                 "write \"saved <table> <row as JSON>\" to standard output after each save of the player "
                 "file, once it is on disk (for crash tests)");
    app.add_flag("--autoplay", autoplay,
                 "headless: a player of the program's own adopts, feeds, calls insects and catches them "
                 "(eats and cages in turn) for the --frames (soak and crash tests)");
    app.add_option("--scenario", scenario,
                   "run the scenario FILE (\"-\": standard input); implies --headless. Exit 0 when it "
                   "passed, 1 when an expectation failed, 2 for a malformed line, 3 when the game "
                   "could not start")
        ->type_name("FILE");
    app.add_option("--frames", frames, "frames to run headless without a scenario (default 120)");
    auto* rate = app.add_option("--frame-rate", frameRate, "frames per second of game time (default 60)")
                     ->check(CLI::Range(1.0, 10000.0));
    double step = 0;
    app.add_option("--step", step, "seconds per frame, the other way to give --frame-rate")
        ->check(CLI::Range(0.0001, 1.0))
        ->excludes(rate);
    app.add_option("--storage", storage,
                   "writable storage folder for the player file and settings (default: $FROGPET_STORAGE, "
                   "else $XDG_DATA_HOME/frogpet, else ~/.local/share/frogpet; created when missing)")
        ->type_name("DIR");
    app.add_option("--package", package,
                   "package folder holding assets/ (default: $FROGPET_PACKAGE, else the build's package/)")
        ->type_name("DIR");
    app.add_option("--scene", scene, "scene to load, a path under assets/ (default scenes/home)");
    app.add_option("--serial", serial,
                   "user serial the stand-in host answers to GetDeviceInfo (default: login name)");
    app.add_flag("--no-serial", noSerial, "the stand-in host answers GetDeviceInfo without a serial");
    auto* goldOption = app.add_option(
        "--gold", gold,
        "coins the stand-in host reports newly earned, for GetGold, at every start (replaces the daily "
        "allowance; default 0)");
    std::optional<long long> dailyGold;
    app.add_option("--daily-gold", dailyGold,
                   "coins the stand-in host reports for GetGold on the first start of each calendar day, 0 "
                   "on later starts that day (default: " +
                       std::to_string(kWindowAllowance) +
                       " in a window, none headless or with a scenario); the day is kept in " +
                       fp::StandInHost::kAllowanceFileName + " in the storage folder");
    app.add_option("--last-gold", lastGold,
                   "coins the stand-in host reports for GetLastGold, which decide the insects (default 0)");
    app.add_option("--seed", seed, "random seed (default: 1 with a scenario, else from the clock)");
    app.add_option(
        "--clock", clock,
        "wall clock at the start, \"yyyy-MM-dd HH:mm:ss\" local time, frozen and moved by the run, "
        "or \"now\" for the system clock (default: " +
            std::string(kScenarioClock) + " with a scenario, else now)");

    int windowWidth = 540;
    int windowHeight = 960;
    app.add_option_function<std::string>(
           "--window-size",
           [&](const std::string& text) {
               char x = 0;
               char rest = 0;
               if (std::sscanf(text.c_str(), "%d%c%d%c", &windowWidth, &x, &windowHeight, &rest) != 3 ||
                   (x != 'x' && x != 'X') || windowWidth < 180 || windowHeight < 180 || windowWidth > 8192 ||
                   windowHeight > 8192)
                   throw CLI::ValidationError("--window-size",
                                              "\"" + text + "\" is not WxH (180 to 8192 each)");
           },
           "the window's size WxH when it opens, which the scene fits itself to (default 540x960)")
        ->type_name("WxH");
    app.add_option("--screenshot", screenshot,
                   "draw frame --frames in a hidden window, write it as a PNG FILE and stop")
        ->type_name("FILE");

    std::string statusSerial = LoginName();
    std::string statusStorage;
    CLI::App* status = app.add_subcommand(
        "status",
        "print a player's saved state (coins, pet record, cage rows, reminder times) as JSON, "
        "without starting the game");
    status->add_option("--serial", statusSerial, "user serial (default: login name)");
    status->add_option("--storage", statusStorage, "storage folder (default as for the game)")
        ->type_name("DIR");
    std::string statusClock;
    status->add_option(
        "--clock", statusClock,
        "the moment the reminder times are counted from, \"yyyy-MM-dd HH:mm:ss\" (default now)");
    CLI11_PARSE(app, argc, argv);

    if (status->parsed()) {
        if (!statusStorage.empty()) fp::Paths::SetStorageFolder(statusStorage);
        const auto file =
            (statusStorage.empty() ? fp::Paths::StorageFolder() : std::filesystem::path(statusStorage)) /
            fp::DatabaseManager::dataDatabaseName;
        fp::DateTime at = fp::DateTimeUtilities::Now().WithoutFraction();
        if (!statusClock.empty()) {
            const auto given = fp::DateTime::Parse(statusClock);
            if (!given) {
                std::cerr << "frogpet: --clock \"" << statusClock << "\" is not \"yyyy-MM-dd HH:mm:ss\"\n";
                return 2;
            }
            at = *given;
        }
        const auto report = fp::PlayerStatus::Read(file, statusSerial, at);
        std::cout << report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        return report["found"].get<bool>() ? 0 : 1;
    }

    if (step > 0) frameRate = 1.0 / step;
    fp::GameRun::Options o;
    o.storage = storage;
    o.package = package;
    o.scene = scene;
    o.frameRate = frameRate;
    if (!noSerial) o.serial = serial;
    o.gold = gold;
    o.lastGold = lastGold;
    const bool scripted = !scenario.empty();
    o.seed = seed ? seed : (scripted ? std::optional<uint64_t>(1) : std::nullopt);
    const std::string clockText = clock.empty() ? (scripted ? kScenarioClock : "now") : clock;
    if (clockText != "now") {
        o.clockStart = ClockStart(clockText);
        if (!o.clockStart) {
            std::cerr << "frogpet: --clock \"" << clockText
                      << "\" is not a \"yyyy-MM-dd HH:mm:ss\" the clock can hold, or \"now\"\n";
            return 2;
        }
    }

    // A set --gold replaces the allowance.
    if (goldOption->count() == 0) o.dailyAllowance = dailyGold;

    std::optional<fp::SaveReport> saves;
    if (printSaves) saves.emplace(std::cout);

    if (scripted) {
        // The transcript carries the log; the console would repeat it.
        fp::Log::SetConsoleLevel("off");
        fp::ScenarioRunner runner(o, std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1);
        std::ifstream in;
        if (scenario != "-") {
            in.open(scenario);
            if (!in) {
                std::cerr << "frogpet: cannot read the scenario " << scenario << '\n';
                return 2;
            }
        }
        const int code = runner.Run(scenario == "-" ? std::cin : in);
#ifdef FROGPET_HAS_WINDOW
        // The frame the scenario left, drawn while its run still stands.
        if (code == fp::ScenarioRunner::kPassed && !screenshot.empty() && fp::World::Current()) {
            fp::WindowRunOptions w;
            w.screenshot = screenshot;
            w.width = windowWidth;
            w.height = windowHeight;
            if (fp::RunWindow(*fp::World::Current(), w, {}) != 0) return 1;
        }
#endif
        return code;
    }

#ifdef FROGPET_HAS_WINDOW
    const bool window = !headless && (!screenshot.empty() || fp::CanOpenWindow());
    if (!headless && !window) std::printf("frogpet: no display; running headless\n");
#else
    const bool window = false;
    if (!headless) std::printf("frogpet: no window front end in this build; running headless\n");
#endif
    // A window plays with the daily allowance unless --gold replaces it.
    if (window && goldOption->count() == 0 && !o.dailyAllowance) o.dailyAllowance = kWindowAllowance;
    fp::GameRun run(o);
    if (!run.Start()) return 3;
    std::printf("frogpet: player file: %s\n", run.PlayerFile().string().c_str());
#ifdef FROGPET_HAS_WINDOW
    if (window) {
        fp::WindowRunOptions w;
        w.screenshot = screenshot;
        w.width = windowWidth;
        w.height = windowHeight;
        w.frames = static_cast<int>(frames);
        w.step = static_cast<float>(run.StepSeconds());
        w.keysHint = fp::kWindowKeysHint;
        fp::WindowHooks hooks;
        // A screenshot steps the run at its fixed step; play follows the real clock.
        if (screenshot.empty()) {
            hooks.stepFrame = [&run] { run.StepRealTime(); };
        } else {
            hooks.stepFrame = [&run] { run.Step(); };
        }
        hooks.shouldClose = [&run] { return run.CloseRequested(); };
        // Esc (or the back key) answers the panel on top, else asks the game's
        // own quit question; F1 or ` opens the console; G and I stand in for
        // the host reporting coins (earned, for insects).
        fp::BackKey back;
        hooks.onQuitRequest = [&run, &back] { back.Press(run.GetWorld()); };
        hooks.onConsole = [&run] {
            if (auto* console = run.GetWorld().FindComponent<fp::DebugConsole>()) console->Toggle();
        };
        hooks.onKey = [&run](std::string_view key) {
            if (key == "G") run.Deliver(R"({"cmd":"GetGold","value":10})");
            if (key == "I") run.Deliver(R"({"cmd":"GetLastGold","value":30})");
        };
        const int code = fp::RunWindow(run.GetWorld(), w, hooks);
        run.Stop();
        return code;
    }
#else
    (void)window;
    if (!screenshot.empty()) std::printf("frogpet: no window front end in this build; no screenshot\n");
#endif
    uint64_t ran = 0;
    if (autoplay) {
        if (!fp::AutoPlayer::EnsureHomePanel(run)) {
            std::fprintf(stderr, "frogpet: --autoplay: the scene has no home panel\n");
            return 3;
        }
        fp::AutoPlayer player(run);
        while (player.FramesRun() < frames && !run.CloseRequested()) player.Act();
        ran = player.FramesRun();
    } else {
        ran = run.StepFrames(frames);
    }
    const fp::GameManager* gm = fp::GameManager::Instance();
    std::printf("frogpet: ran %llu headless frames of %.4f s (%.2f s of game time), scene %s\n",
                static_cast<unsigned long long>(ran), run.StepSeconds(), run.GetWorld().GameTime(),
                scene.c_str());
    std::printf("frogpet: the host received %zu command(s)", run.Host().received.size());
    for (const auto& c : run.Host().ReceivedCommands()) std::printf(" %s", c.c_str());
    std::printf("; serial %s\n", gm && gm->sn ? gm->sn->c_str() : "(none)");
    run.Stop();
    return 0;
}
