// The home screen in a headless game scene: GameScene plus the host bridge
// answered by a stand-in host that only records (tests hand it the host's
// answers), the home panel from its template "UI/HomePanel" under the
// canvas, and the debug console. The pet, the notice board and the insects
// come from the package's templates, or stand-ins where it has none.
#pragma once

#include <memory>
#include <string>

#include "data/DateTimeUtilities.hpp"
#include "host/AppProxyManager.hpp"
#include "host/StandInHost.hpp"
#include "tests/ui/GameScene.hpp"
#include "ui/DebugConsole.hpp"
#include "ui/HomePanelController.hpp"

namespace fp::test {

class HomeScene : public GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        WriteStandIns();
        host = std::make_unique<StandInHost>(world);
        host->answering = false;
        AppProxyManager::SetHostLink(host.get());
    }
    void TearDown() override {
        AppProxyManager::SetHostLink(nullptr);
        host.reset();
        GameScene::TearDown();
    }

    // The scene's objects, the home panel and the console; the first frame
    // runs (the panel asks for the coins). The serial stays unset.
    HomePanelController& OpenHome() {
        gm = &StartGame();
        gm->sn.reset();
        world.CreateObject("AppProxyManager").AddComponent<AppProxyManager>();
        Templates::Instantiate(world, "UI/DebugConsole");
        SceneObject* panel = Templates::Instantiate(world, "UI/HomePanel", world.Find("Canvas"));
        EXPECT_NE(panel, nullptr);
        Frame();
        return *panel->GetComponent<HomePanelController>();
    }
    // The host's answers, delivered as the host delivers them.
    void HostSays(const std::string& json) { AppProxyManager::Instance()->AppMsg(json); }
    void Login(const std::string& sn) { HostSays(R"({"cmd":"GetDeviceInfo","sn":")" + sn + R"("})"); }
    void Coins(long long value) { HostSays(R"({"cmd":"GetGold","value":)" + std::to_string(value) + "}"); }

    // A saved pet of a serial, last fed `minutesAgo` and cared for `moodMinutesAgo`.
    OwnedPetModel SavePet(const std::string& sn, int level, int mood, double minutesAgo, int status = 1,
                          double moodMinutesAgo = 0) {
        OwnedPetModel pet;
        pet.sn = sn;
        pet.level = level;
        pet.mood = mood;
        pet.status = status;
        pet.feedDatetime = DateTimeUtilities::Now().AddMinutes(-minutesAgo).WithoutFraction();
        pet.moodDatetime = DateTimeUtilities::Now().AddMinutes(-moodMinutesAgo).WithoutFraction();
        DatabaseManager::Instance().InsertModel(pet, true);
        return pet;
    }
    void SaveGold(const std::string& sn, int num) {
        OwnedGoldModel gold;
        gold.sn = sn;
        gold.num = num;
        DatabaseManager::Instance().InsertModel(gold, true);
    }
    void SaveCage(const std::string& sn, int itemId, int num) {
        OwnedItemModel row;
        row.sn = sn;
        row.itemId = itemId;
        row.num = num;
        DatabaseManager::Instance().InsertModel(row, true);
    }

    SceneObject* Find(const std::string& path) { return world.Find(path); }
    SceneObject* HomeObject(const std::string& path) { return Find("Canvas/HomePanel/" + path); }
    bool Shown(const std::string& path) {
        SceneObject* o = HomeObject(path);
        return o && o->ActiveSelf();
    }
    std::string Text(const std::string& path) { return Find(path)->GetComponent<Label>()->text; }
    std::string GoldShown() { return Text("Canvas/HomePanel/Coins/GoldText"); }
    std::string PriceShown() { return Text("Canvas/HomePanel/FeedButton/PriceTag/Price"); }
    bool TapButton(const std::string& path) { return Tap(Find(path)); }
    // Roots of the scene of that name that are not being removed.
    int Count(const std::string& name) {
        int n = 0;
        for (SceneObject* o : world.Roots()) n += (o->name == name && !o->IsDestroying()) ? 1 : 0;
        return n;
    }
    std::vector<std::string> HostCommands() { return host->ReceivedCommands(); }

    std::unique_ptr<StandInHost> host;
};

}  // namespace fp::test
