// The behaviour of the one pet, on its body (a child of the pet's root)
// beside the state machine (StateController). It reads the pet record from
// the game manager and the level and form rows from the game data on every
// use, keeps the overhead display (level text, experience bar, speech
// bubble) current, chooses size, height and idle state from level, form and
// mood, answers the mailbox "Pet" and taps on the body, and catches insects
// with the tongue.
//
// Mailbox "Pet" (registered from the first frame to destruction):
//   "LevelUp"    after every gain: on a level change the level-up sound,
//                the bar from 0, "LevelUp" to "HomePanel", the bubble and
//                Smoke; otherwise the form's feed state;
//   "Predation"  arg0 item id, arg1 insect uuid: Form5PreyOn and the tongue;
//                after its log line "捕食:{0}", an arg0 that is not a
//                decimal 32-bit integer ends the handling (no catch
//                starts, inPredation is left as it is);
//   "Check"      nothing;
//   "Action"     arg0 "Swim", "Jump", "Craw" or "Win", taken while idle;
//   "Free"       removes the whole pet.
//
// A level or form row that is missing is logged at error level
// ("levelModel = null @ lv{level}", "formModel = null @ form{form}") and the
// operation stops there, leaving the pet as it was. Links that are not set
// make the steps needing them no-ops. Without a pet record nothing happens.
//
// The catch: 0.56 s after "Predation" the tongue is shot at the insect (or
// as far as it reaches towards it), pushed out over 0.08 s and pulled back
// over 0.04 s; a caught insect leaves the registry and the scene ("Destroy"
// to "Mosquito") and 0.1 s later the player is asked (AlertPresenter,
// "UI/PredationPanel") whether to eat it (AddExpAndMood) or cage it
// (AddItemToCage). The game manager's inPredation holds from "Predation"
// until the catch ends: a short shot, a vanished insect, a missing row, or
// the player's answer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/SoundEmitter.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/PictureRenderer.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Slider.hpp"
#include "host/ColleagueReceiver.hpp"
#include "pet/BezierMesh.hpp"
#include "pet/StateController.hpp"
#include "pet/States.hpp"

namespace fp {

struct LevelModel;
struct OwnedPetModel;

class PetController final : public Component, public ColleagueReceiver {
public:
    // The catch question's panel template.
    static constexpr const char* kPredationPanel = "UI/PredationPanel";
    // Seconds of the tongue shot.
    static constexpr float kTongueWait = 0.56f;
    static constexpr float kPushTime = 0.08f;
    static constexpr float kPullTime = 0.04f;
    static constexpr float kAlertDelay = 0.1f;
    // Height of a tadpole's root above the pet's origin, world units.
    static constexpr float kTadpoleHeight = 1.5f;
    // Smallest form scaling used.
    static constexpr float kMinScaling = 0.1f;

    Ref<SceneObject> canvas;                // overhead display; placed by RefreshIdle
    Ref<Slider> progressBar;                // experience within the level, 0..1
    Ref<PictureRenderer> form0_4Picture;    // its height places the display up to level 4
    Ref<PictureRenderer> form5Picture;      // its height (times the scaling) from level 5
    Ref<Label> leftText;                    // "{level}级"
    Ref<SceneObject> mouth;                 // where the tongue leaves; carries the BezierMesh
    Ref<Image> bubbleImage;                 // speech bubble of a level change
    Ref<Label> richText;                    // the bubble's text
    States idleState = States::Form5Blink;  // chosen by RefreshIdle
    Ref<BezierMesh> bezierMesh;             // found on `mouth` on the first frame
    Ref<StateController> stateController;   // found on this object on the first frame
    int32_t lastLevel = 0;                  // the level shown last
    int32_t lastItemId = -1;                // item of the insect being caught; -1: none
    std::string lastUuid;                   // its uuid; empty: none
    Vector3 originPosition{};               // the root's world position on the first frame
    Ref<SoundEmitter> levelUpSound;         // plays "Audio/levelup"

    void Fields(FieldBinder& f) override;
    void OnColleagueMessage(const Message& msg) override;
    // The tap response: a mood gate, then a random action of the form.
    void OnTap() override;

    // Level text, and the bar animated to its value over `duraion` seconds.
    void RefreshUI(float duraion);
    // Form scale, display position, idle state, height; the idle state
    // entered when `changeState`; a status of 0 or 2 settled and saved.
    void RefreshIdle(bool changeState);
    Routine TongueAnimation();
    void ShowAlert();

    // The idle state of a form by mood, and a tap's candidates by form.
    static States IdleStateOf(int form, int mood);
    static std::vector<States> TapCandidates(int form);

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    OwnedPetModel* Pet() const;
    std::optional<LevelModel> LevelRow(bool logMissing) const;
    SceneObject& Root() const;
    std::optional<States> CurrentState() const;
    void ChangeState(States state);
    void OnLevelUp();
    void OnPredation(const Message& msg);
    void OnAction(const std::string& action);
    void ShowBubble(const std::string& text);
    void SavePet();

    bool registered_ = false;
};

}  // namespace fp
