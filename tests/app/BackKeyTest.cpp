// Esc (and the back key) in the packaged home scene: each press answers
// the panel on top as its buttons would, and with none open asks to quit,
// never stacking a second question.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/BackKey.hpp"
#include "app/GameRun.hpp"
#include "app/OpenPanels.hpp"
#include "engine/core/SceneObject.hpp"
#include "tests/support/TempFolder.hpp"
#include "ui/UIUtilities.hpp"

namespace fp {
namespace {

using Answer = BackKey::Answer;

struct BackKeyCase {
    const char* name;
    const char* present;                   // a panel presented first, or "" for none
    std::vector<Answer> answers;           // one press a frame, what each did
    std::vector<std::string> panelsAfter;  // open a second later
};

std::vector<std::string> PanelNames(World& world) {
    std::vector<std::string> out;
    for (SceneObject* o : OpenPanels(world)) out.push_back(o->name);
    return out;
}

class BackKeyPresses : public testing::TestWithParam<BackKeyCase> {
protected:
    test::TempFolder storage;
};

TEST_P(BackKeyPresses, AnswerTheTopPanel) {
    GameRun::Options o;
    o.storage = storage.Path();
    o.serial = "456";
    o.seed = 1;
    o.clockStart = std::chrono::system_clock::from_time_t(1740819600);
    GameRun run(o);
    ASSERT_TRUE(run.Start());
    run.StepFrames(10);
    // A new player is welcomed by a notice: the key confirms it.
    ASSERT_EQ(PanelNames(run.GetWorld()), std::vector<std::string>{"WelcomePanel"});
    BackKey back;
    EXPECT_EQ(back.Press(run.GetWorld()), Answer::Confirmed);
    run.StepFrames(30);
    ASSERT_TRUE(PanelNames(run.GetWorld()).empty());

    if (*GetParam().present) {
        ASSERT_NE(UIUtilities::PresentPanel(GetParam().present), nullptr);
        run.StepFrames(2);
    }
    for (size_t i = 0; i < GetParam().answers.size(); ++i) {
        EXPECT_EQ(back.Press(run.GetWorld()), GetParam().answers[i]) << "press " << i + 1;
        run.StepFrames(1);
    }
    run.StepFrames(60);
    EXPECT_EQ(PanelNames(run.GetWorld()), GetParam().panelsAfter);
    EXPECT_FALSE(run.CloseRequested());
}

INSTANTIATE_TEST_SUITE_P(
    BackKey, BackKeyPresses,
    testing::Values(
        BackKeyCase{"NoPanelAsksToQuit", "", {Answer::AskedToQuit}, {"QuitPanel"}},
        BackKeyCase{"ASecondPressCancelsTheQuitQuestion", "", {Answer::AskedToQuit, Answer::Cancelled}, {}},
        BackKeyCase{"APressWhileItClosesDoesNothing",
                    "",
                    {Answer::AskedToQuit, Answer::Cancelled, Answer::Ignored},
                    {}},
        BackKeyCase{"AQuestionIsCancelled", "UI/FeedPanel", {Answer::Cancelled}, {}},
        BackKeyCase{"TheCatchQuestionWaitsForThePlayer",
                    "UI/PredationPanel",
                    {Answer::Ignored, Answer::Ignored},
                    {"PredationPanel"}},
        BackKeyCase{"ANoticeIsConfirmed", "UI/GoldPanel", {Answer::Confirmed}, {}},
        BackKeyCase{"TheCageIsClosed", "UI/CagePanel", {Answer::Closed}, {}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace fp
