// Insects and the catch, on the pet's and the insects' own templates over
// the built game data: placement and flight, taps, the tongue shot with
// its timings and reach, the catch question, eating and caging, and the
// reach of a level-5 tongue from where the template puts the mouth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "data/ItemModel.hpp"
#include "data/LevelModel.hpp"
#include "data/OwnedItemModel.hpp"
#include "data/Query.hpp"
#include "engine/render/PictureRenderer.hpp"
#include "engine/ui/Button.hpp"
#include "pet/BezierMesh.hpp"
#include "tests/pet/PetScene.hpp"
#include "ui/Register.hpp"
#include "ui/UIUtilities.hpp"

namespace fp {
namespace {

// An event is seen only at the end of a frame, so the timing checks below allow a frame or more of
// this length on top of the nominal time.
constexpr float kDt = 1 / 60.0f;

// The catch question, small: a message and the two choices.
constexpr const char* kQuestionPanel = R"({
  "name": "PredationPanel",
  "components": [
    { "type": "AlertPanelController", "confirmRect": "Content/Eat", "cancelRect": "Content/Cage",
      "messageText": "Content/Message" },
    { "type": "LayoutRect" }, { "type": "Image", "color": [0, 0, 0, 0.5] } ],
  "children": [
    { "name": "Content", "components": [ { "type": "LayoutRect", "sizeDelta": [800, 600] } ],
      "children": [
        { "name": "Message", "components": [ { "type": "LayoutRect", "sizeDelta": [700, 200] },
                                              { "type": "Label" } ] },
        { "name": "Eat", "components": [
            { "type": "LayoutRect", "sizeDelta": [300, 120], "anchoredPosition": [-180, -200] },
            { "type": "Image" }, { "type": "Button", "tapTargets": ["."], "tapActions": ["OnConfirmClick"] } ] },
        { "name": "Cage", "components": [
            { "type": "LayoutRect", "sizeDelta": [300, 120], "anchoredPosition": [180, -200] },
            { "type": "Image" }, { "type": "Button", "tapTargets": ["."], "tapActions": ["OnCancelClick"] } ] } ] } ]
})";

// Tests start the game and the pet first, then place insects relative to the mouth, because
// MouthAt, TongueEnd and the catch checks all read the loaded pet.
class PredationTest : public test::PetScene {
protected:
    void SetUp() override {
        PetScene::SetUp();
        RegisterUiComponents();
    }

    // The pet of a level with its first frame, mood 3.
    void StartWithPet(int level, int exp = 0) {
        // The order is fixed: the game starts, the pet of this level is adopted, and LoadPet then
        // brings it into the scene, where the mouth and the tongue can be read.
        StartGame();
        AdoptPet(level, exp, 3);
        LoadPet();
    }
    // An insect held still at a world point.
    MosquitoController& StillInsect(int itemId, const std::string& icon, const std::string& uuid,
                                    Vector3 at) {
        // The insect places itself during its first frame, so that frame has to run before the
        // position is set; otherwise the placement would overwrite it. Switching flyable off then
        // keeps later frames from moving the insect away from the point.
        MosquitoController& insect = AddInsect(itemId, icon, uuid);
        Frame();
        insect.flyable = false;
        insect.Owner().SetWorldPosition(at);
        return insect;
    }
    // The real catch question under an interface root.
    void UseRealPanel() {
        // The canvas comes first, as the panel needs a root to stand under. The presenter
        // installed here replaces the one in place, so questions go to the panel loaded from the
        // asset path and not to the recorded list. The panel's JSON must be written before a catch
        // asks.
        MakeCanvas();
        AlertPresenter::Install([](std::string_view path, std::string message, AlertPresenter::Completion c) {
            UIUtilities::ShowAlertWithPath(path, std::move(message), std::move(c));
        });
    }
    // Goes through the input service at the object's screen point, so overlapping boxes compete as
    // they would for a finger. The tap is handled in a following frame, which the caller has to
    // run. A failed assertion leaves just this helper, not the calling test.
    void TapObject(const SceneObject& o) {
        const auto at = Input::ScreenPointOf(o);
        ASSERT_TRUE(at.has_value()) << o.name;
        services.GetInput().Tap(*at);
    }
    Vector3 MouthAt() const { return pet->mouth->WorldPosition(); }
    // Takes the tongue range from the level's row, in virtual screen units, and converts it as a
    // horizontal distance to world units. The expected reach thus follows the game data. The level
    // must have a row.
    float ReachOf(int level) {
        const auto row =
            Query<LevelModel>(DatabaseManager::Instance().ExcelConnection()).Where("id", level).First();
        return gm->VirualScreenDistanceToWorld({static_cast<float>(row->tongue_range), 0}).Length();
    }
    // The aim point of the tongue strip, in world units.
    Vector3 TongueEnd() const {
        // Control point 2 is relative to the mouth, so it is scaled by the mouth's world scale and
        // added to its position. Rotation does not enter, so the result holds for an unrotated
        // mouth.
        const BezierMesh* tongue = pet->bezierMesh.Get();
        return pet->mouth->WorldPosition() + tongue->controlPoints.at(2).Scaled(pet->mouth->WorldScale());
    }
};

// --- insects ---

TEST_F(PredationTest, AnInsectPlacesItselfInItsBandAndDrawsInTheOrderOfItsItem) {
    StartGame();
    LogCapture log;
    MosquitoController& insect = AddInsect(4, "bee", "b-1");
    Frame();
    EXPECT_TRUE(log.Contains("生成:蜜蜂 高度:1150~1600"));
    EXPECT_EQ(insect.picture->order, 4);
    EXPECT_EQ(insect.heights, (std::vector<int32_t>{1150, 1600}));
    // The origin mixes two sources: x is the fixed 4.62, while y and z come from the virtual
    // screen's zero point.
    const Vector3 o = gm->VirualScreenToWorld({0, 0});
    EXPECT_EQ(insect.origin, (Vector3{4.62f, o.y, o.z}));
    const Vector3 p = insect.Owner().WorldPosition();
    // The band lies to the left of the origin: x from 1300 to 300 virtual units before it, y from
    // 1150 to 1600 above it. The small slack in the checks covers flight that may already have
    // followed the placement.
    const Vector3 low = insect.origin + gm->VirualScreenDistanceToWorld({-1300, 1150});
    const Vector3 high = insect.origin + gm->VirualScreenDistanceToWorld({-300, 1600});
    EXPECT_GE(p.x, low.x - 0.05f);
    EXPECT_LE(p.x, high.x + 0.05f);
    EXPECT_GE(p.y, low.y - 0.05f);
    EXPECT_LE(p.y, high.y + 0.05f);
    // Not a direction: x and y carry the lower and upper speed bounds, 260 and 380 virtual units
    // per second, converted in one call.
    const Vector3 slow = gm->VirualScreenDistanceToWorld({260, 380});
    EXPECT_GE(insect.speed, slow.x);
    EXPECT_LE(insect.speed, slow.y);
    EXPECT_NEAR(insect.direction.Length(), 1.0f, 1e-5f);
    EXPECT_EQ(Mediator::Instance()->CountRegistered(MessageMailbox::Mosquito), 1u);
}

TEST_F(PredationTest, AnInsectWithoutABandStartsAtItsOriginAndSettlesOnTheWorldOrigin) {
    // One height is not a pair, so no band can be formed from it. The row is changed before the
    // game starts and the insect is made.
    ChangeGameData("update ItemModel set fly_height = '[700]', fly_width = '' where id = 2");
    StartGame();
    LogCapture log;
    MosquitoController& insect = AddInsect(2, "fly", "f-1");
    Frame();
    // The placement line is logged for an insect with a band, so its absence shows that the
    // placement was skipped.
    EXPECT_FALSE(log.ContainsPart("生成:"));
    // One frame of flight from its origin, towards the world origin.
    EXPECT_LE((insect.Owner().WorldPosition() - insect.origin).Length(), insect.speed * (1 / 60.0f) + 1e-4f);
    EXPECT_EQ(insect.direction, MosquitoController::UnitTowards(insect.origin, Vector3{}));
    EXPECT_EQ(insect.target, Vector3{});
    // Twenty seconds are ample to arrive. At the world origin the next target is the same point
    // again, and the way from a point to itself is the zero vector, so the insect stays there.
    Run(20);
    EXPECT_EQ(insect.Owner().WorldPosition(), Vector3{});
    EXPECT_EQ(insect.target, Vector3{});
    EXPECT_EQ(insect.direction, Vector3{});
}

// UnitTowards returns zero for equal points where a plain division by the length would fail; from
// zero to (3, 4) the length is 5, giving 0.6 and 0.8. ParseList keeps the integers up to the first
// unusable element: the 6 after "x" is dropped too, and a first number past 32 bits leaves the
// list empty.
TEST(MosquitoUnits, TheWayToWhereOneStandsIsNoWayAtAll) {
    EXPECT_EQ(MosquitoController::UnitTowards({1, 2, 0}, {1, 2, 0}), Vector3{});
    EXPECT_EQ(MosquitoController::UnitTowards({0, 0, 0}, {3, 4, 0}), (Vector3{0.6f, 0.8f, 0}));
    EXPECT_EQ(MosquitoController::ParseList("[120,200,7]"), (std::vector<int32_t>{120, 200, 7}));
    EXPECT_TRUE(MosquitoController::ParseList("not json").empty());
    EXPECT_TRUE(MosquitoController::ParseList("{\"a\":1}").empty());
    EXPECT_EQ(MosquitoController::ParseList("[5, \"x\", 6]"), (std::vector<int32_t>{5}));
    EXPECT_TRUE(MosquitoController::ParseList("[99999999999]").empty());
}

// The expected flip is the authored one, inverted when the insect flies right: false with +1 gives
// true, true with +1 gives false, and -1 leaves either as it was.
struct FlipCase {
    const char* name;
    bool authored;
    float directionX;
    bool shown;
};

class InsectFlip : public PredationTest, public testing::WithParamInterface<FlipCase> {};

TEST_P(InsectFlip, FacesTheWayItFlies) {
    const FlipCase& c = GetParam();
    StartGame();
    MosquitoController& insect = AddInsect(1, "mosquito", "m-1");
    // Set before the first frame, so that the value found as originFlipX afterwards is the
    // authored one and not a flip made in flight.
    insect.Owner().GetComponent<PictureRenderer>()->flipX = c.authored;
    Frame();
    ASSERT_EQ(insect.originFlipX, c.authored);
    // The target lies 3 units ahead in the tested direction. With a nearer one the insect could
    // arrive within the frame and turn towards a new target before the check.
    insect.target = insect.Owner().WorldPosition() + Vector3{c.directionX * 3, 0, 0};
    insect.direction = {c.directionX, 0, 0};
    Frame();
    EXPECT_EQ(insect.picture->flipX, c.shown);
}

INSTANTIATE_TEST_SUITE_P(Table, InsectFlip,
                         testing::Values(FlipCase{"RightFlipsTheAuthoredLeft", false, 1, true},
                                         FlipCase{"LeftKeepsTheAuthoredLeft", false, -1, false},
                                         FlipCase{"RightFlipsTheAuthoredRight", true, 1, false},
                                         FlipCase{"LeftKeepsTheAuthoredRight", true, -1, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(PredationTest, ALargeFramePassesTheTargetAndTheNextPutsTheInsectOnIt) {
    StartGame();
    MosquitoController& insect = AddInsect(1, "mosquito", "m-1");
    Frame();
    // Position, target, direction and speed are set after the first frame, whose own placement
    // would replace them.
    insect.Owner().SetWorldPosition({0, 0, 0});
    insect.target = {1, 0, 0};
    insect.direction = {1, 0, 0};
    insect.speed = 10;
    Frame(0.5f);  // a step of 5 units: past the target, found only now
    // A step is not cut short at the target: 10 units per second for 0.5 s carries the insect from
    // 0 to 5 although the target is at 1, and the target stays the same.
    EXPECT_EQ(insect.Owner().WorldPosition(), (Vector3{5, 0, 0}));
    EXPECT_EQ(insect.target, (Vector3{1, 0, 0}));
    Frame(0.5f);
    // The passed target is noticed in this frame. The insect is put exactly on it and a new target
    // and direction are chosen, with no flight added in the same frame.
    EXPECT_EQ(insect.Owner().WorldPosition(), (Vector3{1, 0, 0}));
    EXPECT_NE(insect.target, (Vector3{1, 0, 0}));  // and on to the next
    EXPECT_NEAR((insect.direction).Length(), 1.0f, 1e-5f);
}

TEST_F(PredationTest, DestroyRemovesOnlyTheInsectNamed) {
    StartGame();
    AddInsect(1, "mosquito", "m-1");
    AddInsect(2, "fly", "f-1");
    Frame();
    // Both insects listen on the same mailbox, so each gets this message; arg0 is compared with
    // the insect's uuid, and just the match removes itself.
    Message msg;
    msg.name = "Destroy";
    msg.arg0 = "f-1";
    Mediator::Instance()->Operation(MessageMailbox::Mosquito, msg);
    Frame();
    EXPECT_NE(world.Find("mosquito"), nullptr);
    EXPECT_EQ(world.Find("fly"), nullptr);
    // The removed insect has also left the mailbox, so later messages do not reach it.
    EXPECT_EQ(Mediator::Instance()->CountRegistered(MessageMailbox::Mosquito), 1u);
}

// --- the catch ---

TEST_F(PredationTest, AShortShotReachesOutFullLengthCatchesNothingAndEndsInAboutAFrameOfTwoThirdsOfASecond) {
    StartWithPet(5);
    // An offset of (4, 3) has length 5. The assertion on the reach below guards the premise: with
    // a longer tongue in the game data this would become a catch.
    MosquitoController& far = StillInsect(3, "moth", "far", MouthAt() + Vector3{4, 3, 0});  // 5 units off
    const float reach = ReachOf(5);
    ASSERT_LT(reach, 5.0f);
    far.OnTap();
    const double tapped = world.GameTime();
    EXPECT_TRUE(gm->inPredation);
    EXPECT_EQ(states->GetState(), States::Form5PreyOn);
    EXPECT_EQ(pet->lastItemId, 3);
    while (pet->bezierMesh->hidden && world.GameTime() - tapped < 1) Frame();
    // The tongue comes out 0.56 s after the tap. The loop gives up after 1 s, so a tongue that
    // stays hidden fails here instead of hanging the test.
    EXPECT_NEAR(world.GameTime() - tapped, 0.56, kDt + 1e-6);
    EXPECT_NEAR((TongueEnd() - pet->mouth->WorldPosition()).Length(), reach, 1e-3f);
    // From the strip's end to the insect the direction is still 4/5 in x, which holds only if the
    // end lies on the line from the mouth to the insect. The shot is cut to the reach without
    // turning.
    const Vector3 way = MosquitoController::UnitTowards(TongueEnd(), far.Owner().WorldPosition());
    EXPECT_NEAR(way.x, 0.8f, 0.02f);  // along the line to the insect
    EXPECT_EQ(PlayedOf("Audio/tongue").size(), 1u);
    // The pending item and uuid are cleared as soon as the shot is known to fall short, so the end
    // of the shot has nothing to remove or ask about.
    EXPECT_EQ(pet->lastItemId, -1);
    EXPECT_EQ(pet->lastUuid, "");
    while (gm->inPredation && world.GameTime() - tapped < 2) Frame();
    // 0.56 s until the shot, 0.08 s of push and 0.04 s of pull make 0.68 s.
    EXPECT_NEAR(world.GameTime() - tapped, 0.68, 2 * kDt + 1e-6);
    EXPECT_TRUE(pet->bezierMesh->hidden);
    EXPECT_TRUE(gm->controllers.Contains("far"));
    EXPECT_NE(world.Find("moth"), nullptr);
    // A successful catch asks about 0.1 s after the tongue is back, so this wait is long enough
    // for a wrong question to show up.
    Run(0.3f);
    EXPECT_TRUE(questions.empty());
}

TEST_F(PredationTest, TheTongueGrowsOverThePushAndShrinksToTheFloorOverThePull) {
    StartWithPet(6);
    MosquitoController& near = StillInsect(1, "mosquito", "near", MouthAt() + Vector3{-1, 1, 0});
    const Vector3 at = near.Owner().WorldPosition();
    near.OnTap();
    // Stops one frame before the shot is due. The 12 frames that follow cover the whole push and
    // pull, with hidden frames at the ends that the loop skips.
    Run(0.56f - kDt);
    std::vector<float> shown;  // endRatio after each frame while shown
    Vector3 aimed{};           // the strip's end as it was shot
    for (int i = 0; i < 12; ++i) {
        Frame();
        if (pet->bezierMesh->hidden) continue;
        if (shown.empty()) aimed = TongueEnd();
        shown.push_back(pet->bezierMesh->endRatio);
    }
    // Five frames of push and three of pull. The checks below index up to 7, so a different count
    // has to stop the test.
    ASSERT_EQ(shown.size(), 8u);
    // The push lasts 0.08 s, so a 60 Hz frame adds 0.0167 / 0.08 = 0.2083. The first value is
    // lifted to the floor of 0.2, and four frames later the ratio is 0.8333.
    const float push[] = {0.2f, 0.2083f, 0.4167f, 0.625f, 0.8333f};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(shown[i], push[i], 2e-3f) << i;
    EXPECT_NEAR(shown[5], 0.8333f, 2e-3f);  // the pull starts where the push left it
    EXPECT_LT(shown[6], shown[5]);
    EXPECT_LT(shown[7], shown[6]);
    EXPECT_GE(shown[7], 0.2f);
    // The pull runs from 0.8333 down to 0.2 in 0.04 s. After one frame, 0.0233 s of it is left, so
    // the ratio is 0.2 + 0.6333 * 0.5833, about 0.569.
    EXPECT_NEAR(shown[6], 0.2f + 0.6333f * (0.04f - kDt) / 0.04f, 5e-3f);  // a straight line
    EXPECT_NEAR((aimed - at).Length(), 0, 1e-5f);                          // at the insect: it was in reach
}

TEST_F(PredationTest, AnInsectGoneBeforeTheTongueLeavesEndsTheCatch) {
    StartWithPet(6);
    MosquitoController& insect = StillInsect(1, "mosquito", "m-1", MouthAt() + Vector3{-1, 1, 0});
    insect.OnTap();
    // Taken out of the controllers by uuid while its object remains in the world. The catch looks
    // the insect up again when the tongue is due, finds none and ends before any sound or strip.
    gm->controllers.Remove("m-1");
    LogCapture log;
    Run(0.6f);
    EXPECT_TRUE(log.Contains("结束捕食"));
    EXPECT_FALSE(gm->inPredation);
    EXPECT_TRUE(pet->bezierMesh->hidden);
    EXPECT_TRUE(PlayedOf("Audio/tongue").empty());
}

TEST_F(PredationTest, ATongueRemovedDuringTheShotIsSkippedAndTheCatchGoesOn) {
    StartWithPet(6);
    MosquitoController& insect = StillInsect(1, "mosquito", "m-1", MouthAt() + Vector3{-1, 1, 0});
    insect.OnTap();
    Run(0.56f);
    ASSERT_FALSE(pet->bezierMesh->hidden);  // pushed out
    // The strip goes with the mouth, so the pet's handle to it turns empty in the middle of the
    // shot. The steps that move the tongue must check the handle, while the removal of the insect
    // and the question still follow.
    pet->mouth->Destroy();
    Run(0.3f);
    EXPECT_FALSE(pet->bezierMesh);
    EXPECT_FALSE(gm->controllers.Contains("m-1"));  // caught all the same
    EXPECT_EQ(questions.size(), 1u);
}

TEST_F(PredationTest, AnInsectInFrontOfTheFrogTakesTheTapThere) {
    StartWithPet(6);
    // At this height the insect overlaps the frog, so both could take a tap at that point.
    MosquitoController& insect =
        StillInsect(1, "mosquito", "m-1", body->WorldPosition() + Vector3{0, 0.4f, 0});
    TapObject(insect.Owner());
    Frame();
    // The box that received the tap is the insect's. The state and the uuid then show that its
    // handler ran and started the catch.
    EXPECT_EQ(services.GetInput().LastTap().box.Get(), &insect.Owner());
    EXPECT_EQ(states->GetState(), States::Form5PreyOn);
    EXPECT_EQ(pet->lastUuid, "m-1");
}

TEST_F(PredationTest, ASecondInsectTappedDuringACatchIsRefused) {
    StartWithPet(6);
    MosquitoController& first = StillInsect(1, "mosquito", "m-1", MouthAt() + Vector3{-1, 1, 0});
    MosquitoController& second = StillInsect(2, "fly", "f-1", MouthAt() + Vector3{1, 1, 0});
    TapObject(first.Owner());
    Frame();
    // Captured after the first tap, so the refusal can come only from the second. The refusal
    // comes before the pending item and uuid are written, which is why both still name the first
    // insect.
    LogCapture log;
    TapObject(second.Owner());
    Frame();
    EXPECT_TRUE(log.Contains("捕食中不能同时捕食两个"));
    EXPECT_EQ(pet->lastUuid, "m-1");
    EXPECT_EQ(pet->lastItemId, 1);
}

// An item id that is not decimal names nothing to catch: after its log
// line the message is dropped, and the insect stays to be tapped again.
struct NotAnItemCase {
    const char* name;
    std::optional<std::string> arg0;
};

class PredationOfNoItem : public PredationTest, public testing::WithParamInterface<NotAnItemCase> {};

TEST_P(PredationOfNoItem, StartsNoCatch) {
    StartWithPet(6);
    MosquitoController& insect = StillInsect(1, "mosquito", "m-1", MouthAt() + Vector3{-1, 1, 0});
    const std::optional<States> before = states->GetState();
    LogCapture log;
    // Sent directly, because an insect's own tap would pass its valid item id. The log line is
    // written before the id is read, with an absent id shown as nothing.
    Send("Predation", GetParam().arg0, "m-1");
    EXPECT_TRUE(log.Contains("捕食:" + GetParam().arg0.value_or("")));
    EXPECT_FALSE(gm->inPredation);
    EXPECT_EQ(states->GetState(), before);  // no Form5PreyOn
    // Longer than the 0.78 s in which a started catch would reach its question.
    Run(0.8f);
    EXPECT_TRUE(pet->bezierMesh->hidden);  // no tongue was shot
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(gm->controllers.Contains("m-1"));
    EXPECT_FALSE(insect.Owner().IsDestroying());
}

// A lenient parser would read "1x", " 1" and "1.5" as 1, the mosquito, so the whole text must be
// decimal. 4294967297 is 2^32 + 1 and would also become 1 if it were cut to 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Ids, PredationOfNoItem,
    testing::Values(NotAnItemCase{"Absent", std::nullopt}, NotAnItemCase{"Empty", ""},
                    NotAnItemCase{"Letters", "mosquito"}, NotAnItemCase{"TrailingText", "1x"},
                    NotAnItemCase{"LeadingSpace", " 1"}, NotAnItemCase{"Fraction", "1.5"},
                    NotAnItemCase{"PastThirtyTwoBits", "4294967297"}),
    [](const testing::TestParamInfo<NotAnItemCase>& i) { return std::string(i.param.name); });

TEST_F(PredationTest, ACaughtInsectWhoseItemIsGoneEndsTheCatchWithoutAQuestion) {
    StartWithPet(6);
    MosquitoController& insect = StillInsect(1, "mosquito", "m-1", MouthAt() + Vector3{-1, 1, 0});
    insect.OnTap();
    // Changed after the tap, while the catch is pending. The insect is still found by its uuid and
    // removed, but the question cannot name the item, so the catch has to clear its state and end
    // by itself.
    pet->lastItemId = 77;  // an item the game data does not know
    Run(0.8f);
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(pet->lastItemId, -1);
    EXPECT_FALSE(gm->inPredation);  // insects take taps again
    EXPECT_EQ(world.Find("mosquito"), nullptr);
}

TEST_F(PredationTest, AFullCageIsNotedWhenTheQuestionIsAsked) {
    StartWithPet(6);
    auto& data = DatabaseManager::Instance().DataConnection();
    // Twenty rows leave no room: item 1 at its full stack of 10, and one each of items 101 to 119.
    // Neither the existing stack nor a new row can take another mosquito.
    for (int i = 0; i < 20; ++i) {
        OwnedItemModel row;
        row.sn = "u1";
        row.itemId = i == 0 ? 1 : 100 + i;
        row.num = i == 0 ? 10 : 1;  // the mosquito's row is full (stack_num 10)
        RecordMapper::InsertOrReplace(data, row);
    }
    MosquitoController& insect = StillInsect(1, "mosquito", "m-1", MouthAt() + Vector3{-1, 1, 0});
    LogCapture log;
    insect.OnTap();
    Run(0.8f);
    EXPECT_TRUE(log.Contains("笼子，满了怎么办"));
    ASSERT_EQ(questions.size(), 1u);
    // False is the choice of the cage. The full cage does not block the question or the answer;
    // one insect is offered, zero go in, and the catch still ends.
    answer(false);
    EXPECT_TRUE(log.Contains("蚊子放进笼子1个, 实际放入0个"));
    EXPECT_FALSE(gm->inPredation);
}

TEST_F(PredationTest, WithNobodyToAskTheCatchEndsUnanswered) {
    // Without a presenter no answer can arrive. If the catch waited for one, inPredation would
    // stay set and every later tap would be refused.
    AlertPresenter::Install(nullptr);
    StartWithPet(6);
    MosquitoController& insect = StillInsect(1, "mosquito", "m-1", MouthAt() + Vector3{-1, 1, 0});
    LogCapture log;
    insect.OnTap();
    Run(0.8f);
    EXPECT_TRUE(log.ContainsPart("no panel presenter for UI/PredationPanel"));
    EXPECT_FALSE(gm->inPredation);
    EXPECT_EQ(pet->lastItemId, -1);
}

// The whole catch at 60 frames per second through the real question panel:
// the tap on a flying insect, the tongue, the insect's removal, the panel,
// the chosen answer and the pet's saved record (eaten) or cage (caged).
class WholeCatch : public PredationTest, public testing::WithParamInterface<bool> {};

TEST_P(WholeCatch, FromTheTapToTheSavedRecord) {
    const bool eat = GetParam();
    package.Write("assets/UI/PredationPanel.json", kQuestionPanel);
    UseRealPanel();
    StartWithPet(12, 10);  // form 8, tongue range 880: the whole firefly band is in reach
    MosquitoController& firefly = AddInsect(6, "firefly", "ff-1");
    // The first frame places the insect, so its position is set after it. Unlike StillInsect this
    // leaves flyable on, and the tongue has to find a moving target.
    Frame();
    firefly.Owner().SetWorldPosition({1.5f, -1.2f, 0});  // on screen, flying on from here
    // Clears the names recorded during the start, so that the last name checked at the end comes
    // from this catch.
    home->names.clear();
    LogCapture log;

    TapObject(firefly.Owner());
    Frame();
    ASSERT_TRUE(gm->inPredation);
    ASSERT_EQ(pet->lastUuid, "ff-1");
    const double tapped = world.GameTime();
    EXPECT_EQ(states->GetState(), States::Form5PreyOn);

    SceneObject* panel = nullptr;
    double caughtAt = -1;
    while (!panel && world.GameTime() - tapped < 2) {
        Frame(kDt);
        // Keeps the first frame in which the uuid is gone from the controllers; the test for a
        // negative value stops later frames from overwriting it.
        if (caughtAt < 0 && !gm->controllers.Contains("ff-1")) caughtAt = world.GameTime() - tapped;
        panel = world.Find("PredationPanel");
    }
    ASSERT_NE(panel, nullptr);
    EXPECT_NEAR(caughtAt, 0.68, 2 * kDt + 1e-6);
    // The question follows the catch by 0.1 s. It is a further timed step, so one more frame of
    // tolerance is allowed than for the catch.
    EXPECT_NEAR(world.GameTime() - tapped, 0.78, 3 * kDt + 1e-6);
    EXPECT_EQ(world.Find("firefly"), nullptr);
    EXPECT_TRUE(log.Contains("捕食:6"));
    EXPECT_TRUE(log.Contains("结束捕食"));
    EXPECT_TRUE(gm->inPredation);  // until the answer
    Run(0.5f);                     // the panel has popped in
    auto* label = panel->FindChild("Content/Message")->GetComponent<Label>();
    EXPECT_EQ(label->text, "捉到了\"萤火虫\"，要吃掉还是关进笼子里呢？");

    TapObject(*panel->FindChild(eat ? "Content/Eat" : "Content/Cage"));
    // The tap has to pass from the button through the panel to the catch's completion, so a few
    // frames run before the result is read.
    for (int i = 0; i < 3; ++i) Frame(kDt);
    EXPECT_FALSE(gm->inPredation);
    if (eat) {
        EXPECT_EQ(StoredPet()->exp, 50);  // 10 + the firefly's 40
        EXPECT_EQ(StoredPet()->mood, 3);
        EXPECT_EQ(states->GetState(), States::Form5Feed);
        EXPECT_EQ(home->names.back(), "ShowUI");
    } else {
        // Caging gives no experience. It adds one row holding one firefly, as the cage was empty
        // before.
        EXPECT_EQ(StoredPet()->exp, 10);
        const auto rows = DatabaseManager::Instance().GetModels<OwnedItemModel>();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].itemId, 6);
        EXPECT_EQ(rows[0].num, 1);
        EXPECT_TRUE(log.Contains("萤火虫放进笼子1个, 实际放入1个"));
    }

    // The next insect can be caught again.
    MosquitoController& next = StillInsect(1, "mosquito", "m-2", MouthAt() + Vector3{-1, 1, 0});
    Run(2.0f);
    next.OnTap();
    EXPECT_TRUE(gm->inPredation);
    EXPECT_EQ(pet->lastUuid, "m-2");
}

INSTANTIATE_TEST_SUITE_P(Answers, WholeCatch, testing::Values(true, false),
                         [](const auto& p) { return std::string(p.param ? "Eaten" : "Caged"); });

// The content: from where the template puts a level-5 frog's mouth, the
// tongue reaches the band of the lowest-flying insects.
TEST_F(PredationTest, ALevelFiveTongueReachesTheLowestInsects) {
    StartWithPet(5);
    const auto items = Query<ItemModel>(DatabaseManager::Instance().ExcelConnection()).All();
    ASSERT_FALSE(items.empty());
    // Compares the lower height bounds and keeps the first item on a tie. Each item needs a height
    // list with at least one entry, as element 0 is read unchecked.
    const ItemModel* lowest = &items[0];
    for (const auto& item : items) {
        if (MosquitoController::ParseList(item.fly_height)[0] <
            MosquitoController::ParseList(lowest->fly_height)[0])
            lowest = &item;
    }
    const auto heights = MosquitoController::ParseList(lowest->fly_height);
    const auto widths = MosquitoController::ParseList(lowest->fly_width);
    const Vector3 o = gm->VirualScreenToWorld({0, 0});
    const Vector3 origin{MosquitoController::kOriginX, o.y, o.z};
    // The band: x from origin − far to origin − near, y from low to high.
    const Vector3 nearLow = origin + gm->VirualScreenDistanceToWorld(
                                         {static_cast<float>(-widths[0]), static_cast<float>(heights[0])});
    const Vector3 farHigh = origin + gm->VirualScreenDistanceToWorld(
                                         {static_cast<float>(-widths[1]), static_cast<float>(heights[1])});
    const Vector3 m = MouthAt();
    const float reach = ReachOf(5);
    // The band's point nearest the mouth, and its lowest point nearest the mouth.
    const Vector3 nearest{std::clamp(m.x, farHigh.x, nearLow.x), std::clamp(m.y, nearLow.y, farHigh.y), 0};
    const Vector3 lowestNearest{nearest.x, nearLow.y, 0};
    // The measured figures go into the test report, where they help when changed level, item or
    // template data makes the checks below fail.
    RecordProperty("mouth", std::to_string(m.x) + "," + std::to_string(m.y));
    RecordProperty("reach", std::to_string(reach));
    RecordProperty("lowest", lowest->icon);
    // The checks grow stricter: some point of the band, then its lower edge, then its upper edge.
    // With both ends of the vertical line at the nearest x in reach, all heights between them are
    // in reach too.
    EXPECT_LE((nearest - Vector3{m.x, m.y, 0}).Length(), reach);
    EXPECT_LE((lowestNearest - Vector3{m.x, m.y, 0}).Length(), reach);
    // Its whole height range, at the nearest x.
    EXPECT_LE((Vector3{nearest.x, farHigh.y, 0} - Vector3{m.x, m.y, 0}).Length(), reach);
    // The frog sits on the right of the start view, the band in front of
    // its left-facing mouth.
    const Vector2 mouthOnScreen = camera->WorldToScreen(m);
    // The view is 1080 wide, so 540 is its middle and the mouth has to be on screen in the right
    // half.
    EXPECT_GT(mouthOnScreen.x, 540);
    EXPECT_LT(mouthOnScreen.x, 1080);
    EXPECT_LT(farHigh.x, m.x);
}

}  // namespace
}  // namespace fp
