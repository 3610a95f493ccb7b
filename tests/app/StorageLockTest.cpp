// One game per storage folder: a second game on the folder of a running one
// is refused with one line naming the folder, in this process or another;
// reading the player file beside it still works; the lock goes with its
// holder, killed or ended.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "app/GameRun.hpp"
#include "app/StorageLock.hpp"
#include "engine/platform/Clock.hpp"
#include "tests/support/CaseNames.hpp"
#include "tests/support/LogCapture.hpp"
#include "tests/support/TempFolder.hpp"

namespace fp {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int code = -1;
    std::string out;  // standard output and error together
};

Outcome RunGame(const std::string& arguments) {
    Outcome o;
    const std::string command =
        "FROGPET_LOG=error " + std::string(FROGPET_EXECUTABLE) + " " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return o;
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) o.out.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return o;
}

std::string Refusal(const fs::path& folder) {
    return "the storage folder " + folder.string() + " is in use by another running game (process " +
           std::to_string(::getpid()) + "): this one does not start, so that neither loses the other's saves";
}

// A game on the built package's home scene holds a folder of the test's own.
class StorageLockTest : public testing::Test {
protected:
    void SetUp() override {
        holder = std::make_unique<GameRun>(Options());
        ASSERT_TRUE(holder->Start());
        holder->StepFrames(5);  // the serial is in, the player file written
        folder = storage.Path();
    }
    void TearDown() override {
        if (holder) holder->Stop();
        holder.reset();
        WallClock::UseSystem();
    }
    GameRun::Options Options() const {
        GameRun::Options o;
        o.storage = storage.Path();
        o.package = FROGPET_PACKAGE_DIR;
        o.serial = "456";
        o.seed = 7;
        o.clockStart = std::chrono::system_clock::from_time_t(1740819600);  // 2025-03-01 09:00:00 UTC
        return o;
    }

    test::TempFolder storage;
    std::unique_ptr<GameRun> holder;
    fs::path folder;
    LogCapture log;
};

TEST_F(StorageLockTest, ASecondGameInThisProcessIsRefusedWithOneLine) {
    GameRun second(Options());
    EXPECT_FALSE(second.Start());
    EXPECT_TRUE(second.StorageInUse());
    EXPECT_TRUE(log.Contains("frogpet: " + Refusal(folder)));
    holder->StepFrames(2);  // the first goes on
    EXPECT_TRUE(holder->Started());
}

// The other process's ways onto the same folder while this one runs.
struct Contender {
    const char* name;
    const char* arguments;  // "STORE" stands for the folder
    int code;
    const char* says;  // a part of what it prints; null: the refusal line
};

void PrintTo(const Contender& c, std::ostream* os) {
    *os << c.name;
}

class AnotherProcess : public StorageLockTest, public testing::WithParamInterface<Contender> {};

TEST_P(AnotherProcess, MeetsTheRunningGame) {
    const Contender& c = GetParam();
    std::string arguments = c.arguments;
    arguments.replace(arguments.find("STORE"), 5, folder.string());
    const Outcome o = RunGame(arguments);
    EXPECT_EQ(o.code, c.code) << o.out;
    const std::string says = c.says ? std::string(c.says) : Refusal(folder);
    EXPECT_NE(o.out.find(says), std::string::npos) << o.out;
    // The running game saves on.
    holder->StepFrames(2);
    EXPECT_TRUE(holder->Started());
}

INSTANTIATE_TEST_SUITE_P(
    StorageLockTest, AnotherProcess,
    testing::Values(Contender{"HeadlessGameIsRefused", "--headless --frames 5 --storage STORE", 3, nullptr},
                    Contender{"ScenarioIsRefused", "--scenario /dev/null --storage STORE", 3, nullptr},
                    Contender{"StatusReadsBesideIt", "status --serial 456 --storage STORE", 0,
                              "\"found\": true"}),
    PrintedName{});

TEST_F(StorageLockTest, TheFolderIsFreeOnceTheGameHasStopped) {
    holder->Stop();
    const Outcome o = RunGame("--headless --frames 5 --storage " + folder.string());
    EXPECT_EQ(o.code, 0) << o.out;
}

TEST(StorageLockKill, AKilledHolderFreesTheFolder) {
    const fs::path folder = fs::temp_directory_path() / ("frogpet-lock-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        StorageLock lock;
        const char held = lock.Acquire(folder) && lock.Held() ? 'y' : 'n';
        [[maybe_unused]] const ssize_t n = ::write(ready[1], &held, 1);
        for (;;) ::pause();
    }
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    EXPECT_EQ(held, 'y');
    StorageLock mine;
    EXPECT_FALSE(mine.Acquire(folder));
    EXPECT_NE(mine.Refusal().find("(process " + std::to_string(child) + ")"), std::string::npos)
        << mine.Refusal();
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(mine.Acquire(folder));
    EXPECT_TRUE(mine.Held());
    mine.Release();
    ::close(ready[0]);
    ::close(ready[1]);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace fp
