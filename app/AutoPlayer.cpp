/*
 * Plays the game unattended, one decision per call of Act. Act answers an open panel first; with
 * none open it goes by the pet's state in GameManager, the insects in flight and the coins in the
 * database. Taps reach the game through TapOnScreen and the input service, while coin and insect
 * reports go in as host texts. Two flags carry over between calls, so that eating takes turns with
 * caging and catching with feeding. Every frame is run through Frames, which keeps the total.
 */
#include "app/AutoPlayer.hpp"

#include <cctype>
#include <limits>
#include <optional>
#include <vector>

#include "app/GameRun.hpp"
#include "app/OpenPanels.hpp"
#include "data/DatabaseManager.hpp"
#include "data/LevelModel.hpp"
#include "data/OwnedGoldModel.hpp"
#include "data/Query.hpp"
#include "engine/assets/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/services/EngineServices.hpp"
#include "engine/ui/Button.hpp"
#include "game/GameManager.hpp"
#include "host/MessageCatalogue.hpp"
#include "host/MessageMailbox.hpp"
#include "pet/PetController.hpp"
#include "ui/HomePanelController.hpp"

namespace fp {

namespace {

std::string Lower(std::string s) {
    // tolower is undefined for negative values, which a signed char holds for bytes above 127,
    // hence the cast.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The word must be in lower case, since only the button's texts are lowered: "confirm" matches an
// owner named "ConfirmButton" or a tap action containing it.
bool Names(const Button& b, std::string_view word) {
    if (Lower(b.Owner().name).find(word) != std::string::npos) return true;
    for (const std::string& action : b.tapActions) {
        if (Lower(action).find(word) != std::string::npos) return true;
    }
    return false;
}

bool Shown(const Button* b) {
    return b && b->Owner().ActiveInHierarchy() && !b->Owner().IsDestroying() && b->interactable;
}

}  // namespace

AutoPlayer::AutoPlayer(GameRun& run) : run_(run) {}

bool AutoPlayer::EnsureHomePanel(GameRun& run) {
    World& world = run.GetWorld();
    if (world.FindComponent<HomePanelController>()) return true;
    SceneObject* canvas = world.FindWithTag(Tag::Canvas);
    // Looks for the component again after instantiating, so a template that brings no home panel
    // controller gives false.
    return canvas && Templates::Instantiate(world, "UI/HomePanel", canvas) &&
           world.FindComponent<HomePanelController>();
}

// Adds the frames that really ran: StepFrames ends early once the run has stopped or a close was
// requested.
void AutoPlayer::Frames(uint64_t n) {
    frames_ += run_.StepFrames(n);
}

SceneObject* AutoPlayer::TopPanel() const {
    return fp::TopPanel(run_.GetWorld());
}

// True means that a tap was sent, not that this object received it: a button lying above may take
// it.
bool AutoPlayer::TapOnScreen(SceneObject& object) {
    if (!object.ActiveInHierarchy() || object.IsDestroying()) return false;
    const std::optional<Vector2> point = Input::ScreenPointOf(object);
    if (!point) return false;
    run_.Services().GetInput().Tap(*point);
    Frames(1);
    return true;
}

bool AutoPlayer::TapButton(Button* button) {
    return Shown(button) && TapOnScreen(button->Owner());
}

size_t AutoPlayer::InsectsFlying() const {
    size_t n = 0;
    if (const GameManager* gm = GameManager::Instance()) {
        gm->controllers.Each([&n](const std::string&, const Component& insect) {
            // An insect being destroyed can still be listed in controllers, so it is skipped here
            // and in NearestInsect.
            if (!insect.Owner().IsDestroying()) ++n;
        });
    }
    return n;
}

SceneObject* AutoPlayer::NearestInsect() const {
    const GameManager* gm = GameManager::Instance();
    if (!gm) return nullptr;
    std::optional<Vector3> mouth;
    if (const PetController* pet = run_.GetWorld().FindComponent<PetController>(); pet && pet->mouth) {
        mouth = pet->mouth->WorldPosition();
    }
    SceneObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    gm->controllers.Each([&](const std::string&, Component& insect) {
        if (insect.Owner().IsDestroying()) return;
        SceneObject& o = insect.Owner();
        // Without a mouth every distance is 0, and as 0 < 0 is false the first live insect remains
        // the choice.
        const float d = mouth ? (o.WorldPosition() - *mouth).Length() : 0.0f;
        if (!best || d < bestDistance) {
            best = &o;
            bestDistance = d;
        }
    });
    return best;
}

bool AutoPlayer::AnswerPanel(SceneObject& panel) {
    std::vector<Button*> buttons;
    panel.GetComponentsInChildren(buttons);
    std::vector<Button*> effective;
    for (Button* b : buttons) {
        if (Shown(b)) effective.push_back(b);
    }
    if (effective.empty()) return false;
    if (panel.name.find(SameSpelling::PredationPanelWord) != std::string::npos) {
        // The first choice eats, the other cages.
        const char* word = eatNext_ ? "confirm" : "cancel";
        // When no button here matches or takes the tap, the question falls through to the general
        // words below and counts as another panel.
        for (Button* b : effective) {
            if (Names(*b, word) && TapButton(b)) {
                ++(eatNext_ ? counts_.eaten : counts_.caged);
                // Turns over only after a tap went out, so a failed one leaves the same answer
                // due.
                eatNext_ = !eatNext_;
                return true;
            }
        }
    }
    // A tap meant for an insect may land on a button above it (help, sound,
    // exit): the panel it opens is closed or cancelled, so that the game
    // goes on; a notice with one button is confirmed.
    for (const char* word : {"close", "cancel", "confirm", "ok"}) {
        // Words are the outer loop, so a "close" button late in the list wins over an earlier
        // "cancel".
        for (Button* b : effective) {
            if (Names(*b, word) && TapButton(b)) {
                ++counts_.otherPanels;
                return true;
            }
        }
    }
    // With no known word on the buttons, the first usable one is tapped rather than leaving the
    // panel to block the game.
    if (TapButton(effective.front())) {
        ++counts_.otherPanels;
        return true;
    }
    return false;
}

std::string AutoPlayer::Act() {
    std::string did = "wait";
    const GameManager* gm = GameManager::Instance();
    HomePanelController* home = run_.GetWorld().FindComponent<HomePanelController>();
    if (SceneObject* panel = TopPanel()) {
        // The answer's frame may remove the panel: its name is read first.
        const bool question = panel->name.find(SameSpelling::PredationPanelWord) != std::string::npos;
        if (AnswerPanel(*panel)) did = question ? "answer" : "panel";
    } else if (gm && home) {
        const std::optional<OwnedPetModel>& pet = gm->ownedPetModel;
        if (!pet || pet->status == 2) {
            if (TapButton(home->adoptButton.Get())) {
                ++counts_.adopts;
                did = "adopt";
            }
        } else if (gm->inPredation) {
            did = "wait";
        } else if (pet->level >= 5 && catchNext_ && InsectsFlying() > 0) {
            if (SceneObject* insect = NearestInsect(); insect && TapOnScreen(*insect)) {
                ++counts_.shots;
                did = "shot";
            }
            // The turn passes to feeding even when the tap failed, so an insect out of reach does
            // not hold up the player.
            catchNext_ = false;
        } else if (pet->level >= 5 && catchNext_) {
            // With the default this reads {"cmd":"GetLastGold","value":100}. Deliver only queues
            // the text, so a frame follows to hand it over.
            run_.Deliver(R"({"cmd":"GetLastGold","value":)" + std::to_string(insectCoins) + "}");
            Frames(1);
            ++counts_.insectReports;
            did = "insects";
            catchNext_ = false;
        } else {
            // Set below level 5 too, so a pet that reaches level 5 starts with a catch turn.
            catchNext_ = true;
            long long coins = 0;
            if (auto gold = DatabaseManager::Instance().QueryModel<OwnedGoldModel>()) coins = gold->num;
            const auto level = Query<LevelModel>(DatabaseManager::Instance().ExcelConnection())
                                   .Where("id", pet->level)
                                   .First();
            // If feed_gold is 30, 30 coins lead to a feeding and 29 to a coin report, whose coins
            // a later turn can spend.
            if (level && coins >= level->feed_gold) {
                if (TapButton(home->feedButton.Get())) {
                    ++counts_.feeds;
                    did = "feed";
                }
            } else {
                run_.Deliver(R"({"cmd":"GetGold","value":)" + std::to_string(feedCoins) + "}");
                Frames(1);
                ++counts_.coinReports;
                did = "coins";
            }
        }
    }
    // The other outcomes have already run their one frame. A tap that failed leaves "wait", so it
    // gets its frame here and each decision moves the game on.
    if (did == "wait") Frames(1);
    Frames(pause);
    return did;
}

}  // namespace fp
