// Where the pet's overhead display stands on a tall phone (720 × 1600), on
// the packaged home panel and pet under the home scene's camera and
// scaler: clear of the action column, and above the frog's head in every
// frame of its highest poses, small frog and grown frog alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/render/Camera.hpp"
#include "engine/render/Picture.hpp"
#include "engine/render/PictureRenderer.hpp"
#include "engine/render/Screen.hpp"
#include "engine/ui/UiLayout.hpp"
#include "engine/ui/UiScaler.hpp"
#include "pet/PetController.hpp"
#include "pet/StateController.hpp"
#include "tests/ui/HomeScene.hpp"

namespace fp {
namespace {

struct PoseCase {
    const char* name;
    int level;
    const char* action;  // "Action" sent to the pet
};

class PetLayout : public test::HomeScene, public testing::WithParamInterface<PoseCase> {
protected:
    void SetUp() override {
        HomeScene::SetUp();
        Screen::SetSize(720, 1600);
        camera->Owner().transform.localPosition = {1.8075f, 0, -10};  // the home view
    }
    // The home panel under the home scene's scaler.
    void OpenScaledHome() {
        OpenHome();
        auto& scaler = Find("Canvas")->AddComponent<UiScaler>();
        scaler.scaleMode = ScaleMode::ScaleWithScreenSize;
        scaler.referenceResolution = {1080, 1920};
        scaler.match = 1;
    }
    Rect ScreenRectOf(const std::string& path) {
        const SceneObject* o = Find(path);
        EXPECT_NE(o, nullptr) << path;
        const auto r = o ? UiLayout::ScreenRect(*o) : std::nullopt;
        EXPECT_TRUE(r.has_value()) << path;
        return r.value_or(Rect{});
    }
    void RunFor(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) Frame();
    }
};

TEST_P(PetLayout, TheDisplayStaysClearOfTheColumnAndAboveTheFace) {
    const PoseCase c = GetParam();
    OpenScaledHome();
    SavePet("u1", c.level, 3, 10);
    Login("u1");
    RunFor(2.5f);
    PetController* pet = world.FindComponent<PetController>();
    ASSERT_NE(pet, nullptr);
    const Camera* cam = Camera::Main(world);
    ASSERT_NE(cam, nullptr);

    float column = 1e9f;  // left edge of the action buttons and their captions
    for (const char* b : {"SwimButton", "JumpButton", "CrawButton", "WinButton"}) {
        column = std::min(column, ScreenRectOf(std::string("Canvas/HomePanel/") + b).x);
        column = std::min(column, ScreenRectOf(std::string("Canvas/HomePanel/") + b + "/Caption").x);
    }
    const std::string display = pet->canvas->Path();
    const Rect level = ScreenRectOf(display + "/Level");
    const Rect bar = ScreenRectOf(display + "/Bar");
    EXPECT_LT(std::max(level.x + level.width, bar.x + bar.width), column);

    const auto* picture = pet->Owner().GetComponent<PictureRenderer>();
    Message msg;
    msg.name = "Action";
    msg.arg0 = c.action;
    Mediator::Instance()->Operation(MessageMailbox::Pet, msg);
    ASSERT_NE(pet->stateController->GetState(), pet->idleState) << c.action;
    for (int i = 0; i < 120; ++i) {
        Frame();
        // The top of the head: the frog pictures leave a fifth of their
        // height clear above it, the tadpoles a tenth. The display goes
        // where the pet's root goes (the swims carry both).
        const Rect r = picture->WorldRect();
        const bool frog = picture->picture && picture->picture->Path().starts_with("Pet/frog");
        const float head = cam->WorldToScreen({r.x, r.y + r.height * (frog ? 0.8f : 0.9f), 0}).y;
        const float under = std::min(ScreenRectOf(display + "/Level").y, ScreenRectOf(display + "/Bar").y);
        EXPECT_LT(head, under) << "frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(PetLayout, PetLayout,
                         testing::Values(PoseCase{"SmallFrogLeaps", 5, "Swim"},
                                         PoseCase{"FrogJumps", 9, "Jump"}, PoseCase{"FrogCheers", 13, "Win"},
                                         PoseCase{"GrownFrogJumps", 25, "Jump"},
                                         PoseCase{"TadpoleSwims", 3, "Swim"}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace fp
