/*
 * Shows what happens to the pet as small animations: a speech bubble, a gain badge, flying food,
 * sparkles and a caught insect on its way. OnUpdate finds gains and the change from tadpole to
 * frog by comparing each frame with the one before; OnAfterUpdate then replaces pictures and
 * spends the sparkles that OnUpdate marked as due. PetController calls the rest: Refused for a
 * tap, and HoldInsect, MoveInsect, SwallowInsect and Caged, in this order, for a catch. Those four
 * share the one rider object.
 */
#include "pet/PetShow.hpp"

#include <array>
#include <cmath>
#include <cstdio>

#include "data/DatabaseManager.hpp"
#include "data/LevelModel.hpp"
#include "data/OwnedPetModel.hpp"
#include "data/Query.hpp"
#include "engine/anim/Clip.hpp"
#include "engine/assets/FieldBinder.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Picture.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Button.hpp"
#include "game/GameManager.hpp"
#include "pet/PetController.hpp"
#include "pet/SimpleAnimator.hpp"
#include "pet/StateController.hpp"

namespace fp {

namespace {

// Matches the values PetController::IdleStateOf builds, 4 * form - 3 and 4 * form - 1 for forms 1
// to 4: 5 and 7 are the idle states of form 2, while 6 and 8 are not idle.
bool IsTadpoleIdle(States s) {
    const int v = static_cast<int>(s);
    return v >= 1 && v <= 16 && (v % 4 == 1 || v % 4 == 3);
}

bool IsFrogIdle(States s) {
    return s == States::Form5Blink || s == States::Form5Sad;
}

const OwnedPetModel* CurrentPet() {
    GameManager* gm = GameManager::Instance();
    return gm && gm->ownedPetModel ? &*gm->ownedPetModel : nullptr;
}

// The first picture a clip shows on its object itself: the picture of the
// form whose idle clip it is.
std::shared_ptr<Picture> FirstPictureOf(const std::string& clipName) {
    const auto clip = Clips::Load("Animations/" + clipName);
    if (!clip) return nullptr;
    for (const ClipTrack& track : clip->Tracks()) {
        if (track.property == ClipProperty::Picture && (track.path.empty() || track.path == ".") &&
            !track.keys.empty())
            return track.keys.front().picture;
    }
    return nullptr;
}

// Where the sparkles of a new frog stand about its middle, in the new
// frog's heights (x, y) and their size, all fixed so no random number is
// drawn.
constexpr std::array<std::array<float, 3>, 6> kSparkles{{
    {-0.62f, 0.55f, 1.0f},
    {0.58f, 0.78f, 0.8f},
    {-0.28f, 1.12f, 0.7f},
    {0.34f, 0.18f, 0.9f},
    {-0.55f, 0.05f, 0.6f},
    {0.12f, 1.25f, 1.1f},
}};

}  // namespace

void PetShow::Fields(FieldBinder& f) {
    f("pet", pet);
    f("say", say);
    f("sayText", sayText);
    f("gain", gain);
    f("gainText", gainText);
    f("rider", rider);
    f("food", food);
    f("sparkles", sparkles);
    f("sac", sac);
}

std::optional<std::string> PetShow::SadVariantOf(const std::string& path) {
    if (path == "Pet/frog") return "Pet/frog-sad";
    if (path == "Pet/frog-blink") return "Pet/frog-sad-blink";
    return std::nullopt;
}

void PetShow::OnStart() {
    // Kept before the first Say moves the bubble, since sentences are shown elsewhere and the
    // short answer has to come back here.
    if (LayoutRect* rect = say.Get()) sayRest_ = rect->anchoredPosition;
    for (Ref<LayoutRect>* r : {&say, &gain}) {
        if (LayoutRect* rect = r->Get()) rect->Owner().SetActive(false);
    }
    for (Ref<PictureRenderer>* r : {&rider, &food}) {
        if (PictureRenderer* p = r->Get()) p->Owner().SetActive(false);
    }
    if (SceneObject* s = sparkles.Get()) s->SetActive(false);
    if (const OwnedPetModel* p = CurrentPet()) lastTotalExp_ = p->totalExp;
}

void PetShow::OnDestroy() {
    if (Button* b = feedButton_.Get()) b->RemoveTapHandler(feedHandler_);
}

void PetShow::OnUpdate() {
    // The feed button is found once it is there (the home panel may come
    // after the pet); its tap only marks that the next gain came from it.
    if (!feedButton_ && --framesToLook_ <= 0) {
        framesToLook_ = 30;
        if (SceneObject* o = GetWorld().FindWithTag(kFeedButtonTag)) {
            if (Button* b = o->GetComponent<Button>()) {
                feedButton_.Set(b);
                Ref<PetShow> self(this);
                feedHandler_ = b->AddTapHandler([self] {
                    if (PetShow* s = self.Get()) s->feedTapped_ = true;
                });
            }
        }
    }

    const OwnedPetModel* record = CurrentPet();
    if (!record) {
        lastTotalExp_.reset();
    } else {
        // Only a rise counts: from 40 to 55 shows 15, while a fall is taken over silently. Without
        // a record the last total is cleared, so the next pet's total becomes a new starting point
        // instead of a gain.
        if (lastTotalExp_ && record->totalExp > *lastTotalExp_) {
            const int32_t amount = record->totalExp - *lastTotalExp_;
            if (feedTapped_) {
                FlyFood(amount);
            } else {
                ShowGain(amount);
            }
        }
        lastTotalExp_ = record->totalExp;
    }
    // The tap mark is cleared on every update, so food flies only for a gain noticed in the first
    // update after the tap; a later gain gets the plain badge.
    feedTapped_ = false;

    PetController* controller = pet.Get();
    if (!controller) return;
    const StateController* sc = controller->stateController.Get();
    const std::optional<States> state = sc ? sc->GetState() : std::nullopt;

    // A newly adopted pet says the line of its level as it first shows.
    if (!greeted_ && state == States::Form0Idle && record) {
        // Set before the row is looked up, so the greeting is tried once per object even if the
        // row or its text is missing.
        greeted_ = true;
        const auto row = Query<LevelModel>(DatabaseManager::Instance().ExcelConnection())
                             .Where("id", record->level)
                             .First();
        if (row && !row->lvup_dialogue.empty()) Say(row->lvup_dialogue, kGreetingShown, false);
    }

    const States idle = controller->idleState;
    // The flag outlives this frame, because the sparkles wait for the Smoke clip that hides the
    // change of picture.
    if (lastIdle_ && IsTadpoleIdle(*lastIdle_) && IsFrogIdle(idle)) sparkleDue_ = true;
    lastIdle_ = idle;
}

void PetShow::OnAfterUpdate() {
    PetController* controller = pet.Get();
    if (!controller) return;
    const SimpleAnimator* player = controller->Owner().GetComponent<SimpleAnimator>();
    // The clip's length less currentClipLength is taken as the time already played, so this turns
    // true once Smoke has run for kSmokeHidden. newFormIn_ then keeps the swap to once per puff:
    // it is set on the first such frame and cleared when the condition ends.
    const bool inPuffs = player && player->currentClip && player->currentClip->Name() == "Smoke" &&
                         player->playing &&
                         player->currentClip->Length() - player->currentClipLength >= kSmokeHidden;
    if (inPuffs && !newFormIn_) {
        newFormIn_ = true;
        PutNewFormIn();
        if (sparkleDue_) Sparkle();
        sparkleDue_ = false;
    } else if (!inPuffs) {
        newFormIn_ = false;
    }

    // A sad frog keeps its sad face whatever it does.
    if (controller->idleState != States::Form5Sad) return;
    PictureRenderer* body = controller->Owner().GetComponent<PictureRenderer>();
    if (!body || !body->picture) return;
    // Repeated each frame, so a normal picture put back by a clip is replaced again. If the sad
    // picture cannot be loaded, the current one stays.
    if (const auto sad = SadVariantOf(body->picture->Path())) {
        if (auto picture = Pictures::Load(*sad)) body->picture = std::move(picture);
    }
}

void PetShow::PutNewFormIn() {
    PetController* controller = pet.Get();
    const StateController* sc = controller ? controller->stateController.Get() : nullptr;
    if (!sc) return;
    // stateDict gives the clip name of the new idle state, and that clip's first picture is the
    // new form's look. An idle state without an entry changes nothing; a clip without a picture
    // keeps the old body but still sets the sac.
    const auto name = sc->stateDict.find(controller->idleState);
    if (name == sc->stateDict.end()) return;
    PictureRenderer* body = controller->Owner().GetComponent<PictureRenderer>();
    if (auto picture = FirstPictureOf(name->second); body && picture) body->picture = std::move(picture);
    if (PictureRenderer* s = sac.Get()) {
        const bool frog = IsFrogIdle(controller->idleState);
        s->Owner().SetActive(frog);
        s->color.a = 1;
        s->Owner().transform.localScale = Vector3::One();
    }
}

void PetShow::Sparkle() {
    SceneObject* group = sparkles.Get();
    PetController* controller = pet.Get();
    if (!group || !controller) return;
    Tweens::Kill(*group);
    group->SetActive(true);
    const Vector3 scale = controller->Owner().transform.localScale;
    const auto& children = group->Children();
    for (size_t i = 0; i < children.size(); ++i) {
        SceneObject& star = *children[i];
        // Places repeat after the sixth child. At a body scale of 0.5 the first star grows to 2.4
        // * 1.0 * 0.5 = 1.2 and stands 0.62 * 1.1 = 0.682 to the left.
        const auto& at = kSparkles[i % kSparkles.size()];
        const float size = 2.4f * at[2] * scale.x;
        Tweens::Kill(star);
        star.transform.localPosition = Vector3{at[0], at[1], 0} * (2.2f * scale.x);
        star.transform.localScale = Vector3{0, 0, 1};
        // Stars start 0.08 s apart but all finish at 0.75 s, because the shrink gives up what the
        // delay used: the sixth waits 0.4 s, grows for 0.25 s and shrinks for 0.1 s. The shrink
        // time stays positive for up to seven stars.
        const float delay = 0.08f * static_cast<float>(i);
        Tweens::NewSequence(star)
            .AppendInterval(delay)
            .Append(Tweens::Scale(star, {size, size, 1}, 0.25f))
            .Append(Tweens::Scale(star, {0, 0, 1}, 0.5f - delay).SetEase(Ease::InQuad));
    }
    Ref<SceneObject> groupRef(group);
    Invoke("PetShow.Sparkles", 1.0f, [groupRef] {
        if (SceneObject* g = groupRef.Get()) g->SetActive(false);
    });
}

void PetShow::Refused(bool byMood) {
    Say("…", kRefusalShown, byMood);
}

// A text is brief up to 6 bytes, not characters: the "…" takes 3 in UTF-8, and two Chinese
// characters still fit, while a third gets the sentence layout. A bubble still showing is stopped
// first, so its hiding cannot close this one.
void PetShow::Say(const std::string& text, float seconds, bool shake) {
    LayoutRect* rect = say.Get();
    if (!rect) return;
    SceneObject& bubble = rect->Owner();
    Tweens::Kill(bubble);
    bubble.SetActive(true);
    // A short answer large on one line, a sentence in a wider bubble.
    const bool brief = text.size() <= 6;
    if (Label* label = sayText.Get()) {
        label->text = text;
        label->fontSize = brief ? 52.0f : 28.0f;
    }
    // The "…" beside the head, a sentence over the level where the level-up
    // bubble would stand (it never speaks at the same time).
    rect->sizeDelta = brief ? Vector2{130, 96} : Vector2{330, 150};
    rect->anchoredPosition = brief ? sayRest_ : kSentenceAt;
    // Read after the bubble has been given its place, so the shake and the final reset work from
    // the new position.
    const Vector3 rest = bubble.transform.localPosition;
    bubble.transform.localScale = {0.4f, 0.4f, 1};
    auto seq = Tweens::NewSequence(bubble);
    seq.Append(Tweens::Scale(bubble, Vector3::One(), 0.18f).SetEase(Ease::OutBack));
    if (shake) {
        // Each offset is taken from the rest position, not from the step before, so the last one,
        // 0, brings the bubble back. The four steps add 0.24 s.
        for (float dx : {-14.0f, 12.0f, -8.0f, 0.0f})
            seq.Append(Tweens::MoveLocal(bubble, rest + Vector3{dx, 0, 0}, 0.06f));
    }
    Ref<SceneObject> ref(&bubble);
    seq.AppendInterval(seconds).Append(Tweens::Scale(bubble, {0.2f, 0.2f, 1}, 0.15f)).OnComplete([ref, rest] {
        if (SceneObject* b = ref.Get()) {
            b->transform.localPosition = rest;
            b->SetActive(false);
        }
    });
}

void PetShow::ShowGain(int32_t amount) {
    LayoutRect* rect = gain.Get();
    if (!rect) return;
    SceneObject& badge = rect->Owner();
    Tweens::Kill(badge);
    if (Label* label = gainText.Get()) {
        // Printed, not "+" + text: g++ 12's optimiser warns of a false
        // overlap (-Wrestrict) on a string concatenation here.
        char text[16];
        std::snprintf(text, sizeof text, "+%d", static_cast<int>(amount));
        label->text = text;
    }
    badge.SetActive(true);
    const Vector2 rest = rect->anchoredPosition;
    badge.transform.localScale = {0.5f, 0.5f, 1};
    Ref<LayoutRect> ref(rect);
    Tweens::NewSequence(badge)
        .Append(Tweens::Scale(badge, Vector3::One(), 0.2f).SetEase(Ease::OutBack))
        .Join(Tweens::To(*rect, rect->anchoredPosition, rest + Vector2{0, 70}, 1.3f))
        .Append(Tweens::Scale(badge, {0.3f, 0.3f, 1}, 0.25f).SetEase(Ease::InQuad))
        .OnComplete([ref, rest] {
            if (LayoutRect* r = ref.Get()) {
                r->anchoredPosition = rest;
                r->Owner().SetActive(false);
            }
        });
}

void PetShow::FlyFood(int32_t amount) {
    PictureRenderer* picture = food.Get();
    const auto from = WorldOfButton(kFeedButtonTag);
    if (!picture || !from) {
        // Without a picture or a place to fly from, the badge is shown at once, so the gain is
        // still reported.
        ShowGain(amount);
        return;
    }
    SceneObject& bowl = picture->Owner();
    Tweens::Kill(bowl);
    bowl.SetActive(true);
    const Vector3 start = *from;
    Ref<PetShow> self(this);
    Ref<SceneObject> ref(&bowl);
    bowl.SetWorldPosition(start);
    bowl.transform.localScale = {1.6f, 1.6f, 1};
    // Along an arc; the mouth is read afresh every frame (the pet may move).
    Tweens::To<float>(
        bowl, [] { return 0.0f; },
        [self, ref, start](const float& t) {
            PetShow* s = self.Get();
            SceneObject* b = ref.Get();
            if (!s || !b) return;
            const Vector3 end = s->MouthWorld();
            // The last term is a parabola, 0 at both ends and 1.2 at the middle. At t = 0.5 the
            // food is halfway to the mouth and 1.2 higher, at a scale of 1.2.
            const Vector3 p = start + (end - start) * t + Vector3{0, 1.2f * 4 * t * (1 - t), 0};
            b->SetWorldPosition(p);
            const float k = 1.6f - 0.8f * t;
            b->transform.localScale = {k, k, 1};
        },
        1.0f, kFoodFlight)
        .SetEase(Ease::InOutQuad)
        .OnComplete([self, ref, amount] {
            if (SceneObject* b = ref.Get()) b->SetActive(false);
            if (PetShow* s = self.Get()) s->ShowGain(amount);
        });
}

// The order matters: the copy takes the insect's picture, flip and colour before the originals are
// made transparent, or it would be invisible too. Stopping the rider's old animation first keeps
// its ending from hiding the new insect.
void PetShow::HoldInsect(const SceneObject& insect) {
    PictureRenderer* copy = rider.Get();
    const PictureRenderer* source = insect.GetComponent<PictureRenderer>();
    if (!copy || !source) return;
    SceneObject& o = copy->Owner();
    Tweens::Kill(o);
    o.SetActive(true);
    copy->picture = source->picture;
    copy->flipX = source->flipX;
    copy->color = source->color;
    o.transform.localScale = insect.WorldScale();
    o.SetWorldPosition(insect.WorldPosition());
    // The insect itself now rides on the tongue: it is no longer drawn where it flew.
    std::vector<PictureRenderer*> drawn;
    insect.GetComponentsInChildren(drawn);
    for (PictureRenderer* p : drawn) p->color.a = 0;
}

// Does nothing while the rider is hidden, so the controller can call it on every frame of the pull
// without knowing whether anything was caught.
void PetShow::MoveInsect(Vector3 world) {
    if (PictureRenderer* copy = rider.Get()) {
        if (copy->Owner().ActiveSelf()) copy->Owner().SetWorldPosition(world);
    }
}

void PetShow::SwallowInsect(Vector3 mouthWorld) {
    PictureRenderer* copy = rider.Get();
    if (!copy || !copy->Owner().ActiveSelf()) return;
    SceneObject& o = copy->Owner();
    Ref<SceneObject> ref(&o);
    const Vector3 small = o.transform.localScale * 0.4f;
    Tweens::NewSequence(o)
        .Append(Tweens::Move(o, mouthWorld, kSwallow).SetEase(Ease::Linear))
        .Join(Tweens::Scale(o, small, kSwallow))
        .OnComplete([ref] {
            if (SceneObject* r = ref.Get()) r->SetActive(false);
        });
}

void PetShow::Caged(const std::string& icon) {
    PictureRenderer* copy = rider.Get();
    const auto to = WorldOfButton(kCageButtonTag);
    auto picture = Pictures::Load("UI/" + icon);
    // All three are looked up before the rider is touched, so a missing button or picture leaves
    // it as it was.
    if (!copy || !to || !picture) return;
    SceneObject& o = copy->Owner();
    Tweens::Kill(o);
    o.SetActive(true);
    copy->picture = picture;
    copy->flipX = false;
    copy->color = Color{1, 1, 1, 1};
    // About 0.7 units across, whatever the picture's pixels.
    const float width = picture->WorldSize().x;
    // A picture 1.4 units wide gets 0.5; a width of 0 falls back to 1 instead of dividing by zero.
    const float k = width > 0 ? 0.7f / width : 1;
    o.transform.localScale = {k, k, 1};
    const Vector3 start = MouthWorld();
    const Vector3 end = *to;
    o.SetWorldPosition(start);
    Ref<SceneObject> ref(&o);
    Tweens::To<float>(
        o, [] { return 0.0f; },
        [ref, start, end, k](const float& t) {
            SceneObject* r = ref.Get();
            if (!r) return;
            // The path bows to the left, by 0.6 at the middle, and the size falls to 0.55 of k at
            // the end.
            r->SetWorldPosition(start + (end - start) * t + Vector3{-0.6f * 4 * t * (1 - t), 0, 0});
            const float s = k * (1 - 0.45f * t);
            r->transform.localScale = {s, s, 1};
        },
        1.0f, kCageFlight)
        .SetEase(Ease::InOutQuad)
        .OnComplete([ref] {
            if (SceneObject* r = ref.Get()) r->SetActive(false);
        });
}

Vector3 PetShow::MouthWorld() const {
    const PetController* controller = pet.Get();
    if (!controller) return Owner().WorldPosition();
    const SceneObject& body = controller->Owner();
    const SceneObject* mouth = controller->mouth.Get();
    if (mouth && IsFrogIdle(controller->idleState)) return mouth->WorldPosition();
    // A tadpole takes its food at the front of its head (it faces left).
    const PictureRenderer* picture = body.GetComponent<PictureRenderer>();
    const Rect r = picture ? picture->WorldRect() : Rect{};
    // x is the left edge: a picture reaching from 1 to 3 has its mouth at 1 + 2 * 0.22 = 1.44,
    // halfway up.
    return Vector3{r.x + r.width * 0.22f, r.y + r.height * 0.5f, 0};
}

// Buttons are placed on the screen and the pet in the world, so the button's screen point is
// projected onto the world plane at 0. A missing button, camera or screen point gives no result,
// and the callers do without the flight.
std::optional<Vector3> PetShow::WorldOfButton(const char* tag) const {
    SceneObject* button = GetWorld().FindWithTag(tag);
    Camera* camera = Camera::Main(GetWorld());
    if (!button || !camera) return std::nullopt;
    const auto at = Input::ScreenPointOf(*button);
    if (!at) return std::nullopt;
    return camera->ScreenToWorldOnPlane(*at, 0);
}

}  // namespace fp
