/*
 * Runs CommandLine::Parse on argument lists and checks its two outcomes: an accepted line carries
 * the settings of the run, a refused one has no line but an exit code and a printed reason. Most
 * cases are rows of two parameter tables, so a new case is usually a new row. Parsing makes the
 * call while it is constructed and keeps both output streams for the checks. Where the default
 * serial matters, a LoginAs has to be alive before the Parsing is made, since that default is
 * taken during the parse.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/ClockTime.hpp"
#include "app/CommandLine.hpp"

namespace fp {
namespace {

using Mode = CommandLine::Mode;

struct Parsing {
    std::ostringstream out;
    std::ostringstream err;
    ParsedCommandLine parsed;

    explicit Parsing(std::vector<const char*> args) {
        // Parse expects a whole argv, so the program name goes in at index 0: {"--step", "0.5"}
        // arrives with a count of 3. The vector is a copy, so the table row it came from keeps its
        // own list.
        args.insert(args.begin(), "frogpet");
        parsed = CommandLine::Parse(static_cast<int>(args.size()), args.data(), out, err);
    }
};

// The login name stands in for the serial: pinned for the test.
class LoginAs {
public:
    explicit LoginAs(const char* user) {
        // The old value is copied into a string before setenv, which may invalidate the pointer
        // getenv gave. If USER was unset, previous_ stays empty and the destructor unsets it again
        // instead of leaving an empty variable behind.
        if (const char* old = std::getenv("USER")) previous_ = old;
        ::setenv("USER", user, 1);
    }
    ~LoginAs() {
        if (previous_) {
            ::setenv("USER", previous_->c_str(), 1);
        } else {
            ::unsetenv("USER");
        }
    }
    // A copy would restore USER a second time, at a moment of its own.
    LoginAs(const LoginAs&) = delete;
    LoginAs& operator=(const LoginAs&) = delete;

private:
    std::optional<std::string> previous_;
};

// Gives nullopt both for text that is no date and for a date ClockTime cannot turn into a time
// point.
std::optional<WallClock::TimePoint> Moment(const char* text) {
    const auto at = DateTime::Parse(text);
    return at ? ClockTime(*at) : std::nullopt;
}

struct Accepted {
    const char* name;
    std::vector<const char*> args;
    Mode mode;
    double frameRate;
    // Empty when the run is expected to have no fixed seed; an empty serial below likewise means a
    // run without one.
    std::optional<uint64_t> seed;
    const char* clockStart;  // null: the system clock
    std::optional<std::string> serial;
};

class AcceptedLine : public testing::TestWithParam<Accepted> {};

TEST_P(AcceptedLine, GivesTheRunItsSettings) {
    LoginAs login("login");
    Parsing p(GetParam().args);
    // Everything below dereferences the line, so a refusal ends the test here and shows the
    // parser's own message.
    ASSERT_TRUE(p.parsed.line) << p.err.str();
    const CommandLine& line = *p.parsed.line;
    EXPECT_EQ(line.mode, GetParam().mode);
    EXPECT_DOUBLE_EQ(line.run.frameRate, GetParam().frameRate);
    EXPECT_EQ(line.run.seed, GetParam().seed);
    // Null in the row is expected as an empty optional, so Moment only gets real text.
    EXPECT_EQ(line.run.clockStart, GetParam().clockStart ? Moment(GetParam().clockStart) : std::nullopt);
    EXPECT_EQ(line.run.serial, GetParam().serial);
    EXPECT_EQ(p.err.str(), "");
}

// The rows also pin how options interact. A step of 0.5 seconds gives 1 / 0.5 = 2 frames per
// second. A scenario has seed 1 and a fixed start unless --seed and --clock replace them, while
// plain play has neither. The lambda turns each row's name into the test name, so names must be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Lines, AcceptedLine,
    testing::Values(
        Accepted{"NoOption", {}, Mode::Play, 60, std::nullopt, nullptr, "login"},
        // A scenario prints the same lines on any day and at any run.
        Accepted{
            "Scenario", {"--scenario", "a.jsonl"}, Mode::Scenario, 60, 1, "2025-03-01 09:00:00", "login"},
        Accepted{"ScenarioOnTheSystemClock",
                 {"--scenario", "-", "--clock", "now", "--seed", "7"},
                 Mode::Scenario,
                 60,
                 7,
                 nullptr,
                 "login"},
        Accepted{"HeadlessFromAClock",
                 {"--headless", "--clock", "2025-01-02 03:04:05", "--serial", "456"},
                 Mode::Play,
                 60,
                 std::nullopt,
                 "2025-01-02 03:04:05",
                 "456"},
        Accepted{"StepGivesTheRate", {"--step", "0.5"}, Mode::Play, 2, std::nullopt, nullptr, "login"},
        Accepted{"NoSerial",
                 {"--no-serial", "--frame-rate", "30"},
                 Mode::Play,
                 30,
                 std::nullopt,
                 nullptr,
                 std::nullopt}),
    [](const testing::TestParamInfo<Accepted>& c) { return std::string(c.param.name); });

// The status command fills fields of its own, statusSerial, statusStorage and statusClock, rather
// than the settings under run.
TEST(CommandLine, StatusReadsItsOwnSerialStorageAndClock) {
    LoginAs login("login");
    Parsing p({"status", "--serial", "456", "--storage", "/tmp/s", "--clock", "2025-03-01 10:00:00"});
    ASSERT_TRUE(p.parsed.line) << p.err.str();
    EXPECT_EQ(p.parsed.line->mode, Mode::Status);
    EXPECT_EQ(p.parsed.line->statusSerial, "456");
    EXPECT_EQ(p.parsed.line->statusStorage, "/tmp/s");
    ASSERT_TRUE(p.parsed.line->statusClock);
    EXPECT_EQ(p.parsed.line->statusClock->ToString(), "2025-03-01 10:00:00");

    // Without options the serial falls back to the login name, and the clock stays empty instead
    // of being filled with a time.
    Parsing now({"status"});
    ASSERT_TRUE(now.parsed.line);
    EXPECT_EQ(now.parsed.line->statusSerial, "login");
    EXPECT_FALSE(now.parsed.line->statusClock);
}

struct Refused {
    const char* name;
    std::vector<const char*> args;
    int exitCode;        // -1: any but 0
    const char* output;  // a fragment of what is printed
};

class RefusedLine : public testing::TestWithParam<Refused> {};

TEST_P(RefusedLine, StopsWithItsCodeAndReason) {
    Parsing p(GetParam().args);
    EXPECT_FALSE(p.parsed.line);
    // A negative code in the row asks only for some failure; the exact number is checked just
    // where the row gives one.
    if (GetParam().exitCode < 0) {
        EXPECT_NE(p.parsed.exitCode, 0);
    } else {
        EXPECT_EQ(p.parsed.exitCode, GetParam().exitCode);
    }
    // The rows do not say which stream carries the text, so both are searched as one.
    const std::string printed = p.out.str() + p.err.str();
    EXPECT_NE(printed.find(GetParam().output), std::string::npos) << printed;
}

// The two clock rows with far years are well-formed dates, refused for their range and with
// another message than "tomorrow" or "noon". StepAndRate is refused although its values agree, 1 /
// 0.1 = 10: giving both options is the fault, not a contradiction between them.
INSTANTIATE_TEST_SUITE_P(
    Lines, RefusedLine,
    testing::Values(
        Refused{"ClockNotADate", {"--clock", "tomorrow"}, 2, "--clock \"tomorrow\" is not a"},
        Refused{
            "ClockBeyondTheYears", {"--headless", "--clock", "9999-12-31 23:59:59"}, 2, "the clock can hold"},
        Refused{"ScenarioClockBeyondTheYears",
                {"--scenario", "a.jsonl", "--clock", "2300-01-01 00:00:00"},
                2,
                "the clock can hold"},
        Refused{"StatusClockNotADate", {"status", "--clock", "noon"}, 2, "is not \"yyyy-MM-dd HH:mm:ss\""},
        Refused{"StepAndRate", {"--step", "0.1", "--frame-rate", "10"}, -1, "excludes"},
        Refused{"RateOutOfRange", {"--frame-rate", "0"}, -1, "--frame-rate"},
        Refused{"UnknownOption", {"--fly"}, -1, "--fly"},
        // Help and version stop the start without a fault.
        Refused{"Help", {"--help"}, 0, "--last-gold"}, Refused{"Version", {"--version"}, 0, "frogpet 1"}),
    [](const testing::TestParamInfo<Refused>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace fp
