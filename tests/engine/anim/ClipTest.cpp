// Clips as data files, their sampling, and the clip graph run by an
// Animator in a real World: speed, play/stop and additive layers.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.hpp"
#include "engine/anim/Clip.hpp"
#include "engine/anim/ClipGraph.hpp"
#include "engine/assets/Assets.hpp"
#include "engine/render/Picture.hpp"
#include "engine/render/PictureRenderer.hpp"
#include "tests/support/LogCapture.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/TestScene.hpp"

namespace fp {
namespace {

// Body rises 1 unit over 2 s; its Eye closes (scale.y 1 → 0) in the middle
// and the picture swaps at 1 s.
constexpr const char* kHop = R"({
  "name": "Hop", "length": 2,
  "tracks": [
    { "property": "position.y", "keys": [[0, 0], [2, 1]] },
    { "path": "Eye", "property": "scale.y", "keys": [[0.5, 1], [1, 0], [1.5, 1]] },
    { "property": "picture", "keys": [[0, "Pet/open"], [1, "Pet/shut"]] },
    { "path": "Eye", "property": "active", "keys": [[0, true], [1.75, false]] },
    { "property": "color.a", "keys": [[0, 1], [2, 0]] }
  ] })";

// A sway used as an additive layer: x goes 5 → 7 (offset 0 → 2) over 1 s,
// and y from 3 → 3.5.
constexpr const char* kSway = R"({
  "length": 1,
  "tracks": [
    { "property": "position.x", "keys": [[0, 5], [1, 7]] },
    { "property": "position.y", "keys": [[0, 3], [1, 3.5]] },
    { "property": "active", "keys": [[0, 0]] }
  ] })";

// Both picture files get this same text, so the tests tell the pictures apart by Path() and never
// by content.
constexpr const char* kSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50"></svg>)";

// The two clips and the pictures they swap, under a fresh asset root.
void WriteClipAssets(const test::TempFolder& folder) {
    // The caches are emptied with each new root: Clips::Load hands back the same clip for a path
    // it has already loaded, so a clip from an earlier test's folder could otherwise answer for
    // "Animations/Hop".
    Assets::SetRoot(folder.Path());
    Clips::ClearCache();
    Pictures::ClearCache();
    folder.Write("Animations/Hop.json", kHop);
    folder.Write("Animations/Sway.json", kSway);
    folder.Write("Pet/open.svg", kSvg);
    folder.Write("Pet/shut.svg", kSvg);
}

class ClipFiles : public testing::Test {
protected:
    void SetUp() override { WriteClipAssets(folder); }
    // Runs while folder is still alive, since gtest destroys the fixture's members only after
    // TearDown. The root therefore stops pointing at the temporary folder before that folder goes.
    void TearDown() override {
        Assets::ResetRoot();
        Clips::ClearCache();
        Pictures::ClearCache();
    }
    test::TempFolder folder;
};

TEST_F(ClipFiles, LoadsByPathOnceAndNamesItselfFromTheFileOrThePath) {
    const auto hop = Clips::Load("Animations/Hop");
    ASSERT_NE(hop, nullptr);
    EXPECT_EQ(hop->Name(), "Hop");
    EXPECT_FLOAT_EQ(hop->Length(), 2);
    EXPECT_EQ(hop->Tracks().size(), 5u);
    // Compares pointers, not contents: a second load has to return the very same clip object.
    EXPECT_EQ(Clips::Load("Animations/Hop"), hop);
    // No "name" in the file: the last part of the path.
    EXPECT_EQ(Clips::Load("Animations/Sway")->Name(), "Sway");
}

TEST_F(ClipFiles, MissingAndEscapingPathsLoadAsNone) {
    LogCapture log;
    EXPECT_EQ(Clips::Load("Animations/None"), nullptr);
    // A file that is merely absent is no error. This check has to stand before the two escaping
    // paths, because the same log is expected to hold an error after them.
    EXPECT_FALSE(log.HasError());
    folder.Write("outside.json", kSway);
    EXPECT_EQ(Clips::Load("../outside"), nullptr);
    EXPECT_EQ(Clips::Load("/etc/passwd"), nullptr);
    EXPECT_TRUE(log.HasError());
}

struct BadClip {
    const char* name;
    // Written to the file as it stands, so a case may hold text that does not parse at all, as
    // NotJson does.
    const char* json;
    // The end of the logged message, after the fixed part that names the clip's path.
    const char* why;
};
// Takes the folder and cache handling from ClipFiles. WithParamInterface adds only the parameter;
// TestWithParam would bring in a second testing::Test base.
class BrokenClip : public ClipFiles, public testing::WithParamInterface<BadClip> {};

TEST_P(BrokenClip, IsLoggedAndLoadsAsNone) {
    // Every case reuses this one path, which works because SetUp has emptied the clip cache and
    // made a fresh folder for each of them.
    folder.Write("Animations/Bad.json", GetParam().json);
    LogCapture log;
    EXPECT_EQ(Clips::Load("Animations/Bad"), nullptr);
    EXPECT_TRUE(log.Contains(std::string("clip Animations/Bad is not a readable clip: ") + GetParam().why))
        << testing::PrintToString(log.Texts());
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenClip,
    testing::Values(BadClip{"NotJson", "{ length: 1", "not JSON"},
                    BadClip{"NoLength", R"({ "tracks": [] })", "a clip needs a length in seconds"},
                    BadClip{"NegativeLength", R"({ "length": -1 })",
                            "a clip length must be a finite number of seconds, 0 or more"},
                    BadClip{"UnknownProperty",
                            R"({ "length": 1, "tracks": [{ "property": "rotation", "keys": [[0, 1]] }] })",
                            "unknown property rotation"},
                    BadClip{"NoKeys", R"({ "length": 1, "tracks": [{ "property": "scale.x", "keys": [] }] })",
                            "a track needs at least one key"},
                    BadClip{"KeyNotAPair",
                            R"({ "length": 1, "tracks": [{ "property": "scale.x", "keys": [[0]] }] })",
                            "a key must be [time, value]"},
                    BadClip{"TextValue",
                            R"({ "length": 1, "tracks": [{ "property": "scale.x", "keys": [[0, "big"]] }] })",
                            "a key value must be a number"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct SampleCase {
    const char* name;
    // 0 is position.y, 1 the Eye's scale.y and 3 the Eye's active. Track 2 holds pictures, which
    // have no number to compare, and has its own test below.
    size_t track;  // index in kHop
    // May lie outside the keys or the clip: the nearest key's value then holds, so 9 reads as the
    // key at 2 s and -3 as the key at 0 s.
    float time;    // seconds
    float value;
};
class HopSample : public ClipFiles, public testing::WithParamInterface<SampleCase> {};

TEST_P(HopSample, ReadsTheTrackAtATime) {
    const auto hop = Clips::Load("Animations/Hop");
    ASSERT_NE(hop, nullptr);
    // Number tracks blend linearly: 1.25 s lies halfway between the Eye's keys [1, 0] and [1.5,
    // 1], giving 0.5. The active track is read as a number too, but steps: it is still 1 at 1.7 s
    // and turns 0 exactly at its key, 1.75 s.
    EXPECT_FLOAT_EQ(hop->Sample(hop->Tracks()[GetParam().track], GetParam().time).number, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Times, HopSample,
    testing::Values(SampleCase{"Start", 0, 0, 0}, SampleCase{"Between", 0, 0.5f, 0.25f},
                    SampleCase{"PastTheEndHolds", 0, 9, 1}, SampleCase{"BeforeTheStartClamps", 0, -3, 0},
                    SampleCase{"BeforeTheFirstKey", 1, 0.25f, 1}, SampleCase{"RisingEdge", 1, 1.25f, 0.5f},
                    SampleCase{"AfterTheLastKey", 1, 1.75f, 1}, SampleCase{"ActiveSteps", 3, 1.7f, 1},
                    SampleCase{"ActiveTurnsOff", 3, 1.75f, 0}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(ClipFiles, PictureKeysStepAndAMissingPictureShowsNone) {
    const auto hop = Clips::Load("Animations/Hop");
    ASSERT_NE(hop, nullptr);
    const auto& swap = hop->Tracks()[2];
    // The first picture holds right up to the second key, and a time equal to that key already
    // shows the new one.
    EXPECT_EQ(hop->Sample(swap, 0.99f).picture->Path(), "Pet/open");
    EXPECT_EQ(hop->Sample(swap, 1).picture->Path(), "Pet/shut");

    // Capturing starts before the clip is built, so the message is caught whether building or
    // sampling logs it.
    LogCapture log;
    const auto clip = Clips::FromJson(
        nlohmann::json::parse(
            R"({ "length": 1, "tracks": [{ "property": "picture", "keys": [[0, "Pet/gone"]] }] })"),
        "Gone");
    // A picture that can't be found costs only its own key. The clip still loads, unlike the
    // malformed files of BrokenClip, which are refused whole.
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Sample(clip->Tracks()[0], 0).picture, nullptr);
    EXPECT_TRUE(log.Contains("clip picture Pet/gone not found; its key shows none"));
}

// A graph on a body with an Eye child, run by the World's frame loop.
class ClipGraphTest : public test::TestScene {
protected:
    // The object is named Eye and parented to Body because Hop's tracks find it by the path "Eye".
    // Body needs the PictureRenderer for the picture and color.a tracks, and must have its
    // Animator before CreateOutput can bind to it.
    void SetUp() override {
        WriteClipAssets(folder);
        body = &world.CreateObject("Body");
        eye = &world.CreateObject("Eye", body);
        picture = &body->AddComponent<PictureRenderer>();
        animator = &body->AddComponent<Animator>();
        graph = ClipGraph::Create("Test");
        output = &graph->CreateOutput("Animation", *animator);
    }
    void TearDown() override {
        Assets::ResetRoot();
        Clips::ClearCache();
        Pictures::ClearCache();
    }
    // Makes one clip the whole source of the output and starts the graph. The tests then move time
    // with Frame, and use the returned node to change the speed or read the clip time.
    std::shared_ptr<ClipNode> PlayOne(const char* path, float speed = 1) {
        auto node = graph->CreateClipNode(Clips::Load(path));
        node->SetSpeed(speed);
        output->SetSource(node);
        graph->Play();
        return node;
    }

    test::TempFolder folder;
    SceneObject* body = nullptr;
    SceneObject* eye = nullptr;
    PictureRenderer* picture = nullptr;
    Animator* animator = nullptr;
    // The fixture's own hold on the graph, which one test drops on purpose. The output below is a
    // plain pointer to what CreateOutput returned, so don't use it after that.
    std::shared_ptr<ClipGraph> graph;
    ClipOutput* output = nullptr;
};

TEST_F(ClipGraphTest, TheAnimatorAdvancesAndAppliesTheGraphEveryFrame) {
    PlayOne("Animations/Hop");
    EXPECT_EQ(animator->Graph(), graph);
    Frame(0.5f);
    // A quarter of the way through the 2 s clip: y has risen to 0.25 and alpha has fallen from 1
    // to 0.75.
    EXPECT_FLOAT_EQ(body->transform.localPosition.y, 0.25f);
    EXPECT_FLOAT_EQ(picture->color.a, 0.75f);
    EXPECT_EQ(picture->picture->Path(), "Pet/open");
    Frame(0.75f);  // 1.25 s
    EXPECT_FLOAT_EQ(eye->transform.localScale.y, 0.5f);
    EXPECT_EQ(picture->picture->Path(), "Pet/shut");
    EXPECT_TRUE(eye->ActiveSelf());
    Frame(0.5f);  // 1.75 s
    EXPECT_FALSE(eye->ActiveSelf());
    Frame(5);  // past the end: the last pose holds
    EXPECT_FLOAT_EQ(body->transform.localPosition.y, 1);
    EXPECT_FLOAT_EQ(picture->color.a, 0);
}

TEST_F(ClipGraphTest, SpeedScalesClipTime) {
    auto node = PlayOne("Animations/Hop", 0.5f);
    Frame(1);
    EXPECT_FLOAT_EQ(node->Time(), 0.5f);
    EXPECT_FLOAT_EQ(body->transform.localPosition.y, 0.25f);
    // A new speed applies only from here on and keeps the time already reached: 1 s at half speed
    // gave 0.5, and 0.25 s at double speed adds another 0.5.
    node->SetSpeed(2);
    Frame(0.25f);
    EXPECT_FLOAT_EQ(node->Time(), 1);
    EXPECT_FLOAT_EQ(body->transform.localPosition.y, 0.5f);
}

TEST_F(ClipGraphTest, AStoppedGraphNeitherAdvancesNorWrites) {
    auto node = PlayOne("Animations/Hop");
    Frame(0.5f);
    graph->Stop();
    // 9 lies outside Hop's range of 0 to 1, so any write by the stopped graph would show.
    body->transform.localPosition.y = 9;  // someone else moves it meanwhile
    Frame(1);
    EXPECT_FLOAT_EQ(node->Time(), 0.5f);
    EXPECT_FLOAT_EQ(body->transform.localPosition.y, 9);
    // Play goes on from the 0.5 s where Stop left the clip, so the next half second reaches 1 s,
    // and y = 0.5 overwrites the 9.
    graph->Play();
    Frame(0.5f);
    EXPECT_FLOAT_EQ(body->transform.localPosition.y, 0.5f);
}

TEST_F(ClipGraphTest, AdditiveLayersAddTheirOffsetFromTheirFirstKey) {
    body->transform.localPosition.x = 10;  // rest value: Hop does not set x
    auto mixer = graph->CreateLayerMixer(2);
    auto hop = graph->CreateClipNode(Clips::Load("Animations/Hop"));
    auto sway = graph->CreateClipNode(Clips::Load("Animations/Sway"));
    mixer->Connect(0, hop, 1);
    mixer->Connect(1, sway, 1);
    // Only layer 1 is additive; Hop on layer 0 stays the base that the offsets are added to.
    // Sway's active key of 0 would switch Body off if this layer were applied as an override.
    mixer->SetLayerAdditive(1, true);
    output->SetSource(mixer);
    graph->Play();

    Frame(0.5f);
    // y: Hop's 0.25 plus Sway's 3.25 - 3; x: rest 10 plus 6 - 5.
    EXPECT_FLOAT_EQ(body->transform.localPosition.y, 0.5f);
    EXPECT_FLOAT_EQ(body->transform.localPosition.x, 11);
    // Additive layers leave stepped properties alone.
    EXPECT_TRUE(body->ActiveSelf());
    Frame(0.5f);
    // The same again does not pile up: values come from the clips, not from
    // last frame's result.
    EXPECT_FLOAT_EQ(body->transform.localPosition.y, 1);
    // x has no track in the base layer, so it shows best that the rest value is kept: 10 + (7 - 5)
    // = 12, where adding to last frame's 11 would give 13.
    EXPECT_FLOAT_EQ(body->transform.localPosition.x, 12);

    mixer->SetInputWeight(1, 0.5f);
    Frame(0.25f);  // Hop at 1.25 s, Sway at its end (1 s): offsets 0.5 and 2, halved
    EXPECT_FLOAT_EQ(body->transform.localPosition.y, 0.625f + 0.25f);
    // The rest value 10 plus half of Sway's offset of 2.
    EXPECT_FLOAT_EQ(body->transform.localPosition.x, 11);
}

TEST_F(ClipGraphTest, AnOverrideLayerReplacesWhatIsBelowIt) {
    auto mixer = graph->CreateLayerMixer(2);
    mixer->Connect(0, graph->CreateClipNode(Clips::Load("Animations/Hop")), 1);
    // Layer 1 is not marked additive, so at full weight its values replace Hop's: y is Sway's own
    // 3.25, not an offset on 0.25. Stepped properties are written as well, which is why Body ends
    // up inactive.
    mixer->Connect(1, graph->CreateClipNode(Clips::Load("Animations/Sway")), 1);
    output->SetSource(mixer);
    graph->Play();
    Frame(0.5f);
    EXPECT_FLOAT_EQ(body->transform.localPosition.y, 3.25f);
    EXPECT_FALSE(body->ActiveSelf());
}

TEST_F(ClipGraphTest, DroppingTheGraphLeavesTheAnimatorIdle) {
    PlayOne("Animations/Hop");
    Frame(0.5f);
    // The Animator must not keep the graph alive by itself: once this reference goes, Graph()
    // returns null. The last pose stays, as y remains 0.25 where another half second of Hop would
    // have made it 0.5.
    graph.reset();
    Frame(0.5f);
    EXPECT_EQ(animator->Graph(), nullptr);
    EXPECT_FLOAT_EQ(body->transform.localPosition.y, 0.25f);
}

TEST_F(ClipGraphTest, TracksForMissingChildrenAreSkipped) {
    eye->Destroy();
    // Runs the frame loop once after Destroy with no time passing, before any clip plays. From
    // here on eye must not be used.
    Frame(0);
    PlayOne("Animations/Hop");
    Frame(1.25f);
    // Body's own track still runs beside the skipped Eye tracks: 1.25 s of 2 s gives 0.625.
    EXPECT_FLOAT_EQ(body->transform.localPosition.y, 0.625f);
}

}  // namespace
}  // namespace fp
