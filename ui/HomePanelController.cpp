/*
 * Turns mailbox messages and button taps into changes of the coin record, the pet record and the
 * scene. InitGoldAndPet begins a user's session: it clears what an earlier load left, and LoadUser
 * settles the stored records, picks the buttons to show and books the coins held until then. The
 * pet in memory is GameManager's ownedPetModel, which RefreshData brings in line after records
 * change, while coins are read from the database whenever they are needed. References to the pet,
 * the billboard and the welcome panel are kept so that later calls can remove them or avoid a
 * second one.
 */
#include "ui/HomePanelController.hpp"

#include <uuid/uuid.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <exception>
#include <utility>

#include "data/DatabaseManager.hpp"
#include "data/DateTimeUtilities.hpp"
#include "data/ItemModel.hpp"
#include "data/LevelModel.hpp"
#include "data/OwnedGoldModel.hpp"
#include "data/OwnedPetModel.hpp"
#include "data/Query.hpp"
#include "data/RefreshModel.hpp"
#include "engine/assets/FieldBinder.hpp"
#include "engine/assets/Templates.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Prefs.hpp"
#include "engine/render/Picture.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/LayoutRect.hpp"
#include "game/GameManager.hpp"
#include "game/InsectDraw.hpp"
#include "game/InsectIdList.hpp"
#include "game/LevelRows.hpp"
#include "game/StartUpRules.hpp"
#include "game/WeightTable.hpp"
#include "host/AppProxyManager.hpp"
#include "host/Mediator.hpp"
#include "host/MessageCatalogue.hpp"
#include "pet/AlertPresenter.hpp"
#include "pet/MosquitoController.hpp"
#include "ui/AlertPanelController.hpp"
#include "ui/CagePanelController.hpp"
#include "ui/DebugConsole.hpp"
#include "ui/MusicManager.hpp"
#include "ui/UIUtilities.hpp"

namespace fp {

namespace {

// Accepts a text only when the whole of it is one number in range: "-5" gives -5, while "12a", "
// 12", "+5", an empty text and a number too large for int give nullopt.
std::optional<int> ParseInt32(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    int value = 0;
    const char* end = text->data() + text->size();
    const auto [at, error] = std::from_chars(text->data(), end, value);
    if (error != std::errc{} || at != end) return std::nullopt;
    return value;
}

void PlayClick() {
    if (MusicManager* music = MusicManager::Instance()) music->PlayMusic("itemclick");
}

void SendToHost(const char* cmd) {
    if (AppProxyManager* bridge = AppProxyManager::Instance()) bridge->SendMsgToApp({{"cmd", cmd}});
}

// A fresh random UUID, 36 lower-case characters with hyphens.
std::string NewUuid() {
    uuid_t bytes;
    uuid_generate_random(bytes);
    // 36 characters and the terminating zero that uuid_unparse_lower writes.
    char text[37];
    uuid_unparse_lower(bytes, text);
    return text;
}

// Takes an object out of a mailbox at once (its removal waits for the end
// of the frame) and removes it.
void RemoveNow(SceneObject& root, const char* mailbox) {
    if (root.IsDestroying()) return;
    std::vector<Component*> components;
    root.GetComponentsInChildren(components);
    if (Mediator* bus = Mediator::Instance()) {
        for (Component* c : components) {
            // Components need not be receivers, so each is asked at run time and the others are
            // passed over.
            if (auto* receiver = dynamic_cast<ColleagueReceiver*>(c))
                bus->UnregisterMaibox(mailbox, receiver);
        }
    }
    root.Destroy();
}

// Climbs to the topmost object, because a component may sit below the root of its template and the
// whole template has to be removed.
SceneObject& RootOf(SceneObject& object) {
    SceneObject* o = &object;
    while (o->Parent()) o = o->Parent();
    return *o;
}

}  // namespace

void HomePanelController::Fields(FieldBinder& f) {
    f("goldText", goldText);
    f("adoptButton", adoptButton);
    f("feedButton", feedButton);
    f("cageButton", cageButton);
    f("musicImage", musicImage);
    f("moodView", moodView);
}

void HomePanelController::OnCreate() {
    // The pet asks its catch question through this screen's alert panels.
    AlertPresenter::Install(
        [](std::string_view path, std::string message, AlertPresenter::Completion completion) {
            UIUtilities::ShowAlertWithPath(path, std::move(message), std::move(completion));
        });
    presenterInstalled_ = true;
}

// The mailbox registration comes before the two requests to the host, so that an answer finds this
// panel listening even if it arrives at once.
void HomePanelController::OnStart() {
    Log::Info("HomePanelController Start");
    if (Mediator* bus = Mediator::Instance()) {
        bus->RegisterMaibox(MessageMailbox::HomePanel, this);
        registered_ = true;
    }
    UpdateMusic();
    SendToHost("GetGold");
    SendToHost("GetLastGold");
}

void HomePanelController::OnDestroy() {
    // Each flag records a step that really took place, so the presenter and the mailbox entry are
    // taken back only if this panel set them up.
    if (presenterInstalled_) AlertPresenter::Install(nullptr);
    presenterInstalled_ = false;
    if (!registered_) return;
    if (Mediator* bus = Mediator::Instance()) bus->UnregisterMaibox(MessageMailbox::HomePanel, this);
    registered_ = false;
}

// Names not listed here are ignored, and so is a numeric message whose argument ParseInt32
// refuses. LevelUp only rewrites the feeding price; the hearts wait for UpdateUI.
void HomePanelController::OnColleagueMessage(const Message& msg) {
    if (!msg.name) return;
    const std::string& name = *msg.name;
    if (name == MessageName::InitGoldAndPet) {
        InitGoldAndPet();
    } else if (name == MessageName::RefreshGold) {
        if (const auto amount = ParseInt32(msg.arg0)) RefreshGold(*amount);
    } else if (name == MessageName::LevelUp) {
        if (GameManager* gm = GameManager::Instance(); gm && gm->ownedPetModel)
            UpdateFeedLabel(gm->ownedPetModel->level);
    } else if (name == MessageName::UpdateUI) {
        updateMoodView();
    } else if (name == MessageName::HiddenUI) {
        ShowButtons(false);
    } else if (name == MessageName::ShowUI) {
        ShowButtons(true);
    } else if (name == MessageName::Retrieve) {
        AdoptClick();
    } else if (name == MessageName::RefreshMosquito) {
        if (const auto amount = ParseInt32(msg.arg0)) {
            if (GameManager* gm = GameManager::Instance()) gm->RefreshMosquito(*amount);
        }
    } else if (name == MessageName::RefreshInsect) {
        if (msg.arg0) RefreshInsect(*msg.arg0);
    }
}

void HomePanelController::RefreshGold(int amount) {
    GameManager* gm = GameManager::Instance();
    // An amount that comes before both the serial and the first load is held, and the call ends
    // here. LoadUser later sends it through this method again, so the console gesture too is
    // enabled only once coins have been booked.
    if (heldCoins_.HoldUnlessUserKnown(gm && gm->sn && loaded_, amount)) return;
    GainGold(amount);
    Log::Info("EnableGesture");
    if (DebugConsole* console = GetWorld().FindComponent<DebugConsole>()) console->EnableGesture();
}

void HomePanelController::InitGoldAndPet() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    if (loaded_) ClearPreviousLoad();
    // Set before LoadUser, not after: LoadUser ends by releasing the held coins through
    // RefreshGold, which would put them on hold again while this is false. It stays true after a
    // failure, so the next start-up clears first.
    loaded_ = true;
    try {
        LoadUser(*gm);
    } catch (const std::exception& failure) {
        // Nothing of the previous user, nor half of this one's, stays: no
        // pet in memory or in the scene, no adopt, feed or cage button
        // until a later start-up succeeds.
        ClearPreviousLoad();
        gm->ownedPetModel.reset();
        SetShown(adoptButton.Get(), false);
        if (LayoutRect* hearts = moodView.Get()) hearts->Owner().SetActive(false);
        // Has to follow ClearPreviousLoad, which shows the feed and cage buttons again.
        ShowButtons(false);
        Log::Error(
            "the start-up for the serial |{0}| failed; no pet is shown until a later one succeeds: {1}",
            gm->sn.value_or(""), failure.what());
        throw;
    }
}

// The order matters: the coin record is made sure of first, then the pet's mood and whereabouts
// are settled in the database, then RefreshData runs and the buttons are chosen from its result.
// The coins held back come last, when there is a record to add them to.
void HomePanelController::LoadUser(GameManager& game) {
    GameManager* const gm = &game;
    const std::string sn = gm->sn.value_or("");
    Log::Info("InitGoldAndPet sn = |{0}|", sn);
    DatabaseManager& db = DatabaseManager::Instance();

    OwnedGoldModel gold = db.QueryModel<OwnedGoldModel>().value_or(OwnedGoldModel{});
    // No id means that no record was found; the user then starts with 0 coins under the current
    // serial.
    if (!gold.id) {
        gold.sn = sn;
        gold.num = 0;
    }
    db.InsertModel(gold, true);

    std::optional<OwnedPetModel> pet = db.QueryModel<OwnedPetModel>();
    if (pet) {
        const DateTime now = DateTimeUtilities::Now();
        const StartUpRules::LoweredMood lowered =
            StartUpRules::MoodAtStartUp(pet->level, pet->mood, pet->moodDatetime, now);
        pet->mood = lowered.mood;
        if (lowered.saveNow) db.InsertModel(*pet, true);
        // Decided by the minutes since the last feeding. A pet at home enters the scene, a lost
        // one is deleted along with the local copy, and one that is away is saved with status 2
        // and leaves a billboard in its place.
        switch (StartUpRules::WhereaboutsAfter(now.MinutesSince(pet->feedDatetime))) {
            case StartUpRules::Whereabouts::Home:
                LoadPet();
                break;
            case StartUpRules::Whereabouts::Lost:
                StartUpRules::DeleteLostPet(db, pet->id.value_or(0), sn);
                pet.reset();
                break;
            case StartUpRules::Whereabouts::Away:
                pet->status = 2;
                db.InsertModel(*pet, true);
                Log::Info("告示牌");
                billboard_ = Templates::Instantiate(GetWorld(), "Scene/Billboard");
                break;
        }
    }
    if (!pet) Log::Info("没有宠物");

    gm->RefreshData();
    const std::optional<OwnedPetModel> current = gm->ownedPetModel;
    if (adoptButton) {
        // Three outcomes. A pet at home gets its feeding price and hearts, a pet that is away
        // (status 2) hides adopt, feed, cage and hearts, and no pet brings the welcome panel and
        // the adopt button. The first case leaves feed and cage as they are, which after an
        // earlier load means shown.
        if (current && current->status != 2) {
            SetShown(adoptButton.Get(), false);
            UpdateFeedLabel(current->level);
            updateMoodView();
        } else if (current) {
            SetShown(adoptButton.Get(), false);
            if (LayoutRect* hearts = moodView.Get()) hearts->Owner().SetActive(false);
            ShowButtons(false);
        } else {
            ShowWelcome();
            SetShown(adoptButton.Get(), true);
            if (LayoutRect* hearts = moodView.Get()) hearts->Owner().SetActive(false);
            ShowButtons(false);
        }
    }
    if (goldText) {
        const auto stored = db.QueryModel<OwnedGoldModel>();
        ShowCoins(stored ? stored->num : 0);
    }

    // Coins the host reported before it told the serial, in their order.
    for (int amount : heldCoins_.Release()) RefreshGold(amount);
}

// Brings the scene back to a state a new load can start from; the user's records are not touched.
// It also serves as the clean-up of a failed load, so every reference may be empty here.
void HomePanelController::ClearPreviousLoad() {
    if (SceneObject* pet = pet_.Get()) RemoveNow(*pet, MessageMailbox::Pet);
    pet_.Reset();
    if (SceneObject* board = billboard_.Get(); board && !board->IsDestroying()) board->Destroy();
    billboard_.Reset();
    GameManager* gm = GameManager::Instance();
    if (gm) {
        gm->controllers.Each([](const std::string&, Component& insect) {
            RemoveNow(RootOf(insect.Owner()), MessageMailbox::Mosquito);
        });
        // The list is emptied after the walk, not during it, and at once: the insects themselves
        // go only at the end of the frame, and must not be counted or found under the next user.
        gm->controllers.Clear();
        gm->inPredation = false;
    }
    // Feeding and the cage as the scene shows them: the start-up hides them
    // again only when this user has no pet at home. The previous user's
    // screen may have hidden them (no pet, a pet away, or an animation that
    // will never say "ShowUI").
    ShowButtons(true);
    // A catch, or an insect of the previous user's cage, must not feed this
    // user's pet: the catch question, the cage and its feed question close
    // unanswered.
    for (AlertPanelController* alert : GetWorld().FindComponents<AlertPanelController>()) {
        const std::string& panel = alert->Owner().name;
        if (panel != "PredationPanel" && panel != "FeedPanel") continue;
        // Cleared even for an alert that is already being removed, so that it has nobody left to
        // report an answer to.
        alert->alertCompletionDelegate = nullptr;
        if (!alert->Owner().IsDestroying()) alert->Owner().Destroy();
    }
    for (CagePanelController* cage : GetWorld().FindComponents<CagePanelController>()) {
        if (!cage->Owner().IsDestroying()) cage->Owner().Destroy();
    }
}

void HomePanelController::LoadPet() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    // The pet is the root the game manager adds: remembered so that a later
    // user's start-up can take it away.
    const std::vector<SceneObject*> before = GetWorld().Roots();
    gm->LoadPet();
    // Compares the roots with the list copied before the call. Without a new root pet_ keeps its
    // value, and with several the last one is remembered.
    for (SceneObject* root : GetWorld().Roots()) {
        if (std::find(before.begin(), before.end(), root) == before.end()) pet_ = root;
    }
}

// Starts from the stored balance, not from the number on screen. The first amount for a user
// without a record becomes the balance itself; later ones go through StartUpRules::AddCoins. The
// counter changes after the record is written.
void HomePanelController::GainGold(int value) {
    DatabaseManager& db = DatabaseManager::Instance();
    OwnedGoldModel gold = db.QueryModel<OwnedGoldModel>().value_or(OwnedGoldModel{});
    if (gold.id) {
        gold.num = StartUpRules::AddCoins(gold.num, value);
    } else {
        GameManager* gm = GameManager::Instance();
        gold.sn = gm ? gm->sn.value_or("") : "";
        gold.num = value;
    }
    db.InsertModel(gold, true);
    ShowCoins(gold.num);
}

void HomePanelController::ShowCoins(int coins) {
    Label* counter = goldText.Get();
    if (!counter) return;
    // The size set in the scene is remembered on the first call. Every later fit starts from it;
    // starting from the current size would shrink the text further each time and never let it grow
    // back.
    if (!coinFontSize_) coinFontSize_ = counter->fontSize;
    counter->text = std::to_string(coins);
    // A balance too wide for the counter (up to ten digits and a sign) is
    // shown smaller on its one line, never wrapped onto a second.
    counter->fontSize = *coinFontSize_;
    const LayoutRect* rect = counter->Owner().GetComponent<LayoutRect>();
    if (!rect) return;
    const float room = rect->Size().x;
    const float width = counter->PreferredWidth();
    // Example: at size 40 a text 160 wide in a room of 120 gets 40 * 120 / 160 = 30, times
    // kCoinFitMargin. A room of 0 is left out, since it would give size 0.
    if (room > 0 && width > room) counter->fontSize = *coinFontSize_ * room / width * kCoinFitMargin;
}

// Shows the feed_gold of the level's row, the same value FeedClick charges. A level without a row
// keeps the price shown before.
void HomePanelController::UpdateFeedLabel(int level) {
    Button* button = feedButton.Get();
    Label* label = button ? Label::FindFirst(button->Owner()) : nullptr;
    const std::optional<LevelModel> row = LevelRows::Find(level);
    if (label && row) label->text = std::to_string(row->feed_gold);
}

void HomePanelController::updateMoodView() {
    LayoutRect* hearts = moodView.Get();
    if (!hearts) return;
    GameManager* gm = GameManager::Instance();
    const OwnedPetModel* pet = gm && gm->ownedPetModel ? &*gm->ownedPetModel : nullptr;
    // Hearts appear from level 5 on and not while the pet is away (status 2).
    hearts->Owner().SetActive(pet && pet->level >= 5 && pet->status != 2);
    if (!pet) return;
    const auto& children = hearts->Owner().Children();
    for (size_t i = 0; i < children.size(); ++i) {
        if (Image* heart = children[i]->GetComponent<Image>()) {
            // A child's position is compared with the mood: at mood 3 the children 0, 1 and 2 are
            // checked and the rest unchecked. A child without an Image still takes up a position.
            heart->picture =
                Pictures::Load(static_cast<int>(i) < pet->mood ? "UI/heart-checked" : "UI/heart-unchecked");
        }
    }
}

void HomePanelController::FeedClick() {
    PlayClick();
    DatabaseManager& db = DatabaseManager::Instance();
    std::optional<OwnedGoldModel> gold = db.QueryModel<OwnedGoldModel>();
    const int coins = gold ? gold->num : 0;
    GameManager* gm = GameManager::Instance();
    if (!gm || !gm->ownedPetModel) return;
    const std::optional<LevelModel> row = LevelRows::Find(gm->ownedPetModel->level);
    if (!row) return;
    // Having exactly the price is enough: 10 coins at a price of 10 leave 0. With fewer, a notice
    // is shown and neither record changes.
    if (coins < row->feed_gold) {
        UIUtilities::ShowHubWithPath("UI/GoldPanel", std::string(kNoCoins), std::nullopt, nullptr);
        return;
    }
    // No record counts as 0 coins, so this point is reached without one only when the price is not
    // above 0; the record to be saved then needs its serial.
    if (!gold) {
        gold.emplace();
        gold->sn = gm->sn.value_or("");
    }
    // Coins and pet are saved together: a stop between the two saves would
    // spend the coins without feeding the pet.
    const std::optional<OwnedPetModel> before = gm->ownedPetModel;
    try {
        db.RunInTransaction([&] {
            OwnedGoldModel spent = *gold;
            spent.num = static_cast<int>(static_cast<int64_t>(coins) - row->feed_gold);
            db.InsertModel(spent, true);
            ShowCoins(spent.num);
            gm->AddExpAndMood(row->feed_exp, 0);
        });
    } catch (const std::exception& failure) {
        // The transaction covers the records alone. The pet in memory and the counter may already
        // show the feeding, so both are put back by hand from the values taken before it.
        gm->ownedPetModel = before;
        ShowCoins(coins);
        Log::Error("喂食失败: {0}", failure.what());
    }
}

// Serves both the adopt button and the Retrieve message. With a pet on record it never makes a
// second one: a pet that is away is brought back, and otherwise just its feeding time is renewed.
// Without one a new record is created.
void HomePanelController::AdoptClick() {
    PlayClick();
    if (adoptButton) {
        SetShown(adoptButton.Get(), false);
        ShowButtons(true);
    }
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    if (gm->ownedPetModel) {
        if (gm->ownedPetModel->status == 2) {
            // A fetch-back that did not come from the board's tap leaves no board behind.
            if (SceneObject* board = billboard_.Get(); board && !board->IsDestroying()) board->Destroy();
            billboard_.Reset();
            LoadPet();
            UpdateFeedLabel(gm->ownedPetModel->level);
            updateMoodView();
        }
        // Saved by the pet on its first frame, with status 1.
        gm->ownedPetModel->feedDatetime = DateTimeUtilities::Now();
        return;
    }
    OwnedPetModel pet;
    pet.sn = gm->sn.value_or("");
    // A new pet starts at level 1 with mood 3 and no experience; its hearts stay hidden until
    // updateMoodView sees level 5. Both times begin at the same moment.
    pet.status = 0;
    pet.level = 1;
    pet.exp = 0;
    pet.mood = 3;
    pet.totalExp = 0;
    pet.feedDatetime = DateTimeUtilities::Now();
    pet.moodDatetime = pet.feedDatetime;
    DatabaseManager::Instance().InsertModel(pet, true);
    // Needed between the insert and the calls below: updateMoodView reads the pet from
    // GameManager, which learns of the new record here.
    gm->RefreshData();
    LoadPet();
    Log::Info("after LoadPet");
    UpdateFeedLabel(1);
    updateMoodView();
}

void HomePanelController::FreeClick() {
    if (Button* adopt = adoptButton.Get()) {
        SetShown(adopt, true);
        if (Label* caption = adopt->Owner().GetComponent<Label>()) caption->text = kAdoptCaption;
    }
    if (LayoutRect* hearts = moodView.Get()) hearts->Owner().SetActive(false);
    ShowButtons(false);
    // The pet in the scene is told to go before its record is deleted, and pet_ lets go of it, so
    // a later load will not try to remove it.
    SendToMailbox(MessageMailbox::Pet, MessageName::Free);
    pet_.Reset();
    GameManager* gm = GameManager::Instance();
    if (!gm || !gm->ownedPetModel) return;
    if (gm->ownedPetModel->id)
        Delete<OwnedPetModel>(DatabaseManager::Instance().DataConnection(), *gm->ownedPetModel->id);
    // Makes GameManager follow the deletion; without it ownedPetModel would still describe the
    // freed pet.
    gm->RefreshData();
    ShowWelcome();
}

void HomePanelController::ExitClick() {
    PlayClick();
    // The answer and the delayed call may both come after this panel is gone, so they hold a Ref
    // and look it up each time instead of capturing this.
    Ref<HomePanelController> self(*this);
    UIUtilities::ShowAlertWithPath("UI/QuitPanel", std::string(), [self](bool confirmed) {
        if (!confirmed) return;
        // The same message as in FreeClick, but here the pet's record is kept. The quit request
        // follows after kQuitDelay.
        SendToMailbox(MessageMailbox::Pet, MessageName::Free);
        Log::Info("退出游戏");
        if (HomePanelController* panel = self.Get()) {
            panel->Invoke("SendQuit", kQuitDelay, [self] {
                if (HomePanelController* p = self.Get()) p->SendQuit();
            });
        }
    });
}

void HomePanelController::SendQuit() {
    SendToHost("appWindow");
}

void HomePanelController::HelpClick() {
    PlayClick();
    UIUtilities::ShowHubWithPath("UI/HelpPanel", nullptr);
}

void HomePanelController::CageClick() {
    PlayClick();
    UIUtilities::PresentPanel("UI/CagePanel", nullptr);
}

void HomePanelController::MusicClick() {
    // Switches the stored setting between 0 and 1; any value other than 0 counts as muted and goes
    // back to 0. UpdateMusic then applies it, as it also does at start.
    Prefs::SetInt(kMute, Prefs::GetInt(kMute, 0) == 0 ? 1 : 0);
    UpdateMusic();
}

void HomePanelController::UpdateMusic() {
    const bool muted = Prefs::GetInt(kMute, 0) != 0;
    if (AudioSystem* audio = AudioSystem::Of(GetWorld()))
        audio->GetMixer().SetFloat(Mixer::kMainVolume, muted ? kMutedDb : 0);
    if (Image* icon = musicImage.Get())
        icon->picture = Pictures::Load(muted ? "UI/home-mute" : "UI/home-music");
    if (muted) PlayClick();
}

// Like JumpClick, CrawClick and WinClick, this only sends the pet the name of an action; no record
// changes.
void HomePanelController::SwimClick() {
    SendToMailbox(MessageMailbox::Pet, MessageName::Action, "Swim");
}
void HomePanelController::JumpClick() {
    SendToMailbox(MessageMailbox::Pet, MessageName::Action, "Jump");
}
void HomePanelController::CrawClick() {
    SendToMailbox(MessageMailbox::Pet, MessageName::Action, "Craw");
}
void HomePanelController::WinClick() {
    SendToMailbox(MessageMailbox::Pet, MessageName::Action, "Win");
}

void HomePanelController::DeviceInfo() {
    if (AppProxyManager* bridge = AppProxyManager::Instance())
        bridge->AppMsg(R"({"cmd":"GetDeviceInfo","sn":"456"})");
}

// Draws insects by the weights and the number set for the stored pet's level. Without a pet or a
// row for its level nothing is drawn, and a weight text that cannot be parsed is logged and ends
// the call.
void HomePanelController::RefreshMosquito() {
    if (MusicManager* music = MusicManager::Instance()) music->PlayMusic("appear");
    DatabaseManager& db = DatabaseManager::Instance();
    const std::optional<OwnedPetModel> pet = db.QueryModel<OwnedPetModel>();
    if (!pet) return;
    const auto row = Query<RefreshModel>(db.ExcelConnection()).Where("pet_lv", pet->level).First();
    if (!row) return;
    std::optional<std::vector<std::vector<int32_t>>> table;
    try {
        table = WeightTable::Parse(row->appear_weight);
    } catch (const std::exception&) {
        Log::Error("appear_weight of level {0} is not a weight table: {1}", pet->level, row->appear_weight);
        return;
    }
    const std::vector<int32_t> ids = InsectDraw::Draw(*table, row->refresh_num);
    // The ids travel as text through this panel's own mailbox and reach RefreshInsect by way of
    // OnColleagueMessage, the same route as a list sent by anyone else.
    SendToMailbox(MessageMailbox::HomePanel, MessageName::RefreshInsect, InsectIdList::Write(ids));
}

void HomePanelController::RefreshInsect(const std::string& text) {
    GameManager* gm = GameManager::Instance();
    if (!gm || !gm->ownedPetModel || gm->ownedPetModel->level < 5) return;
    const auto ids = InsectIdList::Parse(text);
    // A text that does not parse drops the whole list, whereas an id without an item or a template
    // is skipped below and the remaining ids still appear.
    if (!ids) return;
    for (int32_t id : *ids) {
        const auto item =
            Query<ItemModel>(DatabaseManager::Instance().ExcelConnection()).Where("id", id).First();
        if (!item) continue;
        SceneObject* insect = Templates::Instantiate(GetWorld(), "Mosquito/" + item->icon);
        if (!insect) continue;
        if (auto* controller = insect->GetComponent<MosquitoController>()) {
            // The list may name the same id more than once, so each insect is entered under a UUID
            // of its own and not under its item id.
            const std::string uuid = NewUuid();
            controller->id = id;
            controller->uuid = uuid;
            gm->controllers.Add(uuid, *controller);
        }
    }
}

void HomePanelController::ShowWelcome() {
    // One welcome at a time: each answer of the host for a user without a
    // pet would lay another over the last, each one tap to close.
    if (SceneObject* open = welcome_.Get(); open && !open->IsDestroying()) return;
    welcome_ = UIUtilities::ShowHubWithPath("UI/WelcomePanel", std::nullopt, std::nullopt, nullptr);
}

void HomePanelController::ShowButtons(bool feedAndCage) {
    SetShown(feedButton.Get(), feedAndCage);
    SetShown(cageButton.Get(), feedAndCage);
}

// Accepts null, so callers can pass a reference's Get() without checking it.
void HomePanelController::SetShown(Button* button, bool shown) {
    if (button) button->Owner().SetActive(shown);
}

}  // namespace fp
