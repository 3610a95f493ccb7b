// Runs a scenario (docs/scenarios.md) against one game run: the steps in
// order, every log line and host command printed as it happens (see
// RunTranscript), and the runner's own lines between them:
//   tap <target> -> <what took it>      after each tap or answer ("skipped:
//                                       <why>" for an optional one)
//   dump <state>                        StateDump as one JSON line
//   restart                             before the game starts again
//   closed                              the game asked to be closed
//   fail line <n>: <reason>             an expectation (or a step) failed;
//                                       the run stops there
//   passed <k> expectations, <f> frames the last line of a run that passed
// The same scenario, options and seed give the same output byte for byte
// (the wall clock is frozen at Options::clockStart and moves with the run;
// the folders and random UUIDs are written by name).
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/GameRun.hpp"
#include "app/ProgressMeter.hpp"
#include "app/RunTranscript.hpp"
#include "app/ScenarioStep.hpp"

namespace fp {

class SceneObject;

class ScenarioRunner {
public:
    // Exit codes.
    static constexpr int kPassed = 0;
    static constexpr int kFailed = 1;     // an expectation or step failed
    static constexpr int kMalformed = 2;  // a line could not be read
    static constexpr int kNoStart = 3;    // the game could not start

    // `progress`: write the progress line of long runs to `err` (a terminal).
    ScenarioRunner(GameRun::Options options, std::ostream& out, std::ostream& err, bool progress);
    ~ScenarioRunner();

    // Reads the whole scenario, then runs it.
    int Run(std::istream& in);
    int Run(const std::vector<ScenarioStep>& steps);

    uint64_t FramesRun() const { return frames_; }

private:
    // False when the step failed (the reason is printed).
    bool Execute(const ScenarioStep& step);
    bool Fail(const ScenarioStep& step, const std::string& reason);
    bool StartGame();
    void RunFrames(uint64_t n);
    bool Tap(const ScenarioStep& step);
    bool Drag(const ScenarioStep& step);
    bool Answer(const ScenarioStep& step);
    bool Expect(const ScenarioStep& step);
    // Empty when the expectation holds now; otherwise the first mismatch.
    std::string Unmet(const nlohmann::ordered_json& expectation);
    // What a tap or an answer aims at; reason empty when it can be tapped now.
    struct Target {
        SceneObject* object = nullptr;
        std::string label;
        std::string reason;
    };
    Target FindTapTarget(const ScenarioStep& step);
    Target FindAnswerTarget(const ScenarioStep& step);
    // Runs frames until the target can be tapped (at most step.within
    // seconds), taps the screen there and reports what took the tap.
    template <class Find>
    bool TapWhenReady(const ScenarioStep& step, Find find);

    GameRun::Options options_;
    std::ostream& out_;
    std::ostream& err_;
    RunTranscript transcript_;
    ProgressMeter meter_;
    std::unique_ptr<GameRun> run_;
    uint64_t frames_ = 0;         // over all starts
    double earlierGameTime_ = 0;  // seconds of game time of the starts before this one
    uint64_t expectations_ = 0;
    bool closedShown_ = false;
    std::string storageRefusal_;  // why the last start was refused: another game holds the folder
};

}  // namespace fp
