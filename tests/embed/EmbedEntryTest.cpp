// libfrogpet's C entry, driven as a host application drives it: through
// frogpet.h only, with a host function answering the game's commands. The
// binary links the shared library and nothing else of the game.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "embed/frogpet.h"

namespace {

namespace fs = std::filesystem;

// What follows this prefix in the log line is the host's text itself, which is how the tests see
// what the game took from its queue.
constexpr const char* kReceived = "【veldt】====== 接收到App数据 jsonStr = ";

// Every log line of the library, kept while the fixture lives.
class Lines {
public:
    // Static, so that it fits the C callback; self carries the object. The lock is needed because
    // lines can come from whichever thread is calling the library.
    static void Collect(void* self, int level, const char* text, size_t length) {
        auto* lines = static_cast<Lines*>(self);
        std::lock_guard lock(lines->mutex_);
        lines->texts_.emplace_back(text, length);
        // Lines of level 2 go into both lists, so Texts and Has find them as well as Errors.
        if (level == 2) lines->errors_.emplace_back(text, length);
    }
    // Returns a copy made under the lock, so a caller can walk through it while the library goes
    // on logging.
    std::vector<std::string> Texts() const {
        std::lock_guard lock(mutex_);
        return texts_;
    }
    std::vector<std::string> Errors() const {
        std::lock_guard lock(mutex_);
        return errors_;
    }
    // Matches whole lines only, not parts of them. It takes no lock itself: Texts does, and a
    // std::mutex must not be locked twice by one thread.
    bool Has(const std::string& text) const {
        for (const auto& t : Texts()) {
            if (t == text) return true;
        }
        return false;
    }
    // The texts the game received from the host, in order.
    std::vector<std::string> Received() const {
        // Finds the lines that begin with the prefix and cuts it off; rfind with position 0 looks
        // at the start of the line alone.
        std::vector<std::string> out;
        const std::string prefix = kReceived;
        for (const auto& t : Texts()) {
            if (t.rfind(prefix, 0) == 0) out.push_back(t.substr(prefix.size()));
        }
        return out;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> texts_;
    std::vector<std::string> errors_;
};

// A host of our own: keeps every command and runs the test's answer.
struct Host {
    // Has no lock. The tests read it after the steps have returned or the stepping thread has been
    // joined, and frames do not run at the same time.
    std::vector<std::string> commands;
    std::function<int(const std::string&)> onCommand;  // the code to return; unset: 0

    static int Receive(void* self, const char* text, size_t length) {
        auto* host = static_cast<Host*>(self);
        // Stored before the answer runs, so a command counts even when the answer refuses it or
        // stops the game.
        host->commands.emplace_back(text, length);
        return host->onCommand ? host->onCommand(host->commands.back()) : 0;
    }
};

class EmbedEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side apart, and the counter does the
        // same for the tests within one program. A folder left by an earlier process with the same
        // id is removed first.
        storage_ = fs::temp_directory_path() /
                   ("frogpet-embed-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        fs::remove_all(storage_);
        // Set before any start, so the lines of a start that fails are caught as well.
        frogpet_set_log(&Lines::Collect, &lines_);
    }
    void TearDown() override {
        // The order matters. The game stops first, while its log lines still have somewhere to go;
        // then the log is detached, because lines_ dies with the fixture; the folder goes last,
        // when the game no longer uses it. The code is ignored, since many tests have already
        // stopped the game.
        frogpet_stop();
        frogpet_set_log(nullptr, nullptr);
        fs::remove_all(storage_);
    }
    // With no host both the function and its self pointer are null, which sends the commands to
    // the Java host instead.
    int Start(Host* host, double frameRate = 30) {
        return frogpet_start(storage_.c_str(), FROGPET_TEST_PACKAGE, frameRate,
                             host ? &Host::Receive : nullptr, host);
    }
    // The length is passed along with the pointer, so a text with a zero byte inside reaches the
    // library whole.
    static int Deliver(const std::string& text) { return frogpet_app_msg(text.data(), text.size()); }

    fs::path storage_;
    Lines lines_;
    Host host_;
    // Shared by the fixtures derived from this class too, so their folder names do not collide
    // within the process.
    static inline int counter_ = 0;
};

// Compared byte for byte, so the line breaks and the two spaces of indentation are part of what
// the host is promised.
const std::string kFirstCommand = "{\n  \"cmd\": \"GetDeviceInfo\"\n}";
// The first frame's commands: the bridge asks for the serial, then the home
// panel for the coins ("GetGold", "GetLastGold").
constexpr size_t kFirstFrameCommands = 3;

TEST_F(EmbedEntryTest, TheHostGetsTheFirstCommandAndItsAnswerArrivesAtTheNextFrame) {
    host_.onCommand = [](const std::string& command) {
        if (command == kFirstCommand) {
            // This runs inside the frame that sent the command. Handing in a text is allowed
            // there, while step and start are refused: the text is only queued.
            EXPECT_EQ(Deliver(R"({"cmd":"GetDeviceInfo","sn":"青蛙🐸7"})"), FROGPET_OK);
        }
        return 0;
    };
    ASSERT_EQ(Start(&host_), FROGPET_OK);
    ASSERT_EQ(frogpet_step(1), FROGPET_OK);
    ASSERT_EQ(host_.commands.size(), kFirstFrameCommands);
    EXPECT_EQ(host_.commands[0], kFirstCommand);
    EXPECT_FALSE(lines_.Has("GetDeviceInfo sn=|青蛙🐸7|")) << "an answer waits for the next frame";
    ASSERT_EQ(frogpet_step(1), FROGPET_OK);
    EXPECT_TRUE(lines_.Has("GetDeviceInfo sn=|青蛙🐸7|"));
    // Stopped here to check the code and the log line; the second stop in TearDown then finds no
    // running game.
    EXPECT_EQ(frogpet_stop(), FROGPET_OK);
    EXPECT_TRUE(lines_.Has("frogpet: stopped"));
}

TEST_F(EmbedEntryTest, WithoutAHostFunctionTheCommandsGoToTheJavaHostAndFailWithoutAVm) {
    ASSERT_EQ(Start(nullptr), FROGPET_OK);
    ASSERT_EQ(frogpet_step(3), FROGPET_OK);
    EXPECT_TRUE(lines_.Has("【veldt】发送数据给安卓失败 err = no Java VM is running"));
    // A failed send does not close the other direction: the text is accepted and read in the next
    // frame.
    EXPECT_EQ(Deliver(R"({"cmd":"GetDeviceInfo","sn":"9"})"), FROGPET_OK);
    EXPECT_EQ(frogpet_step(1), FROGPET_OK);
    EXPECT_TRUE(lines_.Has("GetDeviceInfo sn=|9|")) << "the game goes on without the host";
}

TEST_F(EmbedEntryTest, AHostThatRefusesACommandIsLoggedAndTheGameGoesOn) {
    // Any code but 0 counts as a refusal, and the number returned here appears in brackets at the
    // end of the log line.
    host_.onCommand = [](const std::string&) { return 3; };
    ASSERT_EQ(Start(&host_), FROGPET_OK);
    ASSERT_EQ(frogpet_step(2), FROGPET_OK);
    EXPECT_TRUE(lines_.Has("【veldt】发送数据给安卓失败 err = the host refused the command (3)"));
    EXPECT_EQ(frogpet_step(1), FROGPET_OK);
}

TEST_F(EmbedEntryTest, StopFromInsideAFrameEndsTheGameWhenTheFrameEnds) {
    int stopCode = -1;
    int textCode = -1;
    // Runs once for each of the first frame's three commands, so the two codes are those of the
    // last call. A stop asked for again in the same frame is therefore still answered as deferred.
    host_.onCommand = [&](const std::string&) {
        stopCode = frogpet_stop();
        textCode = Deliver(R"({"cmd":"GetGold","value":1})");
        return 0;
    };
    ASSERT_EQ(Start(&host_), FROGPET_OK);
    // Still FROGPET_OK, although the game ended after the first of the ten frames. The caller
    // learns of the end from the next call, which says it is not running.
    EXPECT_EQ(frogpet_step(10), FROGPET_OK);
    EXPECT_EQ(stopCode, FROGPET_STOP_DEFERRED);
    EXPECT_EQ(textCode, FROGPET_NOT_RUNNING) << "no text is taken once a stop is pending";
    EXPECT_EQ(host_.commands.size(), kFirstFrameCommands) << "no frame ran after the one that asked to stop";
    EXPECT_TRUE(lines_.Has("frogpet: stop called inside a frame; the game stops when the frame ends"));
    EXPECT_TRUE(lines_.Has("frogpet: stopped"));
    EXPECT_EQ(frogpet_step(1), FROGPET_NOT_RUNNING);
    EXPECT_EQ(frogpet_stop(), FROGPET_NOT_RUNNING);
    // A new game may start after it.
    EXPECT_EQ(Start(nullptr), FROGPET_OK);
}

TEST_F(EmbedEntryTest, StepAndStartFromInsideAFrameAreRefused) {
    int stepCode = -1;
    int startCode = -1;
    // A call from inside the frame gets its own code, FROGPET_REENTRANT. FROGPET_BUSY is for a
    // second thread, which may simply try again later.
    host_.onCommand = [&](const std::string&) {
        stepCode = frogpet_step(1);
        startCode = frogpet_start("/tmp", FROGPET_TEST_PACKAGE, 30, nullptr, nullptr);
        return 0;
    };
    ASSERT_EQ(Start(&host_), FROGPET_OK);
    ASSERT_EQ(frogpet_step(1), FROGPET_OK);
    EXPECT_EQ(stepCode, FROGPET_REENTRANT);
    EXPECT_EQ(startCode, FROGPET_REENTRANT);
    EXPECT_TRUE(lines_.Has("frogpet: step refused: called from inside a frame of the running game"));
    EXPECT_TRUE(lines_.Has("frogpet: start refused: called from inside a frame of the running game"));
    EXPECT_EQ(frogpet_step(1), FROGPET_OK) << "the game still runs";
}

// Calls out of their order, or with bad arguments: a code and a log line each.
struct MisuseCase {
    const char* name;
    bool startFirst;  // a running game before the call
    bool stopFirst;   // ...and stopped again
    // Takes no arguments; each case puts its own into the lambda, so one test body can run calls
    // to different functions.
    std::function<int()> call;
    int code;
    // The whole log line, since Has does not match parts.
    const char* line;
};

std::vector<MisuseCase> MisuseCases() {
    const char* pkg = FROGPET_TEST_PACKAGE;
    // The lambdas copy pkg, because they run long after this function has returned. NAN has a case
    // of its own beside 0: it compares false with every number, so a plain "rate <= 0" check would
    // let it through.
    return {
        {"StepBeforeStart", false, false, [] { return frogpet_step(1); }, FROGPET_NOT_RUNNING,
         "frogpet: step refused: the game is not running"},
        {"TextBeforeStart", false, false, [] { return frogpet_app_msg("{}", 2); }, FROGPET_NOT_RUNNING,
         "frogpet: host text dropped, the game is not running: {}"},
        {"StopBeforeStart", false, false, [] { return frogpet_stop(); }, FROGPET_NOT_RUNNING,
         "frogpet: stop refused: the game is not running"},
        {"StepAfterStop", true, true, [] { return frogpet_step(1); }, FROGPET_NOT_RUNNING,
         "frogpet: step refused: the game is not running"},
        {"TextAfterStop", true, true, [] { return frogpet_app_msg("{}", 2); }, FROGPET_NOT_RUNNING,
         "frogpet: host text dropped, the game is not running: {}"},
        {"StopAfterStop", true, true, [] { return frogpet_stop(); }, FROGPET_NOT_RUNNING,
         "frogpet: stop refused: the game is not running"},
        {"SecondStart", true, false, [pkg] { return frogpet_start("/tmp", pkg, 30, nullptr, nullptr); },
         FROGPET_ALREADY_RUNNING, "frogpet: start refused: the game is already running"},
        {"NegativeFrames", true, false, [] { return frogpet_step(-1); }, FROGPET_BAD_ARGUMENT,
         "frogpet: step refused: -1 frames"},
        {"NullText", true, false, [] { return frogpet_app_msg(nullptr, 3); }, FROGPET_BAD_ARGUMENT,
         "frogpet: host text dropped: no text"},
        {"NullStorage", false, false, [pkg] { return frogpet_start(nullptr, pkg, 30, nullptr, nullptr); },
         FROGPET_BAD_ARGUMENT,
         "frogpet: start refused: the storage and the package folder must both be given"},
        {"EmptyPackage", false, false, [] { return frogpet_start("/tmp", "", 30, nullptr, nullptr); },
         FROGPET_BAD_ARGUMENT,
         "frogpet: start refused: the storage and the package folder must both be given"},
        {"ZeroFrameRate", false, false, [pkg] { return frogpet_start("/tmp", pkg, 0, nullptr, nullptr); },
         FROGPET_BAD_ARGUMENT,
         "frogpet: start refused: the frame rate must be a positive number of frames per second"},
        {"NanFrameRate", false, false, [pkg] { return frogpet_start("/tmp", pkg, NAN, nullptr, nullptr); },
         FROGPET_BAD_ARGUMENT,
         "frogpet: start refused: the frame rate must be a positive number of frames per second"},
        {"PackageWithoutTheGame", false, false,
         [] { return frogpet_start("/tmp", "/nonexistent/frogpet", 30, nullptr, nullptr); },
         FROGPET_START_FAILED,
         "frogpet: start failed: the scene could not be loaded from the package /nonexistent/frogpet"},
    };
}

class EmbedMisuseTest : public EmbedEntryTest, public ::testing::WithParamInterface<MisuseCase> {};

TEST_P(EmbedMisuseTest, SaysWhatHappened) {
    const MisuseCase& c = GetParam();
    if (c.startFirst) {
        ASSERT_EQ(Start(&host_), FROGPET_OK);
    }
    if (c.stopFirst) {
        ASSERT_EQ(frogpet_stop(), FROGPET_OK);
    }
    // Names are compared instead of numbers, so a failure shows which code came back.
    EXPECT_STREQ(frogpet_result_name(c.call()), frogpet_result_name(c.code));
    EXPECT_TRUE(lines_.Has(c.line)) << c.line;
}

// GoogleTest allows only letters, digits and underscores in a test's name, so the case names are
// written without spaces.
INSTANTIATE_TEST_SUITE_P(Calls, EmbedMisuseTest, ::testing::ValuesIn(MisuseCases()),
                         [](const auto& param) { return std::string(param.param.name); });

// Host texts the game must drop with the reader's error line, running on.
struct BadTextCase {
    const char* name;
    // A std::string and not a C string, because one case has a zero byte in the middle.
    std::string text;
    const char* reason;
};

class EmbedBadTextTest : public EmbedEntryTest, public ::testing::WithParamInterface<BadTextCase> {};

TEST_P(EmbedBadTextTest, IsDroppedWithTheErrorLine) {
    const BadTextCase& c = GetParam();
    ASSERT_EQ(Start(&host_), FROGPET_OK);
    // Accepted although the text is bad: the content is looked at when a frame reads it, not when
    // it is handed in. The host gets no code for it, only the log line.
    ASSERT_EQ(Deliver(c.text), FROGPET_OK);
    ASSERT_EQ(Deliver(R"({"cmd":"GetDeviceInfo","sn":"after"})"), FROGPET_OK);
    ASSERT_EQ(frogpet_step(2), FROGPET_OK);  // texts from before the first frame come in the second
    const auto received = lines_.Received();
    // Both texts are logged on arrival, so the bad one counts here although its command is then
    // dropped.
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0], c.text) << "logged as received, byte for byte";
    bool refused = false;
    for (const auto& e : lines_.Errors()) refused |= e.find(c.reason) != std::string::npos;
    EXPECT_TRUE(refused) << c.reason;
    EXPECT_TRUE(lines_.Has("GetDeviceInfo sn=|after|")) << "the next text is still taken";
}

// The byte 0xff occurs nowhere in UTF-8. c0 af is "/" spelled in two bytes where one is required,
// ed a0 bd encodes half of a surrogate pair, and f0 9f 90 is a four-byte character without its
// last byte. The text with the zero byte needs its length, 34, spelled out, because a string built
// from a plain literal would end at the zero.
INSTANTIATE_TEST_SUITE_P(
    Texts, EmbedBadTextTest,
    ::testing::Values(
        BadTextCase{"NotJson", "GetGold 7", "expected a JSON object"},
        BadTextCase{"Truncated", R"({"cmd":"GetGold","value":)", "host command refused"},
        BadTextCase{"InvalidByte", "{\"cmd\":\"GetDeviceInfo\",\"sn\":\"\xff\"}", "invalid UTF-8"},
        BadTextCase{"Overlong", "{\"cmd\":\"GetDeviceInfo\",\"sn\":\"\xc0\xaf\"}", "invalid UTF-8"},
        BadTextCase{"LoneSurrogateBytes", "{\"cmd\":\"GetDeviceInfo\",\"sn\":\"\xed\xa0\xbd\"}",
                    "invalid UTF-8"},
        BadTextCase{"CutFourByteCharacter", "{\"cmd\":\"GetDeviceInfo\",\"sn\":\"\xf0\x9f\x90\"}",
                    "invalid UTF-8"},
        BadTextCase{"NulInsideText", std::string("{\"cmd\":\"GetDeviceInfo\",\"sn\":\"a\0b\"}", 34),
                    "host command refused"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(EmbedEntryTest, TextsFromSeveralThreadsArriveInTheOrderEachThreadGaveThem) {
    ASSERT_EQ(Start(&host_), FROGPET_OK);
    constexpr int kThreads = 4;
    constexpr int kTexts = 50;
    std::vector<std::thread> senders;
    std::atomic<int> refused{0};
    for (int t = 0; t < kThreads; ++t) {
        senders.emplace_back([t, &refused] {
            for (int i = 0; i < kTexts; ++i) {
                // Thread 2's eighteenth text is {"cmd":"Note","from":"2","n":"17"}: the sender and
                // its running number, from which the order is checked below.
                const std::string text = R"({"cmd":"Note","from":")" + std::to_string(t) + R"(","n":")" +
                                         std::to_string(i) + R"("})";
                if (Deliver(text) != FROGPET_OK) ++refused;
            }
        });
    }
    // Frames run meanwhile on this thread.
    for (int f = 0; f < 20; ++f) EXPECT_EQ(frogpet_step(1), FROGPET_OK);
    // The senders are joined before the last step, so that step finds all that is still waiting,
    // at most 4 x 50 = 200 texts.
    for (auto& s : senders) s.join();
    ASSERT_EQ(frogpet_step(1), FROGPET_OK);
    EXPECT_EQ(refused.load(), 0);
    std::vector<int> next(kThreads, 0);
    int total = 0;
    for (const auto& text : lines_.Received()) {
        const auto from = text.find(R"("from":")");
        if (from == std::string::npos) continue;
        // The marker is eight characters long, so the sender's digit stands right after it. One
        // digit is read, which is enough for up to ten threads; the number after "n" may have
        // more.
        const int t = text[from + 8] - '0';
        const int n = std::stoi(text.substr(text.find(R"("n":")") + 5));
        // Texts of different threads may mix freely. Within one thread each number must be one
        // more than the last, so a lost, repeated or swapped text shows up here.
        EXPECT_EQ(n, next[t]) << "thread " << t;
        next[t] = n + 1;
        ++total;
    }
    EXPECT_EQ(total, kThreads * kTexts) << "every text arrived once";
}

TEST_F(EmbedEntryTest, TwoThreadsSteppingAtOnceNeverRunAFrameTogether) {
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    host_.onCommand = [&](const std::string&) {
        // The increment gives the new count, so 2 means that two threads are in the host function
        // at once. The sleep holds the frame open to give the other thread time to run into it.
        if (++inside > 1) overlapped = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        --inside;
        return 0;
    };
    ASSERT_EQ(Start(&host_), FROGPET_OK);
    std::atomic<int> ok{0};
    std::atomic<int> busy{0};
    std::atomic<int> other{0};
    auto stepper = [&] {
        for (int i = 0; i < 200; ++i) {
            const int code = frogpet_step(1);
            if (code == FROGPET_OK) {
                ++ok;
            } else if (code == FROGPET_BUSY) {
                ++busy;
            } else {
                ++other;
            }
        }
    };
    std::thread a(stepper);
    std::thread b(stepper);
    a.join();
    b.join();
    EXPECT_FALSE(overlapped.load());
    EXPECT_EQ(other.load(), 0);
    // Two threads with 200 steps each. Every step either runs or is turned away as busy; none
    // waits in a queue or fails in another way.
    EXPECT_EQ(ok + busy, 400);
    EXPECT_GT(ok.load(), 0);
    // Whether the threads meet at all is up to the scheduler, so the log line is expected only if
    // a step was in fact turned away.
    if (busy > 0) {
        EXPECT_TRUE(lines_.Has("frogpet: step refused: another thread is in a call to the game"));
    }
}

TEST_F(EmbedEntryTest, StopFromAnotherThreadWaitsForTheFrameAndEndsTheSteps) {
    std::atomic<bool> inFrame{false};
    // Called three times in the first frame, so the frame stays open for about 150 ms, and the
    // stop below arrives while it is running.
    host_.onCommand = [&](const std::string&) {
        inFrame = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return 0;
    };
    ASSERT_EQ(Start(&host_), FROGPET_OK);
    std::atomic<int> lastCode{-1};
    std::thread stepper([&] {
        // Busy while the stop holds the game, then not running.
        int code = FROGPET_OK;
        while (code == FROGPET_OK || code == FROGPET_BUSY) code = frogpet_step(1);
        lastCode = code;
    });
    while (!inFrame) std::this_thread::yield();
    // Called from another thread, so it is not deferred as a stop inside the frame is: it waits
    // for the frame to end and returns with the game stopped.
    EXPECT_EQ(frogpet_stop(), FROGPET_OK);
    stepper.join();
    EXPECT_EQ(lastCode.load(), FROGPET_NOT_RUNNING);
    // Only the first frame's commands were sent, so the stop took hold before the stepping thread
    // could run another frame.
    EXPECT_EQ(host_.commands.size(), kFirstFrameCommands);
}

// The same call from two threads at once: one does it, the other is told.
struct RaceCase {
    const char* name;
    bool running;  // the game runs before the race
    // A plain function pointer, so the call can have no captured state; frogpet_stop itself fits
    // as it is.
    int (*call)();
    int loser;  // the code of the call that comes second
};

class EmbedRaceTest : public EmbedEntryTest, public ::testing::WithParamInterface<RaceCase> {};

TEST_P(EmbedRaceTest, OneCallWinsAndTheOtherSaysWhy) {
    const RaceCase& c = GetParam();
    if (c.running) {
        ASSERT_EQ(Start(&host_), FROGPET_OK);
    }
    for (int round = 0; round < 10; ++round) {
        // Both threads spin on this flag, so that the two calls begin as close together as
        // possible. Without it the first would often be over before the second thread had started.
        std::atomic<bool> go{false};
        // Plain ints are enough: each thread writes its own element, and they are read after both
        // joins.
        int codes[2] = {-1, -1};
        std::thread first([&] {
            while (!go) std::this_thread::yield();
            codes[0] = c.call();
        });
        std::thread second([&] {
            while (!go) std::this_thread::yield();
            codes[1] = c.call();
        });
        go = true;
        first.join();
        second.join();
        // Either thread may win, so the smaller code is taken as the winner's and the larger as
        // the loser's. This relies on FROGPET_OK being lower than both loser codes.
        EXPECT_EQ(std::min(codes[0], codes[1]), FROGPET_OK) << "round " << round;
        EXPECT_EQ(std::max(codes[0], codes[1]), c.loser) << "round " << round;
        // Back to the state before the race.
        if (c.running) {
            // A stop race leaves no game and a start race leaves one, so each round has to undo
            // its own result before the next.
            ASSERT_EQ(Start(&host_), FROGPET_OK);
        } else {
            ASSERT_EQ(frogpet_stop(), FROGPET_OK);
        }
    }
}

// No frame runs during the race, so nothing is sent or saved.
int StartInTemp() {
    // The cases are built outside any fixture and cannot use its folder, so this has one of its
    // own, named by the process id and used again in each round.
    const fs::path storage = fs::temp_directory_path() / ("frogpet-embed-race-" + std::to_string(::getpid()));
    return frogpet_start(storage.c_str(), FROGPET_TEST_PACKAGE, 30, nullptr, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Calls, EmbedRaceTest,
                         ::testing::Values(RaceCase{"Start", false, &StartInTemp, FROGPET_ALREADY_RUNNING},
                                           RaceCase{"Stop", true, &frogpet_stop, FROGPET_NOT_RUNNING}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(EmbedEntryTest, TextsRacingAStopAreQueuedOrRefused) {
    ASSERT_EQ(Start(&host_), FROGPET_OK);
    std::atomic<bool> done{false};
    std::atomic<int> other{0};
    std::vector<std::thread> senders;
    for (int t = 0; t < 3; ++t) {
        senders.emplace_back([&] {
            while (!done) {
                const int code = Deliver(R"({"cmd":"Note"})");
                // Both outcomes are right, depending on whether the text came before or after the
                // stop. Any other code means that the race showed through to the host.
                if (code != FROGPET_OK && code != FROGPET_NOT_RUNNING) ++other;
                // Paced: a sender spinning flat out queues more texts per frame
                // than the frame can read on a loaded machine, and the steps
                // never end.
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
    }
    // EXPECT and not ASSERT while the senders run: a failed ASSERT would leave the test at once,
    // and destroying a thread that was not joined ends the whole program.
    for (int f = 0; f < 5; ++f) EXPECT_EQ(frogpet_step(1), FROGPET_OK);
    EXPECT_EQ(frogpet_stop(), FROGPET_OK);
    EXPECT_EQ(Deliver(R"({"cmd":"Note"})"), FROGPET_NOT_RUNNING);
    // Must come before the joins, because the senders loop until it is set.
    done = true;
    for (auto& s : senders) s.join();
    EXPECT_EQ(other.load(), 0);
}

// The player file's coins of a serial, read after the game has stopped.
std::optional<int> StoredCoins(const fs::path& storage, const std::string& serial) {
    sqlite3* db = nullptr;
    std::optional<int> coins;
    // Opened for reading only, so a missing file is not created here. A missing file, table or row
    // all end in an empty result.
    if (sqlite3_open_v2((storage / "data.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* row = nullptr;
        if (sqlite3_prepare_v2(db, "select num from OwnedGoldModel where sn = ?", -1, &row, nullptr) ==
            SQLITE_OK) {
            // SQLITE_TRANSIENT makes SQLite take its own copy of the serial.
            sqlite3_bind_text(row, 1, serial.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(row) == SQLITE_ROW) coins = sqlite3_column_int(row, 0);
        }
        // The statement must end before the connection, or sqlite3_close refuses to close. Both
        // calls accept null, so they also cover the paths where opening or preparing failed.
        sqlite3_finalize(row);
    }
    sqlite3_close(db);
    return coins;
}

TEST_F(EmbedEntryTest, TextsHandedInBeforeTheFirstStepReachTheGameAndItsCoinsAreSaved) {
    ASSERT_EQ(Start(&host_), FROGPET_OK);
    // The serial is handed in before the coins, so the 25 coins are stored under "early" and not
    // under whatever serial came before.
    ASSERT_EQ(Deliver(R"({"cmd":"GetDeviceInfo","sn":"early"})"), FROGPET_OK);
    ASSERT_EQ(Deliver(R"({"cmd":"GetGold","value":25})"), FROGPET_OK);
    ASSERT_EQ(frogpet_step(1), FROGPET_OK);
    EXPECT_FALSE(lines_.Has("GetDeviceInfo sn=|early|")) << "held until the first frame has run";
    ASSERT_EQ(frogpet_step(2), FROGPET_OK);
    EXPECT_TRUE(lines_.Has("InitGoldAndPet sn = |early|"));
    ASSERT_EQ(frogpet_stop(), FROGPET_OK);
    EXPECT_EQ(StoredCoins(storage_, "early"), 25);
}

// RSS of this process in bytes.
size_t Resident() {
    FILE* statm = std::fopen("/proc/self/statm", "r");
    unsigned long pages = 0, resident = 0;
    if (statm) {
        // The second number in statm is the count of resident pages, turned into bytes below. If
        // the file cannot be read, the result is 0.
        if (std::fscanf(statm, "%lu %lu", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return static_cast<size_t>(resident) * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

// Texts of one size sent from several threads, without a frame, far beyond
// what the queue holds.
struct FloodCase {
    const char* name;
    size_t textBytes;
    // Four threads send this many each, so "ManySmall" offers 80000 texts and "Large" offers 8000.
    int perThread;
};

class EmbedFloodTest : public EmbedEntryTest, public ::testing::WithParamInterface<FloodCase> {};

TEST_P(EmbedFloodTest, EndsInRefusalsWithFlatMemory) {
    const FloodCase& c = GetParam();
    ASSERT_EQ(Start(&host_), FROGPET_OK);
    // Texts are held back until the first frame has run, so these two steps get the game past its
    // start before the flood.
    ASSERT_EQ(frogpet_step(2), FROGPET_OK);
    // A command the game ignores, padded to the size.
    std::string text = R"({"cmd":"Note","pad":")";
    // Pads the text to exactly textBytes. The beginning has 21 characters and the end 2, so a
    // 64-byte text gets 41 times "x". The comparison keeps the unsigned subtraction from wrapping
    // round when the size is too small.
    text += std::string(c.textBytes > text.size() + 2 ? c.textBytes - text.size() - 2 : 0, 'x');
    text += "\"}";
    constexpr int kThreads = 4;
    std::atomic<int> ok{0}, full{0}, other{0};
    // Measured after the start, so the memory of the game itself is not counted as growth.
    const size_t before = Resident();
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t) {
        senders.emplace_back([&] {
            for (int i = 0; i < c.perThread; ++i) {
                // The result is sorted into one of three counters: taken, refused as full, or
                // anything else, which must stay at 0.
                const int code = frogpet_app_msg(text.data(), text.size());
                (code == FROGPET_OK ? ok : code == FROGPET_QUEUE_FULL ? full : other)++;
            }
        });
    }
    for (auto& s : senders) s.join();
    // Resident memory can also shrink, and the unsigned difference would then wrap to a huge
    // number, so shrinking counts as 0.
    const size_t grown = Resident() > before ? Resident() - before : 0;
    const size_t offered = text.size() * kThreads * static_cast<size_t>(c.perThread);
    EXPECT_EQ(other.load(), 0);
    EXPECT_EQ(ok + full, kThreads * c.perThread);
    EXPECT_GT(full.load(), 0);
    // Two limits hold together, 4096 texts and 16 MiB. At 64 bytes the count decides: 16 MiB would
    // hold 262144 texts, so 4096 is the limit. At 256 KiB the bytes decide, and 64 texts fit.
    EXPECT_LE(static_cast<size_t>(ok.load()), std::min<size_t>(4096, (size_t{16} << 20) / text.size()));
    // "Large" offers about 2 GB, so memory would pass this limit by far if refused texts were
    // kept.
    EXPECT_LT(grown, size_t{64} << 20) << "of " << offered << " bytes offered";

    // A frame takes a bounded part; the rest come in the next frames, and
    // the refusals are counted in one line.
    ASSERT_EQ(frogpet_step(1), FROGPET_OK);
    const size_t firstFrame = lines_.Received().size();
    EXPECT_LE(firstFrame, 256u);
    EXPECT_GE(firstFrame, 1u);
    bool counted = false;
    for (const auto& e : lines_.Errors())
        counted |= e.find("host text(s) refused: the queue was full") != std::string::npos;
    EXPECT_TRUE(counted);
    // Stops as soon as all the texts have arrived. At 256 a frame, 4096 texts take 16 frames; the
    // limit of 40 turns a lost text into a failure instead of an endless loop.
    for (int f = 0; f < 40 && lines_.Received().size() < static_cast<size_t>(ok.load()); ++f) frogpet_step(1);
    EXPECT_EQ(lines_.Received().size(), static_cast<size_t>(ok.load())) << "every queued text arrived once";
    EXPECT_EQ(Deliver(R"({"cmd":"GetDeviceInfo","sn":"after"})"), FROGPET_OK) << "room again once read";
}

INSTANTIATE_TEST_SUITE_P(Texts, EmbedFloodTest,
                         ::testing::Values(FloodCase{"ManySmall", 64, 20000},
                                           FloodCase{"Large", 256 << 10, 2000}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(EmbedResultNameTest, NamesEveryCode) {
    EXPECT_STREQ(frogpet_result_name(FROGPET_OK), "FROGPET_OK");
    EXPECT_STREQ(frogpet_result_name(FROGPET_STOP_DEFERRED), "FROGPET_STOP_DEFERRED");
    EXPECT_STREQ(frogpet_result_name(FROGPET_FAILED), "FROGPET_FAILED");
    EXPECT_STREQ(frogpet_result_name(FROGPET_QUEUE_FULL), "FROGPET_QUEUE_FULL");
    EXPECT_STREQ(frogpet_result_name(FROGPET_STORAGE_IN_USE), "FROGPET_STORAGE_IN_USE");
    // A number that is no code still gives a string and not null, so a caller can print the result
    // for whatever code it gets.
    EXPECT_STREQ(frogpet_result_name(99), "unknown");
}

}  // namespace
