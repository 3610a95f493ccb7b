/*
 * Turns the program's arguments into a CommandLine. Parse first binds each option to a local
 * variable or directly to a field, then lets CLI11 fill them in, and only afterwards works out the
 * values that depend on one another, such as seed, clock and allowance. The status subcommand
 * leaves early with its own serial, storage and clock. A refusal returns no line, only an exit
 * code, with its message already written to the given streams.
 */
#include "app/CommandLine.hpp"

#include <CLI/CLI.hpp>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "app/ClockTime.hpp"
#include "app/WindowKeys.hpp"
#include "host/StandInHost.hpp"

namespace fp {

namespace {

// The login name stands in for the host's user serial.
std::string LoginName() {
    // An empty USER counts as unset. getlogin may return null, for instance without a terminal, so
    // a fixed name comes last and the result is never empty.
    if (const char* user = std::getenv("USER"); user && *user) return user;
    if (const char* login = ::getlogin(); login && *login) return login;
    return "player";
}

// A scripted run starts at this local time unless told otherwise, so that
// the same scenario prints the same lines on any day.
constexpr const char* kScenarioClock = "2025-03-01 09:00:00";

}  // namespace

ParsedCommandLine CommandLine::Parse(int argc, const char* const* argv, std::ostream& out,
                                     std::ostream& err) {
    CLI::App app{
        "frogpet: raise a frog in a pond.\n"
        "The game is answered by a stand-in host that gives the user serial and the coins\n"
        "earned, and closes the game when it asks. With --headless it runs without a window\n"
        "at a fixed step; with --scenario it runs a scripted scenario (docs/scenarios.md)\n"
        "and prints every log line, every command sent to the host and the state dumps."};
    app.set_version_flag("--version", "frogpet 1");
    app.footer(kWindowKeysHelp);
    // The options below keep references to this object and to the locals, so these have to live
    // until parse has returned. A variable whose option is not given keeps its initial value.
    CommandLine c;
    double frameRate = 60;
    std::string storage;
    std::string package;
    std::string scene = "scenes/home";
    std::string serial = LoginName();
    bool noSerial = false;
    long long gold = 0;
    long long lastGold = 0;
    // Optional, so that --seed 0 can be told from no seed at all.
    std::optional<uint64_t> seed;
    std::string clock;
    std::string screenshot;
    app.add_flag("--headless", c.headless, "run without a window");
    app.add_flag("--print-saves", c.printSaves,
                 "write \"saved <table> <row as JSON>\" to standard output after each save of the player "
                 "file, once it is on disk (for crash tests)");
    app.add_flag("--autoplay", c.autoplay,
                 "headless: a player of the program's own adopts, feeds, calls insects and catches them "
                 "(eats and cages in turn) for the --frames (soak and crash tests)");
    app.add_option("--scenario", c.scenario,
                   "run the scenario FILE (\"-\": standard input); implies --headless. Exit 0 when it "
                   "passed, 1 when an expectation failed, 2 for a malformed line, 3 when the game "
                   "could not start")
        ->type_name("FILE");
    app.add_option("--frames", c.frames, "frames to run headless without a scenario (default 120)");
    auto* rate = app.add_option("--frame-rate", frameRate, "frames per second of game time (default 60)")
                     ->check(CLI::Range(1.0, 10000.0));
    // Zero marks "not given", which the range check keeps a user from entering. The limits match
    // those of --frame-rate: 0.0001 s per frame is 10000 frames per second.
    double step = 0;
    app.add_option("--step", step, "seconds per frame, the other way to give --frame-rate")
        ->check(CLI::Range(0.0001, 1.0))
        ->excludes(rate);
    app.add_option("--storage", storage,
                   "writable storage folder for the player file and settings (default: $FROGPET_STORAGE, "
                   "else $XDG_DATA_HOME/frogpet, else ~/.local/share/frogpet; created when missing)")
        ->type_name("DIR");
    app.add_option("--package", package,
                   "package folder holding assets/ (default: $FROGPET_PACKAGE, else the installed one, found "
                   "from the executable's own folder, or the build's package/)")
        ->type_name("DIR");
    app.add_option("--scene", scene, "scene to load, a path under assets/ (default scenes/home)");
    app.add_option("--serial", serial,
                   "user serial the stand-in host answers to GetDeviceInfo (default: login name)");
    app.add_flag("--no-serial", noSerial, "the stand-in host answers GetDeviceInfo without a serial");
    // The option is kept so that its count can tell an explicit --gold 0 from the default 0.
    auto* goldOption = app.add_option(
        "--gold", gold,
        "coins the stand-in host reports newly earned, for GetGold, at every start (replaces the daily "
        "allowance; default 0)");
    // Stays empty when not given. The window's default amount appears only in the help text here;
    // Parse does not fill it in.
    std::optional<long long> dailyGold;
    app.add_option("--daily-gold", dailyGold,
                   "coins the stand-in host reports for GetGold on the first start of each calendar day, 0 "
                   "on later starts that day (default: " +
                       std::to_string(kWindowAllowance) +
                       " in a window, none headless or with a scenario); the day is kept in " +
                       StandInHost::kAllowanceFileName + " in the storage folder");
    app.add_option("--last-gold", lastGold,
                   "coins the stand-in host reports for GetLastGold, which decide the insects (default 0)");
    app.add_option("--seed", seed, "random seed (default: 1 with a scenario, else from the clock)");
    app.add_option(
        "--clock", clock,
        "wall clock at the start, \"yyyy-MM-dd HH:mm:ss\" local time, frozen and moved by the run, "
        "or \"now\" for the system clock (default: " +
            std::string(kScenarioClock) + " with a scenario, else now)");

    app.add_option_function<std::string>(
           "--window-size",
           [&c](const std::string& text) {
               char x = 0;
               char rest = 0;
               // Exactly three conversions are wanted. "540x960" gives 3, "540x" gives 2, and
               // "540x960px" gives 4 because the last %c catches the "p", so trailing text is
               // refused. The error is thrown while parsing and caught below with CLI11's own.
               if (std::sscanf(text.c_str(), "%d%c%d%c", &c.windowWidth, &x, &c.windowHeight, &rest) != 3 ||
                   (x != 'x' && x != 'X') || c.windowWidth < 180 || c.windowHeight < 180 ||
                   c.windowWidth > 8192 || c.windowHeight > 8192)
                   throw CLI::ValidationError("--window-size",
                                              "\"" + text + "\" is not WxH (180 to 8192 each)");
           },
           "the window's size WxH when it opens, which the scene fits itself to (default 540x960)")
        ->type_name("WxH");
    app.add_option("--screenshot", screenshot,
                   "draw frame --frames in a hidden window, write it as a PNG FILE and stop")
        ->type_name("FILE");

    // The subcommand has its own serial and storage, so a --serial placed before "status" sets the
    // game's and leaves this one at the login name.
    c.statusSerial = LoginName();
    std::string statusStorage;
    CLI::App* status = app.add_subcommand(
        "status",
        "print a player's saved state (coins, pet record, cage rows, reminder times) as JSON, "
        "without starting the game");
    status->add_option("--serial", c.statusSerial, "user serial (default: login name)");
    status->add_option("--storage", statusStorage, "storage folder (default as for the game)")
        ->type_name("DIR");
    std::string statusClock;
    status->add_option(
        "--clock", statusClock,
        "the moment the reminder times are counted from, \"yyyy-MM-dd HH:mm:ss\" (default now)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports --help and --version by the same kind of exception. exit prints the text
        // and returns the code, which is 0 for those two.
        return {std::nullopt, app.exit(e, out, err)};
    }

    // The game's options are not looked at from here on, so their clock and seed rules do not
    // apply to status.
    if (status->parsed()) {
        c.mode = Mode::Status;
        c.statusStorage = statusStorage;
        if (!statusClock.empty()) {
            c.statusClock = DateTime::Parse(statusClock);
            if (!c.statusClock) {
                err << "frogpet: --clock \"" << statusClock << "\" is not \"yyyy-MM-dd HH:mm:ss\"\n";
                return {std::nullopt, 2};
            }
        }
        return {std::move(c), 0};
    }

    // "-" is not empty, so a scenario from standard input counts as scripted too. A scenario
    // decides the mode whether or not --headless was given.
    const bool scripted = !c.scenario.empty();
    c.mode = scripted ? Mode::Scenario : Mode::Play;
    c.screenshot = screenshot;
    GameRun::Options& o = c.run;
    o.storage = storage;
    o.package = package;
    o.scene = scene;
    // --step 0.02 becomes 50 frames per second. The two options exclude each other, so neither can
    // silently override the other.
    o.frameRate = step > 0 ? 1.0 / step : frameRate;
    // --no-serial wins over --serial: the field is then left unset.
    if (!noSerial) o.serial = serial;
    o.gold = gold;
    c.goldGiven = goldOption->count() > 0;
    // A set --gold replaces the allowance.
    if (!c.goldGiven) o.dailyAllowance = dailyGold;
    o.lastGold = lastGold;
    // An explicit seed comes first, then 1 for a script. None is left for GameRun::Start, which
    // then seeds from the steady clock.
    o.seed = seed ? seed : (scripted ? std::optional<uint64_t>(1) : std::nullopt);
    // An explicit "now" works with a scenario as well and gives it the system clock instead of the
    // fixed start.
    const std::string clockText = clock.empty() ? (scripted ? kScenarioClock : "now") : clock;
    if (clockText != "now") {
        const auto at = DateTime::Parse(clockText);
        if (at) o.clockStart = ClockTime(*at);
        // One test covers both failures: text that does not parse, and a date ClockTime cannot
        // represent. "now" skips this block and leaves clockStart empty, which GameRun takes as
        // the system clock.
        if (!o.clockStart) {
            err << "frogpet: --clock \"" << clockText
                << "\" is not a \"yyyy-MM-dd HH:mm:ss\" the clock can hold, or \"now\"\n";
            return {std::nullopt, 2};
        }
    }
    return {std::move(c), 0};
}

}  // namespace fp
