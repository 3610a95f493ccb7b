// The camera keeping a swimming pet in view, on the pan tests' pond: a
// camera under the pan target, a bare pet (its controller, state machine
// and a one-unit picture) moved by hand as a swim would move it.
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/Picture.hpp"
#include "engine/render/PictureRenderer.hpp"
#include "pet/PetController.hpp"
#include "pet/Register.hpp"
#include "pet/StateController.hpp"
#include "scene/SwimFollow.hpp"
#include "tests/scene/PanScene.hpp"

namespace fp {
namespace {

class SwimFollowTest : public test::PanScene {
protected:
    void SetUp() override {
        RegisterPetComponents();
        pan = &MakePan(&MakeBackground(test::kPondPixels));
        follow = &camera->Owner().AddComponent<SwimFollow>();
        petRoot = &world.CreateObject("Frog");
        petRoot->transform.localPosition = {1, -2, 0};
        SceneObject& body = world.CreateObject("Body", petRoot);
        body.AddComponent<PictureRenderer>().picture =
            std::make_shared<Picture>("Pet/frog", "", Rect{0, 0, 100, 100}, 100.0f);
        states = &body.AddComponent<StateController>();
        pet = &body.AddComponent<PetController>();
        states->ChangeState(States::Form5Blink);
        Frame();
    }
    float CameraX() const { return camera->Owner().WorldPosition().x; }
    void Swim() {
        states->ChangeState(States::Form5SwimStart);
        Frame();
    }
    void EndSwim() {
        Run(1);  // past the leap's own routine, which holds a change back
        states->ChangeState(States::Form5Blink);
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) Frame();
    }

    TargetPan* pan = nullptr;
    SwimFollow* follow = nullptr;
    SceneObject* petRoot = nullptr;
    StateController* states = nullptr;
    PetController* pet = nullptr;
};

TEST_F(SwimFollowTest, ASwimOutOfViewIsFollowedWithinThePondAndLeftWhenItEnds) {
    Swim();
    petRoot->transform.localPosition = {-5, -2, 0};  // far left, out of the view
    Run(3);
    const float half = test::kHalfScreen;
    EXPECT_LT(CameraX(), -1.5f);
    EXPECT_GE(CameraX(), -test::kPondBound - 1e-4f);  // never past the pond's left edge
    EXPECT_GT(-5.5f, CameraX() - half);               // the pet inside the view
    EXPECT_EQ(X(*pan), 0);                            // the pan target stays where it was
    EXPECT_EQ(pan->Owner().transform.localPosition.x, 0);
    EXPECT_EQ(pan->lastPosition.x, 0);

    petRoot->transform.localPosition = {1, -2, 0};
    EndSwim();
    Run(3);
    EXPECT_NEAR(CameraX(), 0, 1e-3f);
}

TEST_F(SwimFollowTest, ATouchEndsTheFollowAtOnce) {
    Swim();
    petRoot->transform.localPosition = {-5, -2, 0};
    Run(2);
    ASSERT_LT(follow->offset, -1);
    input().Press(1, {540, 1500});
    Run(1);
    EXPECT_NEAR(follow->offset, 0, 1e-3f);
    input().Lift(1);
    Run(2);  // still swimming, still out of view: the follow does not come back
    EXPECT_NEAR(follow->offset, 0, 1e-3f);
}

TEST_F(SwimFollowTest, APetAlreadyOutOfViewIsNotFollowed) {
    petRoot->transform.localPosition = {9, -2, 0};  // the player looked away
    Frame();
    Swim();
    petRoot->transform.localPosition = {-5, -2, 0};
    Run(2);
    EXPECT_EQ(follow->offset, 0);
    // Nor is one standing still out of view.
    petRoot->transform.localPosition = {-5, -2, 0};
    EndSwim();
    Run(2);
    EXPECT_EQ(follow->offset, 0);
}

TEST_F(SwimFollowTest, ASwimInsideTheViewMovesNothing) {
    Swim();
    petRoot->transform.localPosition = {-1, -2, 0};
    Run(2);
    EXPECT_EQ(follow->offset, 0);
}

}  // namespace
}  // namespace fp
