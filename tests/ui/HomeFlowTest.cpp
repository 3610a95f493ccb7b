// The game as a host starts it, headless: a new user adopts a pet, is given
// coins, feeds the pet to level 5 and sees insects arrive from a later coin
// report, all through host commands and taps on buttons found by object
// path. The player file then holds the three player tables as declared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/Random.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/Paths.hpp"
#include "engine/render/Screen.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/UiScaler.hpp"
#include "host/AppProxyManager.hpp"
#include "host/StandInHost.hpp"
#include "tests/ui/GameScene.hpp"
#include "ui/HomePanelController.hpp"

namespace fp {
namespace {

// What `sqlite3 data.sqlite .schema` prints for the player file (the shell
// shows a stored "CREATE TABLE" of the game's tables as "CREATE TABLE IF
// NOT EXISTS").
const char* const kPlayerSchema =
    "CREATE TABLE IF NOT EXISTS \"OwnedGoldModel\"(\n"
    "\"id\" integer primary key autoincrement not null ,\n"
    "\"sn\" varchar ,\n"
    "\"num\" integer );\n"
    "CREATE TABLE sqlite_sequence(name,seq);\n"
    "CREATE TABLE IF NOT EXISTS \"OwnedItemModel\"(\n"
    "\"id\" integer primary key autoincrement not null ,\n"
    "\"sn\" varchar ,\n"
    "\"itemId\" integer ,\n"
    "\"num\" integer );\n"
    "CREATE TABLE IF NOT EXISTS \"OwnedPetModel\"(\n"
    "\"id\" integer primary key autoincrement not null ,\n"
    "\"sn\" varchar ,\n"
    "\"level\" integer ,\n"
    "\"exp\" integer ,\n"
    "\"mood\" integer ,\n"
    "\"totalExp\" integer ,\n"
    "\"status\" integer ,\n"
    "\"feedDatetime\" datetime ,\n"
    "\"moodDatetime\" datetime );\n";

std::string RunCommand(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[512];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

class HomeFlowTest : public test::GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        WriteStandIns();
        Screen::SetSize(540, 960);
        host = std::make_unique<StandInHost>(world);
        host->serial = "frog-fan-7";
        host->gold = 0;
        host->lastGold = 0;
        AppProxyManager::SetHostLink(host.get());

        // The home scene: bus, rules, bridge, sound, the canvas with the
        // home screen, the debug console.
        world.CreateObject("Mediator").AddComponent<Mediator>();
        gm = &world.CreateObject("GameManager").AddComponent<GameManager>();
        world.CreateObject("AppProxyManager").AddComponent<AppProxyManager>();
        SceneObject& player = world.CreateObject("MusicManager");
        player.AddComponent<MusicManager>().source = player.AddComponent<SoundEmitter>();
        SceneObject& canvas = world.CreateObject("Canvas");
        canvas.tag = Tag::Canvas;
        canvas.AddComponent<UiRoot>();
        UiScaler& scaler = canvas.AddComponent<UiScaler>();
        scaler.referenceResolution = {1080, 1920};
        scaler.match = 1;
        ASSERT_NE(Templates::Instantiate(world, "UI/HomePanel", &canvas), nullptr);
        ASSERT_NE(Templates::Instantiate(world, "UI/DebugConsole"), nullptr);
    }
    void TearDown() override {
        AppProxyManager::SetHostLink(nullptr);
        host.reset();
        GameScene::TearDown();
    }
    // Runs frames until the object at `path` can take a tap (at most 10 s),
    // then taps it on the screen.
    void TapWhenShown(const std::string& path) {
        for (int i = 0; i < 600; ++i) {
            SceneObject* o = world.Find(path);
            if (o && o->ActiveInHierarchy() && o->GetComponent<Button>()->interactable) {
                const auto at = Input::ScreenPointOf(*o);
                ASSERT_TRUE(at) << path;
                services.GetInput().Tap(*at);
                Frame();
                ASSERT_EQ(services.GetInput().LastTap().button.Get(), o->GetComponent<Button>()) << path;
                return;
            }
            Frame();
        }
        FAIL() << path << " never showed";
    }
    int Level() { return gm->ownedPetModel ? gm->ownedPetModel->level : 0; }

    std::unique_ptr<StandInHost> host;
};

TEST_F(HomeFlowTest, ANewUserAdoptsFeedsToLevelFiveAndInsectsArrive) {
    Frames(2);  // first frames: the questions go out, the host answers
    EXPECT_EQ(host->ReceivedCommands(),
              (std::vector<std::string>{"GetDeviceInfo", "GetGold", "GetLastGold"}));
    ASSERT_EQ(gm->sn, "frog-fan-7");
    EXPECT_FALSE(gm->ownedPetModel);

    TapWhenShown("Canvas/WelcomePanel/Content/Confirm");
    Frames(20);
    EXPECT_EQ(world.Find("Canvas/WelcomePanel"), nullptr);
    TapWhenShown("Canvas/HomePanel/AdoptButton");
    ASSERT_EQ(Level(), 1);

    host->Post(R"({"cmd":"GetGold","value":250})");
    Frame();
    EXPECT_EQ(world.Find("Canvas/HomePanel/Coins/GoldText")->GetComponent<Label>()->text, "250");

    int feedings = 0;
    while (Level() < 5 && feedings < 40) {
        TapWhenShown("Canvas/HomePanel/FeedButton");
        ++feedings;
    }
    ASSERT_EQ(Level(), 5);
    EXPECT_EQ(feedings, 22);  // 22 feedings of 10 coins from adoption to level 5
    EXPECT_EQ(DatabaseManager::Instance().QueryModel<OwnedGoldModel>()->num, 30);
    // The pet tells the home panel of its level change ("LevelUp").
    Frames(300);
    EXPECT_EQ(world.Find("Canvas/HomePanel/FeedButton/PriceTag/Price")->GetComponent<Label>()->text, "15");
    Frames(300);
    EXPECT_TRUE(world.Find("Canvas/HomePanel/MoodView")->ActiveSelf());

    // A later report of coins for insects: level 5 lets them come on 51 of
    // 100 draws; the seed is one under which the first draw passes.
    uint64_t seed = 1;
    for (; seed < 100; ++seed) {
        Random::Seed(seed);
        if (Random::Range(0, 100) <= 50) break;
    }
    const std::vector<SceneObject*> before = world.Roots();
    Random::Seed(seed);
    host->Post(R"({"cmd":"GetLastGold","value":30})");
    Frame();
    int arrived = 0;
    for (SceneObject* root : world.Roots()) {
        if (std::find(before.begin(), before.end(), root) == before.end()) ++arrived;
    }
    EXPECT_EQ(arrived, 3);  // 30 coins, one insect per 10 at level 5
    EXPECT_EQ(gm->controllers.Count(), 3u);
    EXPECT_EQ(DatabaseManager::Instance().QueryModel<OwnedGoldModel>()->num, 30);  // not credited

    DatabaseManager::Close();  // closed, as when the game ends
    const auto file = Paths::StorageFolder() / "data.sqlite";
    EXPECT_EQ(RunCommand("sqlite3 '" + file.string() + "' .schema"), kPlayerSchema);
}

}  // namespace
}  // namespace fp
