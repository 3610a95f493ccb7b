// What the player sees of the pet's rules beyond its clips: a small "…"
// when a tap is refused, the adoption's greeting, a "+N" for every gain of
// experience with the food flown from the feed button, the caught insect
// riding the tongue back into the mouth and a caged one flying to the cage
// button, the sad face kept through a sad frog's actions, the new form
// shown bouncing out of the level-up puffs and sparkles for the frog's
// first appearance.
//
// It sits on the pet's root ("Pet/Frog") beside the pet controller's body
// and only draws: it changes no record, sends no message, plays no state,
// never touches the level-up bubble, and draws no random numbers (its
// sparkles stand at fixed places). Every link may be unset; what needs it
// is skipped. The body's picture is changed only in two cases, both after
// the clip player has posed it for the frame: the frog pictures swapped for
// their sad variants while the pet idles sad, and, once the body is hidden
// behind the level-up puffs, the new form's picture put in for the clip to
// bring back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/PictureRenderer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/LayoutRect.hpp"
#include "pet/PetController.hpp"
#include "pet/States.hpp"

namespace fp {

class PetShow final : public Component {
public:
    // Seconds.
    static constexpr float kRefusalShown = 0.9f;     // the "…" of a refused tap
    static constexpr float kGreetingShown = 3.2f;    // the adoption's greeting
    static constexpr float kFoodFlight = 0.45f;      // feed button to mouth
    static constexpr float kSwallow = 0.08f;         // tongue tip to mouth, inside the question's 0.1 s
    static constexpr float kCageFlight = 0.6f;       // mouth to cage button
    static constexpr float kSmokeHidden = 0.5f;      // into the puffs, the body is hidden from here
    static constexpr Vector2 kSentenceAt{150, 130};  // display units, a sentence's bubble
    static constexpr const char* kFeedButtonTag = "FeedButton";
    static constexpr const char* kCageButtonTag = "CageButton";

    Ref<PetController> pet;      // on the body
    Ref<LayoutRect> say;         // the small speech bubble (not the level-up one)
    Ref<Label> sayText;          // its text
    Ref<LayoutRect> gain;        // the "+N" badge
    Ref<Label> gainText;         // its text
    Ref<PictureRenderer> rider;  // a drawn copy of the caught insect
    Ref<PictureRenderer> food;   // the food of a feeding
    Ref<SceneObject> sparkles;   // children placed about the new frog
    Ref<PictureRenderer> sac;    // the throat sac, shown for the frog's first pose

    void Fields(FieldBinder& f) override;

    // A tap the pet did not answer: the "…" bubble, with a shake when the
    // mood refused it (not when the pet was only busy).
    void Refused(bool byMood);
    // The tongue's catch: the copy takes the insect's picture and the insect
    // itself is no longer drawn; then it follows the tongue's tip; then it
    // is swallowed.
    void HoldInsect(const SceneObject& insect);
    void MoveInsect(Vector3 world);
    void SwallowInsect(Vector3 mouthWorld);
    // The caught insect put in the cage: its cage picture ("UI/" + icon)
    // flies from the mouth to the cage button.
    void Caged(const std::string& icon);

    // The picture a sad frog shows instead of `path`, or none.
    static std::optional<std::string> SadVariantOf(const std::string& path);

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnAfterUpdate() override;
    void OnDestroy() override;

private:
    void Say(const std::string& text, float seconds, bool shake);
    void ShowGain(int32_t amount);
    void FlyFood(int32_t amount);
    void PutNewFormIn();
    void Sparkle();
    Vector3 MouthWorld() const;
    std::optional<Vector3> WorldOfButton(const char* tag) const;

    std::optional<int32_t> lastTotalExp_;  // the pet's total experience seen last
    bool feedTapped_ = false;              // the feed button was tapped since the last look
    int feedHandler_ = 0;
    int framesToLook_ = 0;  // frames until the feed button is looked for again
    Ref<Button> feedButton_;
    bool greeted_ = false;
    Vector2 sayRest_{};  // where the template puts the small bubble
    std::optional<States> lastIdle_;
    bool newFormIn_ = false;   // the new form's picture is in for this level-up's puffs
    bool sparkleDue_ = false;  // a tadpole became a frog: sparkles once the body is hidden
};

}  // namespace fp
