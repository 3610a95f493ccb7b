/*
 * Runs whole scenarios against a small game and checks the exit code, the transcript and the error
 * text. Each helper builds a new ScenarioRunner from the fixture's options, feeds it the scenario
 * as a stream and returns what it wrote. A scenario is parsed completely before its first frame,
 * then its steps run in order until one fails. The later tests swap in a scene with a flying
 * insect, which needs its own component and the game's database.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/ScenarioRunner.hpp"
#include "engine/core/ComponentRegistry.hpp"
#include "engine/core/World.hpp"
#include "game/GameManager.hpp"
#include "pet/MosquitoController.hpp"
#include "tests/app/RunFixture.hpp"
#include "tests/data/TimeZone.hpp"

namespace fp {
namespace {

struct Outcome {
    int code;
    std::string out;
    std::string err;
};

// Adds a fixed time zone and a one-call run to the fixture. Two runs in one test share the same
// storage and package folders.
class Runs : public test::RunFixture {
protected:
    Outcome Run(const std::string& scenario) {
        std::ostringstream out, err;
        std::istringstream in(scenario);
        // The streams are declared before the runner, which writes to them, and so outlive it.
        ScenarioRunner runner(Options(), out, err, false);
        const int code = runner.Run(in);
        return {code, out.str(), err.str()};
    }
    // Clock times in scenarios are local, so 09:00:00 matches the fixture's UTC start time only
    // with the zone set to UTC. As a member it is in force before SetUp and until after TearDown.
    test::ScopedTimeZone utc{"UTC0"};
};

// The expectations are counted by field: three in the first expect step, one in the second, then
// the host and the log line, six together. The log line with 789 comes from the command sent by
// the scenario, not from the host's own answer.
const char* const kScenario = R"(# the host answers the serial, then a command of our own
{"frames": 3}
{"expect": {"serial": "456", "clock": "2025-03-01 09:00:00", "insects": 0}}
{"host": {"cmd": "GetDeviceInfo", "sn": "789"}}
{"expect": {"serial": "789"}}
{"expectHost": {"cmd": "GetDeviceInfo", "count": 1}}
{"expectLog": "GetDeviceInfo sn=|789|"}
{"clock": "+1d"}
{"dump": true}
)";

// The second run uses the same storage folder as the first, so files left there must not change
// the output either.
TEST_F(Runs, SameScenarioSameOutputByteForByte) {
    const Outcome first = Run(kScenario);
    ASSERT_EQ(first.code, ScenarioRunner::kPassed) << first.out << first.err;
    const Outcome second = Run(kScenario);
    EXPECT_EQ(first.out, second.out);
    EXPECT_TRUE(first.out.ends_with("passed 6 expectations, 4 frames\n")) << first.out;
    // Log lines and host commands in the order they happened.
    const size_t sent = first.out.find("host {\"cmd\":\"GetDeviceInfo\"}\n");
    const size_t answered = first.out.find("log info GetDeviceInfo sn=|456|\n");
    ASSERT_NE(sent, std::string::npos);
    ASSERT_NE(answered, std::string::npos);
    // An absent line needs no check of its own here: find would return npos, the largest value,
    // and the comparison would fail.
    EXPECT_LT(first.out.find("log info AppProxyManager Start\n"), sent);
    EXPECT_LT(sent, answered);
    EXPECT_NE(first.out.find("dump {\"frame\":4,"), std::string::npos);
    EXPECT_NE(first.out.find("\"clock\":\"2025-03-02 09:00:00\""), std::string::npos);
}

TEST_F(Runs, FailedExpectationStopsWithItsLine) {
    const Outcome o = Run("{\"frames\": 3}\n{\"expect\": {\"serial\": \"999\"}}\n{\"dump\": true}\n");
    EXPECT_EQ(o.code, ScenarioRunner::kFailed);
    EXPECT_TRUE(o.out.ends_with("fail line 2: serial is \"456\", expected \"999\"\n")) << o.out;
    EXPECT_EQ(o.out.find("dump "), std::string::npos);
    EXPECT_NE(o.err.find("scenario line 2"), std::string::npos);
}

TEST_F(Runs, MalformedLineRunsNothing) {
    const Outcome o = Run("{\"frames\": 3}\n\n{\"frames\": \"many\"}\n");
    EXPECT_EQ(o.code, ScenarioRunner::kMalformed);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err,
              "frogpet: scenario line 3: \"frames\" must be a whole number of 0 or more, not \"many\"\n");
}

struct Failing {
    const char* name;
    const char* step;
    const char* reason;
};

// Runs is already a gtest fixture, so the parameter comes from WithParamInterface. TestWithParam
// would bring in testing::Test a second time.
class FailingStep : public Runs, public testing::WithParamInterface<Failing> {};

TEST_P(FailingStep, NamesWhatWentWrong) {
    const Outcome o = Run(std::string("{\"frames\": 2}\n") + GetParam().step + "\n");
    EXPECT_EQ(o.code, ScenarioRunner::kFailed);
    const size_t fail = o.out.find("fail line 2: ");
    ASSERT_NE(fail, std::string::npos) << o.out;
    // The search starts at the failure line, so a log line written earlier can't satisfy it.
    EXPECT_NE(o.out.find(GetParam().reason, fail), std::string::npos) << o.out;
}

// Each step runs after two frames of the fixture's scene. QuestionPanel is open and has just a
// confirm button, so "cage" is a valid answer with nothing to press. Hidden is inactive and
// therefore missing from the list of buttons. The startup has sent GetDeviceInfo once, so a count
// of 2 fails.
INSTANTIATE_TEST_SUITE_P(
    Steps, FailingStep,
    testing::Values(Failing{"TapMissing", R"({"tap": "Canvas/Nothing"})", "no object \"Canvas/Nothing\""},
                    Failing{"TapHidden", R"({"tap": "Canvas/Hidden"})", "Canvas/Hidden is not shown"},
                    Failing{"WaitedInVain", R"({"tap": {"path": "Canvas/Hidden", "within": 0.5}})",
                            "Canvas/Hidden is not shown (waited 0.5 s)"},
                    Failing{"NoInsect", R"({"tap": {"insect": 0}})", "no insect 0: 0 flying"},
                    Failing{"NoSuchAnswer", R"({"answer": "cage"})",
                            "QuestionPanel has no \"cage\" button (it offers: ConfirmButton)"},
                    Failing{"MissingField", R"({"expect": {"pet.level": 5}})", "pet.level is missing"},
                    Failing{"Contains", R"({"expect": {"buttons": {"contains": "Canvas/Hidden"}}})",
                            "expected contains \"Canvas/Hidden\""},
                    Failing{"AtLeast", R"({"expect": {"insects": {"atLeast": 1}}})", "insects is 0"},
                    Failing{"LogNotSeen", R"({"expectLog": "生成宠物"})",
                            "log line \"生成宠物\" seen 0 times"},
                    Failing{"HostCount", R"({"expectHost": {"cmd": "GetDeviceInfo", "count": 2}})",
                            "sent 1 times, expected 2"}),
    [](const testing::TestParamInfo<Failing>& c) { return std::string(c.param.name); });

// The transcript names the target asked for before the arrow and what took the tap after it, so a
// tap caught by something else would show. For an answer the button is looked up on the open
// panel.
TEST_F(Runs, TapsGoThroughTheScreenAndSayWhatTookThem) {
    const Outcome o = Run(R"({"frames": 2}
{"expect": {"buttons": {"contains": "Canvas/Button"}, "panels": ["QuestionPanel"]}}
{"tap": "Canvas/Button"}
{"answer": "confirm"}
)");
    ASSERT_EQ(o.code, ScenarioRunner::kPassed) << o.out;
    EXPECT_NE(o.out.find("tap Canvas/Button -> button Canvas/Button\n"), std::string::npos) << o.out;
    EXPECT_NE(
        o.out.find("tap answer confirm on QuestionPanel -> button Canvas/QuestionPanel/ConfirmButton\n"),
        std::string::npos)
        << o.out;
}

// The scene holds Frog/Body at its root. With the template folder Pet in front, the same box is
// found, and the output shows its real path after the arrow.
TEST_F(Runs, AnObjectMadeFromATemplateMayBeNamedByTheTemplatesPath) {
    const Outcome o = Run(R"({"frames": 1}
{"tap": "Pet/Frog/Body"}
{"tap": "Frog/Body"}
)");
    ASSERT_EQ(o.code, ScenarioRunner::kPassed) << o.out;
    EXPECT_NE(o.out.find("tap Pet/Frog/Body -> box Frog/Body\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("tap Frog/Body -> box Frog/Body\n"), std::string::npos) << o.out;
    // Only the folders templates live in.
    EXPECT_EQ(Run("{\"tap\": \"Nope/Frog/Body\"}\n").code, ScenarioRunner::kFailed);
}

// Two hours after 09:00:00 is 11:00:00, and the restart must not set it back. The count of 2 shows
// that log lines from before the restart are still counted along with those after it.
TEST_F(Runs, RestartKeepsTheClockAndTheHostAnswers) {
    const Outcome o = Run(R"({"frames": 2}
{"hostAnswers": {"serial": "abc"}}
{"clock": "+2h"}
{"restart": true}
{"frames": 2}
{"expect": {"serial": "abc", "clock": "2025-03-01 11:00:00"}}
{"expectLog": {"text": "AppProxyManager Awake", "count": 2}}
)");
    EXPECT_EQ(o.code, ScenarioRunner::kPassed) << o.out;
    EXPECT_NE(o.out.find("\nrestart\n"), std::string::npos);
}

TEST_F(Runs, ExpectationsAreCheckedInTheOrderWrittenAndObjectsKeyByKey) {
    const Outcome o = Run(R"({"frames": 2}
{"expect": {"serial": "456", "reminders": {"neglected": null, "moodLoss": null, "lost": null}}}
{"expect": {"serial": "x", "insects": 5}}
)");
    EXPECT_EQ(o.code, ScenarioRunner::kFailed);
    EXPECT_NE(o.out.find("fail line 3: serial is"), std::string::npos) << o.out;
}

// Four rounds of two frames end at frame 8, so a dump takes no frame. In the second scenario the
// rounds reach frames 3, 4 and 5; the third one breaks the limit of 4, and the last two don't run.
TEST_F(Runs, RepeatRunsItsStepsAndStopsAtTheFirstFailure) {
    const Outcome passed =
        Run("{\"repeat\": {\"times\": 4, \"steps\": [{\"frames\": 2}, {\"dump\": true}]}}\n"
            "{\"expect\": {\"frame\": 8}}\n");
    EXPECT_EQ(passed.code, ScenarioRunner::kPassed) << passed.out;
    const Outcome failed =
        Run("{\"frames\": 2}\n{\"repeat\": {\"times\": 5, \"steps\": [{\"frames\": 1}, "
            "{\"expect\": {\"frame\": {\"atMost\": 4}}}]}}\n");
    EXPECT_EQ(failed.code, ScenarioRunner::kFailed);
    EXPECT_NE(failed.out.find("fail line 2: frame is 5"), std::string::npos) << failed.out;
}

TEST_F(Runs, WaitingForATargetRunsFramesUntilItShows) {
    // The confirm button stands still from the start: a frame to see that
    // it does, one for the tap.
    const Outcome now =
        Run("{\"answer\": {\"button\": \"confirm\", \"within\": 5}}\n{\"expect\": {\"frame\": 2}}\n");
    EXPECT_EQ(now.code, ScenarioRunner::kPassed) << now.out;
    // A hidden button: every frame of the wait runs, then the step fails.
    const Outcome waited = Run("{\"tap\": {\"path\": \"Canvas/Hidden\", \"within\": 0.5}}\n");
    EXPECT_EQ(waited.code, ScenarioRunner::kFailed);
}

// Without a start time the run follows the system clock, and the move is kept as an offset from
// it. Three days are 72 hours; an hour of room on either side covers the time the test itself
// takes. The offset is read before TearDown puts the system clock back.
TEST_F(Runs, OnTheSystemClockARestartKeepsTheMovedClock) {
    auto o = Options();
    o.clockStart.reset();
    std::ostringstream out, err;
    std::istringstream in("{\"clock\": \"+3d\"}\n{\"restart\": true}\n{\"frames\": 1}\n");
    ScenarioRunner runner(o, out, err, false);
    ASSERT_EQ(runner.Run(in), ScenarioRunner::kPassed) << out.str();
    const auto ahead = WallClock::Now() - std::chrono::system_clock::now();
    EXPECT_GT(ahead, std::chrono::hours(71));
    EXPECT_LT(ahead, std::chrono::hours(73));
}

// At 60 frames a second 0.1 s is exactly 6 frames. 0.01 s is 0.6 of a frame and is rounded up to
// one, which gives frame 7.
TEST_F(Runs, SecondsRunWholeFramesCoveringTheTime) {
    const Outcome o =
        Run("{\"seconds\": 0.1}\n{\"expect\": {\"frame\": 6}}\n{\"seconds\": 0.01}\n"
            "{\"expect\": {\"frame\": 7}}\n");
    EXPECT_EQ(o.code, ScenarioRunner::kPassed) << o.out;
}

// Puts the scene's insects in the game manager's registry on the first
// frame, as the home panel does with the insects it makes.
class EnlistInsects final : public Component {
protected:
    void OnUpdate() override {
        if (enlisted_) return;
        // Set before the manager is looked up, so the insects are added at most once and a first
        // frame without a manager isn't tried again.
        enlisted_ = true;
        GameManager* gm = GameManager::Instance();
        if (!gm) return;
        for (MosquitoController* insect : Owner().GetWorld().FindComponents<MosquitoController>())
            gm->controllers.Add(insect->uuid, *insect);
    }

private:
    bool enlisted_ = false;
};

// One insect of no known kind: it starts on the flight line at the bottom
// edge, right of the screen (x 4.62 against the screen's 2.8125), and flies
// at one unit a second towards the middle, coming into view after about
// 2.7 s.
const char* const kInsectScene = R"({
  "objects": [
    {"name": "Mediator", "components": [{"type": "Mediator"}]},
    {"name": "GameManager", "components": [{"type": "GameManager"}]},
    {"name": "AppProxyManager", "components": [{"type": "AppProxyManager"}]},
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
     "components": [{"type": "Camera", "orthographicSize": 5}]},
    {"name": "Insect", "components": [{"type": "Box", "size": [0.5, 0.5]},
                                      {"type": "MosquitoController", "uuid": "i-1"}]},
    {"name": "Enlist", "components": [{"type": "EnlistInsects"}]},
    {"name": "Canvas", "tag": "Canvas", "components": [{"type": "UiRoot", "sortingOrder": 0}]}
  ]
})";

class InsectRuns : public Runs {
protected:
    void SetUp() override {
        // The base goes first because it writes the fixture's scene, which creates the assets
        // folder in the package. The copy below needs that folder, as copy_file doesn't create
        // directories.
        Runs::SetUp();
        // The scene refers to this component by name, so the name has to be registered before a
        // run loads it.
        ComponentRegistry::Add<EnlistInsects>("EnlistInsects");
        package.Write("assets/scenes/insect.json", kInsectScene);
        std::filesystem::copy_file(std::filesystem::path(FROGPET_PACKAGE_DIR) / "assets" / "excel.sqlite",
                                   package.Path() / "assets" / "excel.sqlite");
    }
    // Does the same as Run, but starts in the insect scene.
    Outcome RunInsect(const std::string& scenario) {
        auto o = Options();
        o.scene = "scenes/insect";
        std::ostringstream out, err;
        std::istringstream in(scenario);
        ScenarioRunner runner(o, out, err, false);
        const int code = runner.Run(in);
        return {code, out.str(), err.str()};
    }
};

// After two frames the insect has moved about 0.03 units from x 4.62, still well outside the edge
// at 2.8125. The tap must fail with its position and leave no tap line in the transcript.
TEST_F(InsectRuns, AnInsectOffTheScreenIsNotTapped) {
    const Outcome o = RunInsect("{\"frames\": 2}\n{\"tap\": {\"insect\": 0}}\n");
    EXPECT_EQ(o.code, ScenarioRunner::kFailed) << o.out;
    EXPECT_NE(o.out.find("fail line 2: insect 0 (Insect) is off the screen at ("), std::string::npos)
        << o.out;
    EXPECT_EQ(o.out.find("tap insect"), std::string::npos) << o.out;
}

// A wait of 5 s allows 300 frames, and the insect appears after about 2.7 s, or some 160 frames.
// The lower bound of 150 shows that the tap did wait and wasn't made off the screen. With 1 s, or
// 60 frames, the wait runs out first and the message gives the time waited.
TEST_F(InsectRuns, AWaitingTapTakesTheInsectOnceItFliesIntoView) {
    const Outcome o = RunInsect(
        "{\"tap\": {\"insect\": 0, \"within\": 5}}\n{\"expect\": {\"frame\": {\"atLeast\": 150}}}\n");
    EXPECT_EQ(o.code, ScenarioRunner::kPassed) << o.out;
    EXPECT_NE(o.out.find("tap insect 0 (Insect) -> box Insect\n"), std::string::npos) << o.out;
    // Not long enough for it to come into view: the wait ends in a failure.
    const Outcome early = RunInsect("{\"tap\": {\"insect\": 0, \"within\": 1}}\n");
    EXPECT_EQ(early.code, ScenarioRunner::kFailed) << early.out;
    EXPECT_NE(early.out.find("is off the screen at ("), std::string::npos) << early.out;
    EXPECT_NE(early.out.find("(waited 1.0 s)"), std::string::npos) << early.out;
}

}  // namespace
}  // namespace fp
