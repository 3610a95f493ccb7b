// The player's screen over the pond and the receiver of the mailbox
// "HomePanel": the coin counter, the mood hearts, adopt / feed / cage, the
// four actions, help, sound and exit; the start-up for a user (coins, the
// pet at home, away or lost), the coin balance the host's reports fill and
// feeding spends, and the arrival of insects.
//
// Start-up ("InitGoldAndPet", once the host has told the serial), by the
// rules of game/StartUpRules:
//   minutes since the last feeding t ≤ 4200: the pet is created at home;
//   4200 < t ≤ 14280: status 2, the notice board "Scene/Billboard" instead;
//   t > 14280: the pet record and the serial's cage rows are deleted.
// A frog's mood drops by the calendar days since its last mood care (a
// clock set back gives no days: never a gain). The drop is saved at once
// only when it would fall below 0 (as 0), and with status 2 for a pet
// found away; otherwise it is not stored at all: the record is read again
// at the end of the start-up, so a pet at home keeps its stored mood. A
// second "InitGoldAndPet" (another serial) first removes what the previous
// one put into the scene: the pet, the notice board, the flying insects,
// an open catch question and an open cage with its feed question; the
// feed and cage buttons show again.
// A start-up that fails (the player file locked, unwritable, full) leaves
// no pet at all: none in memory or in the scene, the adopt, feed and cage
// buttons and the hearts hidden, and an error line with the cause.
//
// Coins: "RefreshGold" adds its amount to the balance (held until the
// serial is known when it comes earlier), saturating at the 32-bit limits;
// "RefreshMosquito" only decides insects. A feeding saves the coins and
// the pet in one transaction.
//
// Fetching back (AdoptClick with a pet away) also takes away the notice
// board this panel placed: the board removes itself when tapped, but a
// fetch-back that comes another way (a control bound to AdoptClick, a
// "Retrieve" from elsewhere) would leave it standing beside the pet.
//
// RefreshMosquito() makes refresh_num draws, at most 1000 (InsectDraw): a
// weight row asking for millions of draws would stall the frame.
//
// While it exists it is the pet's presenter of its catch question
// ("UI/PredationPanel" through UIUtilities::ShowAlertWithPath).
//
// The welcome hub is presented only while none is open: a second start-up
// (or a release) of a user without a pet leaves the open one in place.
//
// Log lines: "HomePanelController Start", "InitGoldAndPet sn = |{0}|",
// "告示牌", "没有宠物", "after LoadPet", "EnableGesture" (with each
// credited "RefreshGold"), "退出游戏"; at error level "喂食失败: {0}" (a
// feeding that could not be saved: nothing is spent) and "appear_weight of
// level {0} is not a weight table: {1}" (RefreshMosquito() draws nothing).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "game/StartUpRules.hpp"
#include "host/ColleagueReceiver.hpp"

namespace fp {

class Button;
class GameManager;
class Image;
class Label;
class LayoutRect;

class HomePanelController final : public Component, public ColleagueReceiver {
public:
    static constexpr float kMutedDb = -80;          // "MainVolume" with the sound off
    static constexpr float kCoinFitMargin = 0.95f;  // a shrunk counter keeps this share of its width
    static constexpr float kQuitDelay = 0.3f;       // seconds from the confirmed exit to "appWindow"
    static constexpr const char* kMute = "Mute";    // the persistent setting: 0 sound on
    static constexpr const char* kNoCoins = "蛙币不足，明天再来喂养吧！";
    static constexpr const char* kAdoptCaption = "领养";

    Ref<Label> goldText;       // the coin counter
    Ref<Button> adoptButton;   // adopt (or fetch back); carries the adopt caption
    Ref<Button> feedButton;    // the first label on or below it shows the price
    Ref<Button> cageButton;    // opens the cage
    Ref<Image> musicImage;     // the sound on / off icon
    Ref<LayoutRect> moodView;  // one heart image per child

    void Fields(FieldBinder& f) override;
    void OnColleagueMessage(const Message& msg) override;

    // The controls.
    void AdoptClick();
    void FeedClick();
    void CageClick();
    void ExitClick();
    void HelpClick();
    void MusicClick();
    void SwimClick();
    void JumpClick();
    // "Craw" spelled so on purpose: the home panel template binds CrawClick (see CONTRIBUTING.md)
    void CrawClick();
    void WinClick();
    // Releases the pet (no click sound); the cage and coins stay.
    void FreeClick();
    // As if the host had told the serial "456".
    void DeviceInfo();
    // Insects for the pet's level, without coins and without the chance.
    void RefreshMosquito();

    void InitGoldAndPet();
    void GainGold(int value);
    void UpdateMusic();
    void updateMoodView();
    void SendQuit();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void RefreshGold(int amount);
    void RefreshInsect(const std::string& ids);
    void UpdateFeedLabel(int level);
    // The coin counter shows the balance, on one line within its rectangle.
    void ShowCoins(int coins);
    void LoadPet();
    void ClearPreviousLoad();
    void LoadUser(GameManager& gm);
    void ShowButtons(bool feedAndCage);
    // Presents the welcome hub "UI/WelcomePanel" unless it is open already.
    void ShowWelcome();
    static void SetShown(Button* button, bool shown);

    bool registered_ = false;
    bool presenterInstalled_ = false;    // the pet's question presenter is ours
    bool loaded_ = false;                // an InitGoldAndPet has run
    StartUpRules::HeldCoins heldCoins_;  // "RefreshGold" amounts that came before the user
    std::optional<float> coinFontSize_;  // the counter's own font size (interface units)
    Ref<SceneObject> pet_;               // the pet root this panel had created
    Ref<SceneObject> billboard_;         // the notice board this panel placed
    Ref<SceneObject> welcome_;           // the welcome hub this panel presented
};

}  // namespace fp
