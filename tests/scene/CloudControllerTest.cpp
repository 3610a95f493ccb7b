// Clouds drifting between their start and their target node.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/World.hpp"
#include "scene/CloudController.hpp"

namespace fp {
namespace {

class CloudControllerTest : public testing::Test {
protected:
    // The target comes as a pointer so that null can mean a cloud without a target node. Cloud and
    // target share one parent, left at its default place, so the local positions given here are
    // also the world positions that At reads.
    CloudController& MakeCloud(Vector3 start, const Vector3* target) {
        SceneObject& group = world.CreateObject("Clouds");
        SceneObject& cloud = world.CreateObject("Cloud", &group);
        cloud.transform.localPosition = start;
        auto& c = cloud.AddComponent<CloudController>();
        if (target) {
            SceneObject& node = world.CreateObject("CloudTarget", &group);
            node.transform.localPosition = *target;
            c.targetNode.Set(&node);
        }
        return c;
    }
    Vector3 At(const CloudController& c) const { return c.Owner().WorldPosition(); }

    World world;
};

TEST_F(CloudControllerTest, DriftsToItsTargetAndBackAtTheDefaultSpeed) {
    const Vector3 target{2, 4, 9};
    CloudController& cloud = MakeCloud({0, 4, 9}, &target);
    EXPECT_FLOAT_EQ(cloud.speed, 0.02f);

    // Half-second frames: the lerp factor gains 0.01 a frame, a leg ~100 frames (50 s).
    std::vector<float> xs;
    // 0 means not turned yet; frames count from 1, so it can't be confused with a real frame.
    int turnedAt = 0;
    for (int frame = 1; frame <= 250; ++frame) {
        world.Step(0.5f);
        xs.push_back(At(cloud).x);
        EXPECT_FLOAT_EQ(At(cloud).y, 4);
        EXPECT_FLOAT_EQ(At(cloud).z, 9);
        EXPECT_GE(At(cloud).x, 0);
        EXPECT_LE(At(cloud).x, 2);
        if (!turnedAt && !cloud.awayFrom) turnedAt = frame;
    }
    EXPECT_EQ(xs.front(), 0);  // the first frame's factor is 0
    // Index 50 is frame 51. The first frame adds nothing, so the factor is 50 × 0.01 = 0.5,
    // halfway from 0 to 2.
    EXPECT_NEAR(xs[50], 1.0f, 0.03f);
    // The factor reaches 1 around frame 101; the window leaves room for rounding in the summed
    // float steps.
    EXPECT_GE(turnedAt, 99);
    EXPECT_LE(turnedAt, 102);
    // xs counts from 0 and frames from 1, so this is the position on the turning frame itself.
    EXPECT_NEAR(xs[turnedAt - 1], 2, 0.01f);
    // Back again, the other way, over the same time.
    EXPECT_NEAR(xs[turnedAt + 50], 1.0f, 0.03f);
    EXPECT_LT(xs[turnedAt + 60], xs[turnedAt + 50]);
    // The search begins after the turn, or the 0 of the very first frame would satisfy it. With a
    // turn near frame 101 the way back ends near 202, well inside the 250 frames.
    EXPECT_NEAR(*std::min_element(xs.begin() + turnedAt, xs.end()), 0, 0.01f);
}

// Start and target differ only in y (3 and 5), and the duration still comes out as 0, so each leg
// is over in the frame it begins. After frame 1 the cloud is at y 3 with awayFrom already false;
// after frame 2 it is at y 5 with awayFrom true again.
TEST_F(CloudControllerTest, TargetAtTheSameXFlipsEveryFrameBetweenStartAndTarget) {
    const Vector3 target{1, 5, 0};
    CloudController& cloud = MakeCloud({1, 3, 0}, &target);
    for (int frame = 1; frame <= 6; ++frame) {
        world.Step(1 / 60.0f);
        const Vector3 expected = frame % 2 == 1 ? Vector3{1, 3, 0} : target;
        EXPECT_EQ(At(cloud), expected) << "frame " << frame;
        EXPECT_EQ(cloud.awayFrom, frame % 2 == 0) << "frame " << frame;
        EXPECT_EQ(cloud.duration, 0);
    }
}

TEST_F(CloudControllerTest, WithoutATargetNodeTheCloudStaysStill) {
    CloudController& cloud = MakeCloud({3, 4, 9}, nullptr);
    for (int i = 0; i < 100; ++i) world.Step(0.5f);
    EXPECT_EQ(At(cloud), (Vector3{3, 4, 9}));
    EXPECT_TRUE(cloud.awayFrom);
    EXPECT_EQ(cloud.duration, 0);
    // Still the zero vector although the cloud stands at {3, 4, 9}: without a target its start is
    // never recorded. A cloud placed at the origin could not show this.
    EXPECT_EQ(cloud.originPosition, Vector3{});
}

TEST_F(CloudControllerTest, TargetRemovedMidwayLeavesTheCloudWhereItIs) {
    const Vector3 target{4, 4, 9};
    CloudController& cloud = MakeCloud({0, 4, 9}, &target);
    for (int i = 0; i < 20; ++i) world.Step(0.5f);
    const Vector3 midway = At(cloud);
    // Makes sure the cloud has really left its start, or standing still afterwards would prove
    // nothing.
    ASSERT_GT(midway.x, 0.5f);
    cloud.targetNode->Destroy();
    world.Step(0.5f);  // the node goes at the end of this frame
    // Read after that last frame and not taken from `midway`, because the node still exists during
    // the frame and the cloud may move once more.
    const Vector3 left = At(cloud);
    for (int i = 0; i < 20; ++i) world.Step(0.5f);
    EXPECT_EQ(At(cloud), left);
}

}  // namespace
}  // namespace fp
