// Every template under UI/ of the built package folder: each instantiates
// without a complaint, every picture it names and every link it sets
// resolves, and each is presented through the operation the game shows it
// with (the home screen and the debug console placed as the scene places
// them). Its texts survive the
// presentation (the game gives its hubs and alerts no captions, so captions
// are static labels), and each of its bound buttons, tapped on the screen,
// runs its action (and closes a panel).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/ItemModel.hpp"
#include "data/Query.hpp"
#include "engine/assets/Templates.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/LogCapture.hpp"
#include "engine/render/Picture.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/LayoutRect.hpp"
#include "tests/ui/GameScene.hpp"
#include "ui/AlertPanelController.hpp"
#include "ui/CageItemController.hpp"
#include "ui/CagePanelController.hpp"
#include "ui/DebugConsole.hpp"
#include "ui/HubPanelController.hpp"
#include "ui/ToastPanelController.hpp"
#include "ui/UIUtilities.hpp"

namespace fp {
namespace {

namespace fs = std::filesystem;

// Drives a table of template cases through three parameterised checks, with separate tests for the
// table itself, the item pictures and the cage grid. Setup starts a game on the built package's
// assets; a case's show function then presents its template, and the checks read the scene tree,
// the captured log and a global that the callbacks write to. The kind of a case selects the
// controller it must carry and the way its buttons are tried: toasts have to end by themselves,
// scene screens stay up while their controls are tapped in turn, and the other panels are shown
// again for each button.
enum class Kind { Hub, Alert, Toast, Cage, Scene };

// What the callbacks of the presented panels reported.
struct Reports {
    // Only the HubPanel case passes a callback; the other hubs pass null and leave this at 0.
    int hubCalls = 0;
    std::vector<bool> answers;  // alerts: true for confirm
    int toastCalls = 0;
};
// Global because the show functions are plain function pointers, whose lambdas can capture
// nothing. Setup resets it, so counts do not carry over from one test to the next.
Reports reports;

const char* const kPredationQuestion = "捉到了\"蚊子\"，要吃掉还是关进笼子里呢？";
const char* const kFeedQuestion = "\"蚊子\"可以增加6成长值，要给青蛙喂食吗？";
const char* const kNoCoins = "蛙币不足，明天再来喂养吧！";

struct TemplateCase {
    const char* name;  // "UI/" + name
    Kind kind;
    void (*show)();                      // the game's presentation of it
    // When set, some label of the shown panel must hold exactly this text; when empty, the
    // template's own text has to do.
    std::optional<std::string> message;  // the message it is given, when one
};

void HubDone() {
    ++reports.hubCalls;
}
void Answer(bool confirmed) {
    reports.answers.push_back(confirmed);
}

// A name serves as the file name without its extension, as the name of the root object and as the
// test's suffix, so all three must agree. A new template in the package needs a row here, or the
// test that compares the folder with this table fails.
const TemplateCase kCases[] = {
    {"HubPanel", Kind::Hub, [] { UIUtilities::ShowHubWithMessage("你好", "好的", HubDone); }, "你好"},
    {"AlertPanel", Kind::Alert, [] { UIUtilities::ShowAlertWithMessage("确定吗？", "是", "否", Answer); },
     "确定吗？"},
    {"ToastPanel", Kind::Toast, [] { UIUtilities::ShowToast("升级啦", [] { ++reports.toastCalls; }); },
     "升级啦"},
    {"WelcomePanel", Kind::Hub,
     [] { UIUtilities::ShowHubWithPath("UI/WelcomePanel", std::nullopt, std::nullopt, nullptr); },
     std::nullopt},
    {"GoldPanel", Kind::Hub,
     [] { UIUtilities::ShowHubWithPath("UI/GoldPanel", kNoCoins, std::nullopt, nullptr); }, kNoCoins},
    {"HelpPanel", Kind::Hub, [] { UIUtilities::ShowHubWithPath("UI/HelpPanel", nullptr); }, std::nullopt},
    {"RoomPanel", Kind::Hub,
     [] { UIUtilities::ShowHubWithPath("UI/RoomPanel", std::nullopt, std::nullopt, nullptr); }, std::nullopt},
    {"QuitPanel", Kind::Alert, [] { UIUtilities::ShowAlertWithPath("UI/QuitPanel", "", Answer); },
     std::nullopt},
    {"FeedPanel", Kind::Alert, [] { UIUtilities::ShowAlertWithPath("UI/FeedPanel", kFeedQuestion, Answer); },
     kFeedQuestion},
    {"PredationPanel", Kind::Alert,
     [] { UIUtilities::ShowAlertWithPath("UI/PredationPanel", kPredationQuestion, Answer); },
     kPredationQuestion},
    {"CagePanel", Kind::Cage, [] { UIUtilities::PresentPanel("UI/CagePanel"); }, std::nullopt},
    {"HomePanel", Kind::Scene,
     [] { Templates::Instantiate(*World::Current(), "UI/HomePanel", World::Current()->Find("Canvas")); },
     std::nullopt},
    {"DebugConsole", Kind::Scene,
     [] {
         // Given no parent, unlike HomePanel, which goes under the canvas; this is why the root
         // lookup also tries the bare name.
         SceneObject* console = Templates::Instantiate(*World::Current(), "UI/DebugConsole");
         if (console) console->GetComponent<DebugConsole>()->Open();
     },
     std::nullopt},
};

// Every "picture" an Image of the template names, with the path of its
// object below the root ("" for the root).
void CollectPictures(const nlohmann::json& node, const std::string& path,
                     std::vector<std::pair<std::string, std::string>>& out) {
    // A missing list reads as an empty array, so nodes without components or children need no
    // special case.
    for (const auto& component : node.value("components", nlohmann::json::array())) {
        if (component.value("type", "") == "Image" && component.contains("picture"))
            out.emplace_back(path, component["picture"].get<std::string>());
    }
    for (const auto& child : node.value("children", nlohmann::json::array())) {
        const std::string name = child.value("name", "Object");
        // The root's own name is left out, because the paths are later resolved from the root:
        // Content directly below it gives "Content", and a Grid inside that gives "Content/Grid".
        CollectPictures(child, path.empty() ? name : path + "/" + name, out);
    }
}

// The search takes its component type from the vector's element type. The button test picks
// buttons by index across several showings of a panel, so it relies on the same order each time.
template <class T>
std::vector<T*> AllBelow(SceneObject& root) {
    std::vector<T*> found;
    root.GetComponentsInChildren(found);
    return found;
}

class PanelTemplatesTest : public test::GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        // Comes after the base setup so that this root is the one in force, and before the game
        // starts so that the game runs on the package's assets.
        Assets::SetRoot(builtPackage / "assets");  // the package as built, nothing added
        reports = {};
        StartGame();
        AdoptPet(5, 0, 2);
        // The cage test reads these two rows back: the first cell must show the count 3 and the
        // mosquito, the second the bee.
        Cage(1, 3);
        Cage(4, 1);
    }
    fs::path TemplateFile(const std::string& name) {
        return builtPackage / "assets" / "UI" / (name + ".json");
    }
    // Null means that the template is no longer in the scene, which the button test takes as proof
    // that a panel has closed.
    SceneObject* Root(const TemplateCase& c) {
        if (SceneObject* panel = world.Find(std::string("Canvas/") + c.name)) return panel;
        return world.Find(c.name);
    }
    // Panels a tap on the home screen opened, so that the next tap reaches it.
    void ClosePanels() {
        for (SceneObject* child : world.Find("Canvas")->Children()) {
            // HomePanel stays because the caller is still walking through its buttons. The debug
            // console is not touched either, being looked up outside the canvas.
            if (child->name != "HomePanel") child->Destroy();
        }
        // Destroy only marks an object; the frame takes it out of the scene, so that the next tap
        // cannot land on it.
        Frame();
    }
    // Taps through the input layer, at the object's place on the screen.
    void TapOnScreen(SceneObject& object) {
        const auto at = Input::ScreenPointOf(object);
        // An ASSERT leaves only this helper, not the calling test, and it needs a function that
        // returns void.
        ASSERT_TRUE(at) << object.Path();
        services.GetInput().Tap(*at);
        Frame();
    }
};

// Adds the case parameter to the fixture, so that tests needing no case can use the base class
// directly.
class EveryTemplate : public PanelTemplatesTest, public testing::WithParamInterface<TemplateCase> {};

TEST_P(EveryTemplate, InstantiatesWithEveryPictureAndLinkResolved) {
    const TemplateCase& c = GetParam();
    std::ifstream file(TemplateFile(c.name));
    ASSERT_TRUE(file) << TemplateFile(c.name);
    const auto json = nlohmann::json::parse(file);
    std::vector<std::pair<std::string, std::string>> pictures;
    CollectPictures(json, "", pictures);
    // Loading by path before anything is shown tells a missing picture file apart from a picture
    // lost while presenting.
    for (const auto& [where, path] : pictures) EXPECT_NE(Pictures::Load(path), nullptr) << path;

    // Capture starts after setup, so only lines written while presenting the template and running
    // its first frame are judged.
    LogCapture log;
    c.show();
    Frame();  // the panel's first frame
    SceneObject* root = Root(c);
    ASSERT_NE(root, nullptr);
    for (const LogLine& line : log.Lines()) {
        EXPECT_NE(line.level, LogLevel::Error) << line.text;
        // Checked apart from the level, so a link that resolves to nothing fails the test even
        // when it is logged below Error.
        EXPECT_EQ(line.text.find("names nothing"), std::string::npos) << line.text;
    }
    switch (c.kind) {
        case Kind::Hub:
            EXPECT_NE(root->GetComponent<HubPanelController>(), nullptr);
            break;
        case Kind::Alert:
            EXPECT_NE(root->GetComponent<AlertPanelController>(), nullptr);
            break;
        case Kind::Toast:
            EXPECT_NE(root->GetComponent<ToastPanelController>(), nullptr);
            break;
        case Kind::Cage:
            EXPECT_NE(root->GetComponent<CagePanelController>(), nullptr);
            break;
        case Kind::Scene:
            break;
    }
    if (c.kind != Kind::Toast && c.kind != Kind::Scene) {
        EXPECT_NE(root->GetComponent<Image>(), nullptr) << "backdrop";
        ASSERT_FALSE(root->Children().empty());
        // The pop and dismiss motions take the last child as the content box, so any child placed
        // after Content would be animated in its place.
        EXPECT_EQ(root->Children().back()->name, "Content");
        EXPECT_NE(root->Children().back()->GetComponent<LayoutRect>(), nullptr);
    }
    // Every image the template gave a picture still has it.
    for (const auto& [where, path] : pictures) {
        SceneObject* object = where.empty() ? root : root->FindChild(where);
        ASSERT_NE(object, nullptr) << where;
        const Image* image = object->GetComponent<Image>();
        ASSERT_NE(image->picture, nullptr) << where;
        // Compares the path as well, so a presentation that swapped in a different picture fails
        // although a picture is present.
        EXPECT_EQ(image->picture->Path(), path) << where;
    }
}

TEST_P(EveryTemplate, KeepsItsCaptionsAndShowsItsText) {
    const TemplateCase& c = GetParam();
    c.show();
    Frame();
    SceneObject* root = Root(c);
    ASSERT_NE(root, nullptr);
    std::vector<std::string> texts;
    for (Label* label : AllBelow<Label>(*root)) texts.push_back(label->text);
    if (c.message) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), *c.message), texts.end()) << *c.message;
    }
    // Goes by object name, so it also covers captions that belong to no button.
    for (Label* label : AllBelow<Label>(*root)) {
        if (label->Owner().name == "Caption") {
            EXPECT_NE(label->text, "") << label->Owner().Path();
        }
    }
    for (Button* button : AllBelow<Button>(*root)) {
        if (button->tapActions.empty() || c.kind == Kind::Scene) continue;  // cage cells, icons
        Label* caption = Label::FindFirst(button->Owner());
        if (caption) {
            EXPECT_NE(caption->text, "") << button->Owner().Path();
        }
        // Here a missing label fails too. For the cage and the toast a bound button may lack a
        // label, but one that exists must not be empty.
        if (c.kind == Kind::Hub || c.kind == Kind::Alert) {
            EXPECT_NE(caption, nullptr) << button->Owner().Path();
        }
    }
    if (SceneObject* message = root->FindChild("Content/Message")) {
        // A message the game does not give is the template's own text.
        EXPECT_NE(message->GetComponent<Label>()->text, "") << message->Path();
    }
}

TEST_P(EveryTemplate, EachBoundButtonRunsItsAction) {
    const TemplateCase& c = GetParam();
    if (c.kind == Kind::Toast) {
        c.show();
        // Nothing is tapped: the toast has to close by itself within these frames and report
        // exactly once.
        Frames(100);  // 1.5 s and a frame
        EXPECT_EQ(reports.toastCalls, 1);
        EXPECT_EQ(Root(c), nullptr);
        return;
    }
    if (c.kind == Kind::Scene) {
        // The screen stays: each control it shows runs its action.
        c.show();
        Frame();
        int tapped = 0;
        for (Button* b : AllBelow<Button>(*Root(c))) {
            // Tested at each button's own turn and not once up front, since an earlier tap may
            // have changed which controls are usable.
            if (b->tapActions.empty() || !b->IsEffective()) continue;
            SCOPED_TRACE(b->Owner().Path());
            ClosePanels();
            // Created after the leftover panels are closed, so that only messages from this tap
            // count.
            LogCapture log;
            TapOnScreen(b->Owner());
            // Shows that the tap reached this button and not something lying over it.
            EXPECT_EQ(services.GetInput().LastTap().button.Get(), b);
            EXPECT_FALSE(log.HasError());
            ++tapped;
        }
        // Without this the test would pass even if the filter above had skipped every button.
        EXPECT_GT(tapped, 0);
        // The test never closes the console itself, so one of the console's own buttons must have
        // done it.
        if (auto* console = Root(c)->GetComponent<DebugConsole>()) {
            EXPECT_FALSE(console->IsOpen());
        }
        return;
    }
    c.show();
    Frame();
    const std::vector<Button*> all = AllBelow<Button>(*Root(c));
    const auto buttons = static_cast<size_t>(
        std::count_if(all.begin(), all.end(), [](Button* b) { return !b->tapActions.empty(); }));
    // Keeps the loop below from passing without a single tap.
    ASSERT_GT(buttons, 0u);
    // Each tap closes the panel, so each button needs its own showing. With two buttons, pass 0
    // uses the panel already on screen and pass 1 shows a new one.
    for (size_t i = 0; i < buttons; ++i) {
        SCOPED_TRACE(i);
        if (i > 0) {
            c.show();
            Frame();
        }
        Frames(16);  // popped in fully
        // Gathered again on each pass, because the pointers in the first list belong to a panel
        // that is gone after the first tap.
        std::vector<Button*> bound;
        for (Button* b : AllBelow<Button>(*Root(c))) {
            if (!b->tapActions.empty()) bound.push_back(b);
        }
        ASSERT_EQ(bound.size(), buttons);
        LogCapture log;
        TapOnScreen(bound[i]->Owner());
        EXPECT_FALSE(log.ContainsPart("no tap action"));
        EXPECT_EQ(services.GetInput().LastTap().button.Get(), bound[i]);
        // Together with the frame of the tap itself, these outlast the 0.25 s dismiss motion, so
        // the panel must be out of the scene by now.
        Frames(16);
        EXPECT_EQ(Root(c), nullptr);
    }
    if (c.kind == Kind::Hub) {
        // The cast to std::string makes this compare text and not pointers. HubPanel's count of 1
        // also fixes its number of bound buttons at one, as each of them is tapped once.
        EXPECT_EQ(reports.hubCalls, c.name == std::string("HubPanel") ? 1 : 0);
    }
    if (c.kind == Kind::Alert) {
        // Requires exactly two bound buttons in an alert, with the confirming one found first.
        EXPECT_EQ(reports.answers, (std::vector<bool>{true, false}));
    }
}

INSTANTIATE_TEST_SUITE_P(UI, EveryTemplate, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TemplateCase>& i) {
                             // GoogleTest accepts only letters, digits and underscores in this
                             // suffix and requires it to be unique, so case names have to keep to
                             // that.
                             return std::string(i.param.name);
                         });

TEST_F(PanelTemplatesTest, EveryTemplateInThePackageHasACase) {
    std::set<std::string> files;
    // Looks at the folder itself and not at its subfolders, and skips files with other extensions,
    // such as pictures.
    for (const auto& entry : fs::directory_iterator(builtPackage / "assets" / "UI")) {
        if (entry.path().extension() == ".json") files.insert(entry.path().stem().string());
    }
    std::set<std::string> cases;
    for (const TemplateCase& c : kCases) cases.insert(c.name);
    // Comparing the sets works both ways: a template without a case fails, and so does a case
    // without a template.
    EXPECT_EQ(files, cases);
}

TEST_F(PanelTemplatesTest, EveryItemOfTheGameDataHasACagePicture) {
    const auto items = Query<ItemModel>(DatabaseManager::Instance().ExcelConnection()).All();
    // An empty table would let the loop below pass without checking a picture.
    ASSERT_FALSE(items.empty());
    for (const ItemModel& item : items) {
        // The icon field holds no folder, so an icon "bee" is loaded as "UI/bee".
        const auto picture = Pictures::Load("UI/" + item.icon);
        ASSERT_NE(picture, nullptr) << item.icon;
        EXPECT_GT(picture->PixelSize().x, 0) << item.icon;
    }
}

TEST_F(PanelTemplatesTest, TheCageHasTwentyCellsAndShowsTheRows) {
    UIUtilities::PresentPanel("UI/CagePanel");
    Frame();
    SceneObject* grid = world.Find("Canvas/CagePanel/Content/Grid");
    ASSERT_NE(grid, nullptr);
    // Only two rows were put in the cage, so the number of cells does not depend on how many are
    // filled.
    ASSERT_EQ(grid->Children().size(), 20u);
    const auto* first = grid->Children()[0]->GetComponent<CageItemController>();
    ASSERT_NE(first, nullptr);
    // The cell must hold a row before its count and picture are read.
    ASSERT_TRUE(first->ownedItemModel);
    EXPECT_EQ(first->numText->text, "3");
    EXPECT_EQ(first->image->picture->Path(), "UI/mosquito");
    EXPECT_EQ(grid->Children()[1]->GetComponent<CageItemController>()->image->picture->Path(), "UI/bee");
}

}  // namespace
}  // namespace fp
