// The hub, alert and toast panels, presented through UIUtilities in a real
// World: texts written on the first frame, the alert's caption fitting, the
// callbacks with their click sound, and the toast's float, fade and close.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/HeadlessAudio.hpp"
#include "engine/audio/SoundEmitter.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/LayoutRect.hpp"
#include "engine/ui/RichLabel.hpp"
#include "tests/support/CaseNames.hpp"
#include "tests/support/Wav.hpp"
#include "tests/ui/PanelScene.hpp"
#include "ui/AlertPanelController.hpp"
#include "ui/HubPanelController.hpp"
#include "ui/MusicManager.hpp"
#include "ui/ToastPanelController.hpp"
#include "ui/UIUtilities.hpp"

namespace fp {
namespace {

// A hub linking both message labels and a confirm caption; the button is
// bound to ConfirmClick. Labels are 20 units per narrow character.
const char* const kHubJson = R"({
  "name": "Hub",
  "components": [
    {"type": "HubPanelController", "messageText": "Content/Message", "richText": "Content/Rich",
     "confirmText": "Content/Confirm/Caption"},
    {"type": "LayoutRect"},
    {"type": "Image", "color": [0.2, 0.4, 0.6, 0.8]}
  ],
  "children": [{"name": "Content", "components": [{"type": "LayoutRect", "sizeDelta": [600, 400]}],
    "children": [
      {"name": "Message", "components": [{"type": "Label", "text": "template message"}]},
      {"name": "Rich", "components": [{"type": "RichLabel", "text": "template rich"}]},
      {"name": "Confirm", "components": [{"type": "LayoutRect"},
        {"type": "Button", "tapTargets": ["/Canvas/Hub"], "tapActions": ["ConfirmClick"]}],
       "children": [{"name": "Caption", "components": [{"type": "Label", "text": "OK"}]}]}
    ]}]
})";

// The same hub linking only the plain message label.
const char* const kPlainHubJson = R"({
  "name": "PlainHub",
  "components": [
    {"type": "HubPanelController", "messageText": "Content/Message"},
    {"type": "LayoutRect"}
  ],
  "children": [{"name": "Content", "components": [{"type": "LayoutRect"}],
    "children": [{"name": "Message", "components": [{"type": "Label", "text": "template message"}]}]}]
})";

// It links no labels and has no children, so nothing can be written, popped in or shrunk. A click
// on it shows what the controller does without content.
const char* const kBareHubJson = R"({
  "name": "BareHub",
  "components": [{"type": "HubPanelController"}, {"type": "LayoutRect"}]
})";

// Caption labels 200 × 50 with a 20-unit font (10 units per narrow
// character in the fixed measurer); buttons with size delta 220 × 90.
const char* const kAlertJson = R"({
  "name": "Alert",
  "components": [
    {"type": "AlertPanelController", "messageText": "Content/Message",
     "confirmRect": "Content/Confirm", "cancelRect": "Content/Cancel",
     "confirmText": "Content/Confirm/Caption", "cancelText": "Content/Cancel/Caption"},
    {"type": "LayoutRect"},
    {"type": "Image", "color": [0.2, 0.4, 0.6, 0.8]}
  ],
  "children": [{"name": "Content", "components": [{"type": "LayoutRect", "sizeDelta": [800, 600]}],
    "children": [
      {"name": "Message", "components": [{"type": "Label"}]},
      {"name": "Confirm", "components": [{"type": "LayoutRect", "sizeDelta": [220, 90]},
        {"type": "Button", "tapTargets": ["/Canvas/Alert"], "tapActions": ["OnConfirmClick"]}],
       "children": [{"name": "Caption", "components": [
         {"type": "LayoutRect", "sizeDelta": [200, 50]}, {"type": "Label", "fontSize": 20, "text": "是"}]}]},
      {"name": "Cancel", "components": [{"type": "LayoutRect", "sizeDelta": [220, 90]},
        {"type": "Button", "tapTargets": ["/Canvas/Alert"], "tapActions": ["OnCancelClick"]}],
       "children": [{"name": "Caption", "components": [
         {"type": "LayoutRect", "sizeDelta": [200, 50]}, {"type": "Label", "fontSize": 20, "text": "否"}]}]}
    ]}]
})";

// Neither captions nor buttons are linked, so the tests have to call the controller's click
// methods directly.
const char* const kBareAlertJson = R"({
  "name": "BareAlert",
  "components": [{"type": "AlertPanelController"}, {"type": "LayoutRect"}]
})";

// The label starts off zero at (30, 100) and in black, so a test can tell a rise added to the
// template's position from one that replaces it, and see the colour being overwritten.
const char* const kToastJson = R"({
  "name": "Toast",
  "components": [{"type": "ToastPanelController", "toastLabel": "Label"}, {"type": "LayoutRect"}],
  "children": [{"name": "Label", "components": [
    {"type": "LayoutRect", "anchoredPosition": [30, 100]}, {"type": "Label", "color": [0, 0, 0, 1]}]}]
})";

// Fixture for every panel test here. Each test presents through UIUtilities, runs frames, then
// reads the objects back by their path under the canvas.
class MessagePanelsTest : public test::PanelScene {
protected:
    // The base runs first because the canvas, folder and world used below come with it. The
    // templates must be on disk before a test presents one by path.
    void SetUp() override {
        PanelScene::SetUp();
        MakeCanvas();
        folder.Write("UI/HubPanel.json", kHubJson);
        folder.Write("UI/PlainHub.json", kPlainHubJson);
        folder.Write("UI/BareHub.json", kBareHubJson);
        folder.Write("UI/AlertPanel.json", kAlertJson);
        folder.Write("UI/BareAlert.json", kBareAlertJson);
        folder.Write("UI/ToastPanel.json", kToastJson);
        // The click sound is a real file, so that a played click reaches the recorder. Tests
        // expect it as "Audio/itemclick", without the extension.
        folder.Write("Audio/itemclick.wav", test::Wav(0.1));
        // Clicks are played through this object's emitter, which is why each test has one even if
        // it never checks sound.
        SceneObject& player = world.CreateObject("MusicManager");
        SoundEmitter& emitter = player.AddComponent<SoundEmitter>();
        player.AddComponent<MusicManager>().source = emitter;
    }
    // Paths played so far in this test, in order and with repeats, so two clicks give two equal
    // entries.
    std::vector<std::string> Heard() { return services.Audio().Recorder().HeardPaths(); }
    SceneObject* Find(const char* path) { return world.Find(path); }
    // The path must exist and carry a Label, since the result is dereferenced unchecked. Use Find
    // where a panel may already be gone.
    Label& LabelAt(const char* path) { return *Find(path)->GetComponent<Label>(); }
    LayoutRect& RectAt(const char* path) { return *Find(path)->GetComponent<LayoutRect>(); }
    // Presses the button component itself instead of a point on the screen, so layout and scale
    // during an animation do not affect whether the tap lands.
    static bool Tap(SceneObject* button) { return button->GetComponent<Button>()->Tap(); }
};

// --- Hub -------------------------------------------------------------------

TEST_F(MessagePanelsTest, HubShowsTheMessageInTheRichLabelOnlyAndClearsAMissingConfirm) {
    // The missing confirm text is passed as nullopt, and the caption must end up empty instead of
    // keeping the template's "OK".
    SceneObject* hub = UIUtilities::ShowHubWithMessage("蛙币不足，明天再来喂养吧！", std::nullopt, nullptr);
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->Parent(), Find("Canvas"));
    Frame();
    EXPECT_EQ(LabelAt("Canvas/Hub/Content/Rich").text, "蛙币不足，明天再来喂养吧！");
    // With both labels linked the rich one wins, and the plain one keeps its template text.
    EXPECT_EQ(LabelAt("Canvas/Hub/Content/Message").text, "template message");
    EXPECT_EQ(LabelAt("Canvas/Hub/Content/Confirm/Caption").text, "");
    EXPECT_EQ(hub->FindChild("Content")->transform.localScale, (Vector3{0.5f, 0.5f, 0.5f}));  // popping
}

TEST_F(MessagePanelsTest, HubWithoutARichLabelUsesThePlainOne) {
    // This template links no confirm label, so "fine" has nowhere to go and must simply be
    // ignored.
    UIUtilities::ShowHubWithPath("UI/PlainHub", "hello", "fine", nullptr);
    Frame();
    EXPECT_EQ(LabelAt("Canvas/PlainHub/Content/Message").text, "hello");
}

TEST_F(MessagePanelsTest, HubConfirmClicksCallsEveryTimeAndShrinksThePanelAway) {
    int calls = 0;
    SceneObject* hub = UIUtilities::ShowHubWithPath("UI/HubPanel", "m", "好的", [&] { ++calls; });
    // Sixteen frames of 1/60 s are about 0.27 s, enough for the pop-in to end before the button is
    // pressed.
    Frames(16);  // popped in fully
    EXPECT_EQ(LabelAt("Canvas/Hub/Content/Confirm/Caption").text, "好的");

    SceneObject* button = Find("Canvas/Hub/Content/Confirm");
    EXPECT_TRUE(Tap(button));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Audio/itemclick"}));
    Frame();
    EXPECT_TRUE(Tap(button));  // the hub's callback stays set
    EXPECT_EQ(calls, 2);
    // The dismiss is an animation, so the panel outlives the tap and can take a second one. It is
    // gone within 16 frames of that second tap.
    EXPECT_NE(Find("Canvas/Hub"), nullptr);
    Frames(16);
    EXPECT_EQ(Find("Canvas/Hub"), nullptr);
    (void)hub;
}

// Removal depends on the content's shrink, and this hub has no content. The callback and the click
// sound must still happen.
TEST_F(MessagePanelsTest, HubWithoutChildrenCallsBackButIsNotRemoved) {
    int calls = 0;
    SceneObject* hub = UIUtilities::ShowHubWithPath("UI/BareHub", [&] { ++calls; });
    Frame();
    hub->GetComponent<HubPanelController>()->ConfirmClick();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Audio/itemclick"}));
    // Nearly twice the wait after which a hub with content has gone, so a late removal would show
    // up.
    Frames(30);
    EXPECT_NE(Find("Canvas/BareHub"), nullptr);
}

TEST_F(MessagePanelsTest, PresentersSetNothingOnATemplateWithoutTheirController) {
    // The template has no hub controller, so the message, caption and callback are dropped while
    // the object is still returned.
    SceneObject* panel = UIUtilities::ShowHubWithPath("UI/Panel", "m", "c", [] {});
    ASSERT_NE(panel, nullptr);  // still shown as the template is
    EXPECT_EQ(panel->GetComponent<HubPanelController>(), nullptr);
    // The reverse mix: a hub template given to the alert presenter, which finds no alert
    // controller to fill in.
    UIUtilities::ShowAlertWithPath("UI/HubPanel", "m", [](bool) {});
    Frame();
    EXPECT_EQ(Find("Canvas/Hub")->GetComponent<AlertPanelController>(), nullptr);
}

TEST_F(MessagePanelsTest, WithoutACanvasNothingIsPresented) {
    Find("Canvas")->Destroy();
    // Destroy takes effect at the end of a frame, so one must pass before the canvas counts as
    // missing.
    Frame();
    bool called = false;
    EXPECT_EQ(UIUtilities::ShowHubWithMessage("m", "c", [&] { called = true; }), nullptr);
    UIUtilities::ShowAlertWithMessage("m", "c", "x", [&](bool) { called = true; });
    Frames(2);
    EXPECT_FALSE(called);
}

// --- Alert -----------------------------------------------------------------

struct FitCase {
    std::string confirm;     // the confirm caption (10 units a character)
    // The template's 200 stays while the caption is at most 184 wide (200 less 16). Above that,
    // the label takes the caption's own width, which can be less than 200: 19 characters give 190.
    float labelWidth;        // the confirm label's width after the first frame
    // Stays at the template's 220 unless the label is refitted, then equals the caption's width. A
    // 190 caption therefore narrows the button, and a 250 one widens it.
    float buttonDeltaWidth;  // the confirm button's size-delta width after it
};

// GoogleTest finds this by argument-dependent lookup when it prints a case. The size is in UTF-8
// bytes, so the nine-character Chinese caption shows as 27.
void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.confirm.size() << " bytes " << c.labelWidth;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the fixture's own.
class AlertFitTest : public MessagePanelsTest, public testing::WithParamInterface<FitCase> {};

TEST_P(AlertFitTest, ConfirmButtonGrowsOnlyForACaptionWiderThanItsLabelLessSixteen) {
    const FitCase& c = GetParam();
    UIUtilities::ShowAlertWithMessage("question", c.confirm, "no", nullptr);
    // The captions are written and measured on this first frame, so sizes read before it would
    // still be the template's.
    Frame();
    EXPECT_FLOAT_EQ(RectAt("Canvas/Alert/Content/Confirm/Caption").Size().x, c.labelWidth);
    EXPECT_FLOAT_EQ(RectAt("Canvas/Alert/Content/Confirm").sizeDelta.x, c.buttonDeltaWidth);
    // Only widths are fitted; both heights must keep the template's values.
    EXPECT_FLOAT_EQ(RectAt("Canvas/Alert/Content/Confirm").sizeDelta.y, 90);
    EXPECT_FLOAT_EQ(RectAt("Canvas/Alert/Content/Confirm/Caption").Size().y, 50);
    EXPECT_EQ(LabelAt("Canvas/Alert/Content/Confirm/Caption").text, c.confirm);
    EXPECT_EQ(LabelAt("Canvas/Alert/Content/Message").text, "question");
    // "no" (20 wide) leaves the cancel side alone.
    EXPECT_FLOAT_EQ(RectAt("Canvas/Alert/Content/Cancel/Caption").Size().x, 200);
    EXPECT_FLOAT_EQ(RectAt("Canvas/Alert/Content/Cancel").sizeDelta.x, 220);
    EXPECT_EQ(LabelAt("Canvas/Alert/Content/Cancel/Caption").text, "no");
}

// The 180 and 190 captions sit on either side of the 184 limit. The Chinese one checks that wide
// characters count 20 units each, not 10 and not per byte.
INSTANTIATE_TEST_SUITE_P(Captions, AlertFitTest,
                         testing::Values(FitCase{std::string(6, 'a'), 200, 220},   // 60 wide
                                         FitCase{std::string(18, 'a'), 200, 220},  // 180: fits
                                         FitCase{std::string(19, 'a'), 190, 190},  // 190 > 184
                                         FitCase{"确认喂养这只虫子吗", 200, 220},  // 9 wide: 180
                                         FitCase{std::string(25, 'a'), 250, 250}),
                         fp::PrintedName{});  // 250

// This presenter takes no captions, so the template's own two are emptied. The empty message and
// null callback must be accepted as well.
TEST_F(MessagePanelsTest, AlertWithPathClearsBothTemplateCaptions) {
    UIUtilities::ShowAlertWithPath("UI/AlertPanel", "", nullptr);
    Frame();
    EXPECT_EQ(LabelAt("Canvas/Alert/Content/Confirm/Caption").text, "");
    EXPECT_EQ(LabelAt("Canvas/Alert/Content/Cancel/Caption").text, "");
    EXPECT_EQ(LabelAt("Canvas/Alert/Content/Message").text, "");
}

// The parameter picks the button: true taps confirm, false taps cancel. It is also the value the
// callback should report.
class AlertClickTest : public MessagePanelsTest, public testing::WithParamInterface<bool> {};

TEST_P(AlertClickTest, TwoTapsDuringTheDismissReportOnceWhichButton) {
    const bool confirm = GetParam();
    // A list records both how often the callback ran and what it was given, so a second report or
    // a wrong button fails the same check.
    std::vector<bool> reports;
    UIUtilities::ShowAlertWithMessage("m", "yes", "no",
                                      [&](bool confirmed) { reports.push_back(confirmed); });
    Frames(16);
    SceneObject* button = Find(confirm ? "Canvas/Alert/Content/Confirm" : "Canvas/Alert/Content/Cancel");
    EXPECT_TRUE(Tap(button));
    // Five frames fall inside the dismiss, while the button still exists and accepts taps.
    Frames(5);
    EXPECT_TRUE(Tap(button));
    EXPECT_EQ(reports, std::vector<bool>{confirm});
    // Unlike the report, the sound is not limited to the first tap.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Audio/itemclick", "Audio/itemclick"}));
    Frames(16);
    EXPECT_EQ(Find("Canvas/Alert"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Buttons, AlertClickTest, testing::Values(true, false), fp::PrintedName{});

TEST_F(MessagePanelsTest, AnAlertCallbackMayPresentTheNextPanelOnTop) {
    UIUtilities::ShowAlertWithMessage("m", "yes", "no",
                                      [](bool) { UIUtilities::ShowHubWithPath("UI/PlainHub", nullptr); });
    Frames(16);
    Tap(Find("Canvas/Alert/Content/Confirm"));
    // No frame has run since the tap, so the callback ran inside it and the new hub is already a
    // child. The last child is the topmost one.
    const auto& children = Find("Canvas")->Children();
    ASSERT_FALSE(children.empty());
    EXPECT_EQ(children.back()->name, "PlainHub");
    Frames(16);
    EXPECT_EQ(Find("Canvas/Alert"), nullptr);
    // The alert's dismiss must remove only the alert, not the panel opened from its callback.
    EXPECT_NE(Find("Canvas/PlainHub"), nullptr);
}

TEST_F(MessagePanelsTest, AlertWithoutChildrenReportsButStays) {
    std::vector<bool> reports;
    UIUtilities::ShowAlertWithPath("UI/BareAlert", "m", [&](bool c) { reports.push_back(c); });
    Frame();
    auto* alert = Find("Canvas/BareAlert")->GetComponent<AlertPanelController>();
    // Cancel comes first and confirm second, so the single false shows that both buttons share one
    // report: whichever is pressed first uses it up.
    alert->OnCancelClick();
    alert->OnConfirmClick();
    EXPECT_EQ(reports, std::vector<bool>{false});
    Frames(30);
    EXPECT_NE(Find("Canvas/BareAlert"), nullptr);
}

// --- Toast -----------------------------------------------------------------

constexpr float kDt = 1 / 60.0f;

TEST_F(MessagePanelsTest, ToastRisesAndFadesThenClosesByItself) {
    int closed = 0;
    // These are copied inside the callback because the toast and its label no longer exist once
    // that frame ends.
    float lastAlpha = 0, lastY = 0;  // as the label stands when the toast closes
    UIUtilities::ShowToast("已放入笼子", [&] {
        ++closed;
        lastAlpha = LabelAt("Canvas/Toast/Label").color.a;
        lastY = RectAt("Canvas/Toast/Label").anchoredPosition.y;
    });
    Frame();
    auto* toast = Find("Canvas/Toast")->GetComponent<ToastPanelController>();
    Label& label = LabelAt("Canvas/Toast/Label");
    LayoutRect& rect = RectAt("Canvas/Toast/Label");
    EXPECT_EQ(label.text, "已放入笼子");
    // The offset counts seconds since the float began, and the first frame already adds its step.
    EXPECT_NEAR(toast->offset, kDt, 1e-6);

    Frames(44);  // 45 frames: half way
    EXPECT_NEAR(toast->offset, 0.75f, 1e-4);
    // White replaces the template's black. Alpha falls from 1 to 0.5 over 1.5 s, so half way it is
    // 0.75, while y has risen 120 of its 240 units.
    test::ExpectColorNear(label.color, {1, 1, 1, 0.75f});
    EXPECT_NEAR(rect.anchoredPosition.y, 100 + 120, 1e-2);
    EXPECT_FLOAT_EQ(rect.anchoredPosition.x, 30);

    int frames = 45;
    // The limit of 100 frames makes a toast that never closes fail the checks below instead of
    // looping forever.
    while (closed == 0 && frames < 100) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(closed, 1);
    // Summing 1/60 in floats may land just under 1.5 after 90 steps, which costs one more, so two
    // frame counts are accepted.
    EXPECT_GE(frames, 91);  // 90 steps reach 1.5 s; it closes on a later step
    EXPECT_LE(frames, 92);
    EXPECT_NEAR(lastAlpha, 0.5f, 0.01f);
    // One step past the end adds 240 / 90, about 2.7 units, so a tolerance of 3 allows a single
    // overshoot. For alpha a step is about 0.006, within 0.01.
    EXPECT_NEAR(lastY, 340, 3);
    EXPECT_EQ(Find("Canvas/Toast"), nullptr);  // removed at the end of that frame
}

// The second float takes the current height as its base, so the text rises a further 240 from
// about 220 instead of jumping back to 100.
TEST_F(MessagePanelsTest, DismissDelayAgainRestartsTheFloatFromWhereTheTextIs) {
    UIUtilities::ShowToast("t", nullptr);
    Frames(45);
    auto* toast = Find("Canvas/Toast")->GetComponent<ToastPanelController>();
    LayoutRect& rect = RectAt("Canvas/Toast/Label");
    const float y = rect.anchoredPosition.y;  // about 220
    toast->DismissDelay(1.5f);
    EXPECT_TRUE(toast->DelayRunning());
    // offset restarts at 0; the restart's first step at once adds the last frame.
    EXPECT_NEAR(toast->offset, kDt, 1e-6);
    // One step is 240 / 60 / 1.5, about 2.67 units above the height read before the call.
    EXPECT_FLOAT_EQ(rect.anchoredPosition.y, y + 240 * kDt / 1.5f);

    Frames(44);
    EXPECT_NEAR(toast->offset, 0.75f, 1e-4);
    EXPECT_NEAR(rect.anchoredPosition.y, y + 120, 1e-2);  // one routine moves it, not two
    // The immediate step, the 44 frames and these 47 make 92 steps, the most a full float needs
    // before it closes.
    Frames(47);
    EXPECT_EQ(Find("Canvas/Toast"), nullptr);
}

TEST_F(MessagePanelsTest, ALongFrameOvershootsOnceBeforeTheToastCloses) {
    int closed = 0;
    UIUtilities::ShowToast("t", [&] { ++closed; });
    Frame();
    // The offset becomes about 2.02 of 1.5 s and is not clamped: y goes to about 423 and alpha to
    // about 0.33.
    Frame(2.0f);
    Label& label = LabelAt("Canvas/Toast/Label");
    EXPECT_LT(label.color.a, 0.5f);
    EXPECT_GT(RectAt("Canvas/Toast/Label").anchoredPosition.y, 340);
    // The end is tested before a step, not after it, so the overshooting frame is still shown and
    // the next one closes the toast.
    EXPECT_EQ(closed, 0);
    Frame();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Find("Canvas/Toast"), nullptr);
}

}  // namespace
}  // namespace fp
