/*
 * Keeps one pet's look, state and experience display in step with its saved record, and runs the
 * tongue catch from message to question. OnStart looks up the neighbours and draws the first
 * state; after that, messages and taps pick a state, which ChangeState hands to the
 * StateController. A catch is spread over time: OnPredation stores lastItemId and lastUuid,
 * TongueAnimation uses them over several frames, and ShowAlert asks what to do with the item. An
 * item id of -1 between these steps means that nothing was caught.
 */
#include "pet/PetController.hpp"

#include <algorithm>
#include <charconv>
#include <utility>

#include "data/DatabaseManager.hpp"
#include "data/FormModel.hpp"
#include "data/ItemModel.hpp"
#include "data/LevelModel.hpp"
#include "data/OwnedItemModel.hpp"
#include "data/OwnedPetModel.hpp"
#include "data/Query.hpp"
#include "engine/assets/FieldBinder.hpp"
#include "engine/audio/Sound.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/Picture.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/GameManager.hpp"
#include "host/Mediator.hpp"
#include "host/MessageCatalogue.hpp"
#include "pet/AlertPresenter.hpp"
#include "pet/MosquitoController.hpp"
#include "pet/PetShow.hpp"

namespace fp {

namespace {

std::optional<FormModel> FormRow(int form) {
    return Query<FormModel>(DatabaseManager::Instance().ExcelConnection()).Where("id", form).First();
}

// A picture's height in world units at scale 1; none without a picture.
std::optional<float> HeightOf(const PictureRenderer* renderer) {
    if (!renderer || !renderer->picture) return std::nullopt;
    return renderer->picture->WorldSize().y;
}

States FeedStateOf(int form) {
    switch (form) {
        case 1:
            return States::Form1Feed;
        case 2:
            return States::Form2Feed;
        case 3:
            return States::Form3Feed;
        case 4:
            return States::Form4Feed;
        default:
            return States::Form5Feed;
    }
}

bool IsTadpoleForm(int form) {
    return form >= 1 && form <= 4;
}

Color WithAlpha(Color c, float a) {
    c.a = a;
    return c;
}

}  // namespace

void PetController::Fields(FieldBinder& f) {
    f("canvas", canvas);
    f("progressBar", progressBar);
    f("form0_4Picture", form0_4Picture);
    f("form5Picture", form5Picture);
    f("leftText", leftText);
    f("mouth", mouth);
    f("bubbleImage", bubbleImage);
    f("richText", richText);
    f("levelUpSound", levelUpSound);
}

States PetController::IdleStateOf(int form, int mood) {
    // Each tadpole form owns four consecutive state values ending at 4 * form: form 2 rests in 5
    // with mood above 0 and in 7 otherwise, and 8 is its tap action. Reordering States would break
    // this arithmetic here, in TapCandidates and in OnAction.
    if (IsTadpoleForm(form)) return static_cast<States>(4 * form - (mood > 0 ? 3 : 1));
    return mood > 0 ? States::Form5Blink : States::Form5Sad;
}

// The list grows with the form and OnTap draws evenly from it: form 6 can only start swimming,
// form 9 picks among four actions, and from form 12 on there are six. A form of 0 or less has
// none, and the tap then goes unanswered.
std::vector<States> PetController::TapCandidates(int form) {
    if (form <= 0) return {};
    if (IsTadpoleForm(form)) return {static_cast<States>(4 * form)};
    std::vector<States> out{States::Form5SwimStart};
    if (form >= 7) out.push_back(States::Form5Jump);
    if (form >= 8) out.push_back(States::Form5Craw0);
    if (form >= 9) out.push_back(States::Form5Win);
    if (form >= 10) out.push_back(States::Form5Craw1);
    if (form >= 12) out.push_back(States::Form5Craw2);
    return out;
}

OwnedPetModel* PetController::Pet() const {
    GameManager* gm = GameManager::Instance();
    if (!gm || !gm->ownedPetModel) return nullptr;
    return &*gm->ownedPetModel;
}

std::optional<LevelModel> PetController::LevelRow(bool logMissing) const {
    const OwnedPetModel* pet = Pet();
    if (!pet) return std::nullopt;
    auto row =
        Query<LevelModel>(DatabaseManager::Instance().ExcelConnection()).Where("id", pet->level).First();
    if (!row && logMissing) Log::Error("levelModel = null @ lv{0}", pet->level);
    return row;
}

SceneObject& PetController::Root() const {
    SceneObject* parent = Owner().Parent();
    return parent ? *parent : Owner();
}

std::optional<States> PetController::CurrentState() const {
    const StateController* sc = stateController.Get();
    return sc ? sc->GetState() : std::nullopt;
}

void PetController::ChangeState(States state) {
    if (StateController* sc = stateController.Get()) sc->ChangeState(state);
}

void PetController::SavePet() {
    if (OwnedPetModel* pet = Pet()) DatabaseManager::Instance().InsertModel(*pet, true);
}

void PetController::OnStart() {
    // Taken before RefreshIdle moves the root. Each refresh adds the height to this fixed point,
    // so repeated refreshes cannot lift the pet further: from y = 2 a tadpole is put at 3.5 every
    // time.
    originPosition = Root().WorldPosition();
    if (Mediator* bus = Mediator::Instance()) {
        bus->RegisterMaibox(MessageMailbox::Pet, this);
        registered_ = true;
    }
    if (SceneObject* m = mouth.Get()) bezierMesh.Set(m->GetComponent<BezierMesh>());
    stateController.Set(Owner().GetComponent<StateController>());
    RefreshUI(0);
    RefreshIdle(true);
    // Marks the level as already shown, so a first gain within it is not celebrated as a level
    // change.
    if (const OwnedPetModel* pet = Pet()) lastLevel = pet->level;
    if (Image* bubble = bubbleImage.Get()) bubble->Owner().SetActive(false);
}

void PetController::OnDestroy() {
    if (!registered_) return;
    if (Mediator* bus = Mediator::Instance()) bus->UnregisterMaibox(MessageMailbox::Pet, this);
    registered_ = false;
}

void PetController::RefreshUI(float duraion) {
    Slider* bar = progressBar.Get();
    Label* text = leftText.Get();
    if (!bar || !text) return;
    const OwnedPetModel* pet = Pet();
    if (!pet) return;
    const auto row = LevelRow(true);
    if (!row) return;
    text->text = fmt::format("{0}级", pet->level);
    if (row->lvup_exp != 0) {
        // Both sides become float before the division; whole numbers would cut 30 of 120 down to 0
        // instead of 0.25. The zero check above keeps the divisor valid.
        const float value = static_cast<float>(pet->exp) / static_cast<float>(row->lvup_exp);
        Tweens::To(*bar, bar->value, value, duraion);
    } else {
        // The last level: nothing left to earn, a full bar. A bar animation
        // still running from an earlier gain would outlast this short one
        // and leave the bar short of full, so it goes first.
        Tweens::Kill(*bar);
        bar->SetValue(1);
        Tweens::To(*bar, bar->value, 1.0f, 0.01f);
    }
}

void PetController::RefreshIdle(bool changeState) {
    OwnedPetModel* pet = Pet();
    if (!pet) return;
    const auto level = LevelRow(true);
    if (!level) return;
    auto form = FormRow(level->form);
    if (!form) {
        Log::Error("formModel = null @ form{0}", level->form);
        return;
    }
    if (form->scaling < kMinScaling) {
        Log::Info("formModel.scaling = {0}", form->scaling);
        form->scaling = kMinScaling;
    }
    const float scaling = form->scaling;
    if (SceneObject* display = canvas.Get()) {
        if (pet->level <= 4) {
            if (const auto h = HeightOf(form0_4Picture.Get())) display->transform.localPosition = {0, *h, 0};
        } else if (const auto h = HeightOf(form5Picture.Get())) {
            display->transform.localPosition = Vector3{0, *h, 0} * scaling;
        }
    }
    Owner().transform.localScale = {scaling, scaling, scaling};
    // The choice is stored even when changeState is false, because OnAction, OnTap and OnLevelUp
    // compare the current state with it, and PetShow reads it too.
    idleState = IdleStateOf(level->form, pet->mood);
    if (StateController* sc = stateController.Get()) sc->SetDefaultState(idleState);
    const float height = IsTadpoleForm(level->form) ? kTadpoleHeight : 0;
    Root().SetWorldPosition(originPosition + Vector3{0, height, 0});
    if (changeState) ChangeState(idleState);
    // Runs after the idle change so that Smoke or Form0Idle has the last word. Either status
    // becomes 1 before it is saved, which makes this a one-time step: the next refresh finds 1 and
    // skips both branches.
    if (pet->status == 2) {
        pet->status = 1;
        SavePet();
        ChangeState(States::Smoke);
        SendToMailbox(MessageMailbox::HomePanel, MessageName::UpdateUI);
    } else if (pet->status == 0) {
        pet->status = 1;
        SavePet();
        ChangeState(States::Form0Idle);
    }
}

void PetController::OnColleagueMessage(const Message& msg) {
    if (!msg.name) return;
    const std::string& name = *msg.name;
    if (name == MessageName::LevelUp) {
        OnLevelUp();
    } else if (name == MessageName::Predation) {
        OnPredation(msg);
    } else if (name == MessageName::Action) {
        OnAction(msg.arg0.value_or(""));
    } else if (name == MessageName::Free) {
        Root().Destroy();
    }
    // "Check" and anything else: nothing to do.
}

void PetController::OnLevelUp() {
    const OwnedPetModel* pet = Pet();
    if (!pet) return;
    // Remembered before the refresh, so that a state change made by RefreshIdle can be told from
    // an action that was already running.
    const std::optional<States> s0 = CurrentState();
    // The row is fetched before lastLevel is updated. When it is missing, the change stays pending
    // and the next message can still celebrate it.
    const auto row = LevelRow(true);
    if (!row) return;
    const bool levelChanged = lastLevel != pet->level;
    if (levelChanged) {
        if (SoundEmitter* sound = levelUpSound.Get()) {
            sound->clip = Sounds::Load("Audio/levelup");
            sound->loop = false;
            sound->Play();
        }
        if (Slider* bar = progressBar.Get()) {
            bar->SetValue(0);
            Tweens::To(*bar, bar->value, 0.0f, 0.0f);
        }
        lastLevel = pet->level;
        SendToMailbox(MessageMailbox::HomePanel, MessageName::LevelUp);
        ShowBubble(row->lvup_dialogue);
    }
    RefreshUI(1);
    RefreshIdle(false);
    const std::optional<States> now = CurrentState();
    // The refresh itself moved the pet on (a status settled): leave it.
    if (!levelChanged && now != idleState && now != s0) return;
    // A level change ends in Smoke, under which PetShow puts in the new form's picture. A plain
    // gain plays the feed state, even over an action that was running before the refresh, such as
    // a jump.
    const States target = levelChanged ? States::Smoke : FeedStateOf(row->form);
    if (!levelChanged && now == target) return;
    ChangeState(target);
}

void PetController::ShowBubble(const std::string& text) {
    Image* image = bubbleImage.Get();
    Label* label = richText.Get();
    if (!image || !label) return;
    SceneObject& bubble = image->Owner();
    // A bubble still showing an earlier level change gives way: its fade
    // and its hiding, still to come, would cut the new one short.
    Tweens::Kill(*image);
    Tweens::Kill(*label);
    Tweens::Kill(bubble);
    bubble.SetActive(true);
    label->text = text;
    // The callbacks run later and may outlive the widgets, so they hold references that are
    // checked before use.
    Ref<Image> imageRef(image);
    Ref<Label> labelRef(label);
    Tweens::NewSequence(*image)
        .Append(
            Tweens::To(bubble, bubble.transform.localScale, Vector3::One(), 0.35f).From({0.5f, 0.5f, 0.5f}))
        .Join(Tweens::To(*image, image->color, WithAlpha(image->color, 1), 0.35f))
        .Join(Tweens::To(*label, label->color, WithAlpha(label->color, 1), 0.35f))
        .OnComplete([imageRef, labelRef] {
            Image* i = imageRef.Get();
            Label* l = labelRef.Get();
            if (!i || !l) return;
            // Built only when the fade-in is over, so it starts from the colours reached then. It
            // waits 1 s and fades for 0.8 s; with the 0.35 s before it, the bubble shows for 2.15
            // s. Alpha stops at 0.1 because hiding the object removes the rest.
            Tweens::NewSequence(*i)
                .AppendInterval(1)
                .Append(Tweens::To(*i, i->color, WithAlpha(i->color, 0.1f), 0.8f))
                .Join(Tweens::To(*l, l->color, WithAlpha(l->color, 0.1f), 0.8f))
                .OnComplete([imageRef] {
                    if (Image* done = imageRef.Get()) done->Owner().SetActive(false);
                });
        });
}

void PetController::OnPredation(const Message& msg) {
    if (!mouth) return;
    const std::string arg0 = msg.arg0.value_or("");
    Log::Info("捕食:{0}", arg0);
    int32_t itemId = -1;
    const auto [end, error] = std::from_chars(arg0.data(), arg0.data() + arg0.size(), itemId);
    // No item to catch: no catch starts, and the insects keep taking taps.
    if (error != std::errc() || end != arg0.data() + arg0.size()) return;
    lastItemId = itemId;
    lastUuid = msg.arg1.value_or("");
    ChangeState(States::Form5PreyOn);
    StartRoutine(TongueAnimation());
    if (GameManager* gm = GameManager::Instance()) gm->inPredation = true;
}

// Actions are taken from the idle state only, so one cannot cut into another. An unknown action
// from level 5 on leaves target at idleState and just enters idle again; below level 5 everything
// but Swim is ignored.
void PetController::OnAction(const std::string& action) {
    const OwnedPetModel* pet = Pet();
    if (!pet || CurrentState() != idleState) return;
    States target = idleState;
    if (action == "Swim") {
        const auto row = LevelRow(true);
        if (!row) return;
        target = IsTadpoleForm(row->form) ? static_cast<States>(4 * row->form) : States::Form5SwimStart;
    } else {
        if (pet->level < 5) return;
        if (action == "Jump") {
            target = States::Form5Jump;
        } else if (action == "Craw") {
            target = static_cast<States>(static_cast<int>(States::Form5Craw0) + Random::Range(0, 3));
        } else if (action == "Win") {
            target = States::Form5Win;
        }
    }
    ChangeState(target);
}

// The busy check comes first, so a pet in the middle of an action refuses whatever its mood. Mood
// then decides: 0 or less always refuses, a pet up to level 4 needs at least 3, and from level 5
// on moods 1 and 2 only lower the chance, while 3 or more passes the gate.
void PetController::OnTap() {
    Log::Debug("宠物被点击");
    const OwnedPetModel* pet = Pet();
    if (!pet) return;
    PetShow* show = Root().GetComponent<PetShow>();
    if (CurrentState() != idleState) {
        if (show) show->Refused(false);
        return;
    }
    bool respond = true;
    if (pet->mood <= 0) {
        respond = false;
    } else if (pet->level <= 4 && pet->mood <= 2) {
        respond = false;
    } else if (pet->level >= 5 && pet->mood == 1) {
        if (Random::Range(0, 100) < 66) {
            Log::Info("由于心情值不满66%概率不响应互动");
            respond = false;
        }
    } else if (pet->level >= 5 && pet->mood == 2) {
        if (Random::Range(0, 100) < 33) {
            Log::Info("由于心情值不满33%概率不响应互动");
            respond = false;
        }
    }
    if (!respond) {
        Log::Info("互动失败");
        if (show) show->Refused(true);
        return;
    }
    const auto row = LevelRow(true);
    if (!row) return;
    const std::vector<States> candidates = TapCandidates(row->form);
    if (candidates.empty()) return;
    ChangeState(candidates[static_cast<size_t>(Random::Range(0, static_cast<int>(candidates.size())))]);
}

// Things found before a co_await may be gone after it, so the insect, the tongue and the manager
// are held by reference or looked up again. A miss plays the same push and pull as a catch; only
// lastItemId, set to -1, tells them apart at the end.
Routine PetController::TongueAnimation() {
    float pushTime = kPushTime;
    float pullTime = kPullTime;
    co_await Seconds{kTongueWait};

    GameManager* gm = GameManager::Instance();
    // Looked up after the wait, because the insect may have left the registry meanwhile. An insect
    // found here also proves that gm is set, which the reach below relies on.
    MosquitoController* insect = gm ? gm->controllers.Find<MosquitoController>(lastUuid) : nullptr;
    const auto row = insect ? LevelRow(true) : std::nullopt;
    SceneObject* mouthObject = mouth.Get();
    if (!insect || !row || !mouthObject) {
        Log::Info("结束捕食");
        if (gm) gm->inPredation = false;
        co_return;
    }

    const Ref<MosquitoController> caughtInsect(insect);
    const Vector3 p = insect->Owner().WorldPosition();
    // tongue_range is a distance on the screen, so it is turned into world units before it is
    // compared with the gap to the insect. With a reach of 3 and an insect 5 units straight to the
    // right, the aim lands 3 units to the right of the mouth.
    const float reach = gm->VirualScreenDistanceToWorld({static_cast<float>(row->tongue_range), 0}).Length();
    const Vector3 mouthAt = mouthObject->WorldPosition();
    const Vector3 m{mouthAt.x, mouthAt.y, 0};
    Vector3 aim = p;
    if ((p - m).Length() > reach) {
        // Out of reach: the tongue stretches its full length towards it.
        aim = m + MosquitoController::UnitTowards(m, p) * reach;
        lastItemId = -1;
        lastUuid.clear();
    }
    if (StateController* sc = stateController.Get()) sc->PlayMusic("tongue");

    BezierMesh* tongue = bezierMesh.Get();
    if (tongue) {
        const Vector3 scale = mouthObject->WorldScale();
        const Vector3 d = aim - mouthAt;
        // The control points are in the mouth's own space, so the world offset is divided by the
        // mouth's scale: 4 units at scale 2 become 2. An axis with scale 0 gives 0 instead of a
        // division by zero. The middle control point lies halfway, which keeps the tongue
        // straight.
        const Vector3 local{scale.x != 0 ? d.x / scale.x : 0, scale.y != 0 ? d.y / scale.y : 0,
                            scale.z != 0 ? d.z / scale.z : 0};
        tongue->controlPoints = {Vector3{}, local / 2, local};
        tongue->hidden = false;
    }
    // The fraction is set before the time is taken off, so the push ends short of full length.
    // With frames of 0.03 s it starts at the minimum, then reads 0.375 and 0.75, and the pull
    // begins from 0.75.
    while (pushTime > 0) {
        if (BezierMesh* t = bezierMesh.Get())
            t->endRatio = std::max(BezierMesh::kMinEndRatio, (kPushTime - pushTime) / kPushTime);
        pushTime -= Time::FrameTime();
        co_await NextFrame{};
    }
    // Back in a straight line from where the push left it down to the floor.
    // The strip is looked up afresh: frames have passed since it was shot.
    const BezierMesh* pushedOut = bezierMesh.Get();
    const float pushed = pushedOut ? pushedOut->endRatio : BezierMesh::kMinEndRatio;
    Ref<PetShow> show(Root().GetComponent<PetShow>());
    if (PetShow* s = show.Get(); s && lastItemId >= 0 && caughtInsect) s->HoldInsect(caughtInsect->Owner());
    while (pullTime > 0) {
        if (BezierMesh* t = bezierMesh.Get()) {
            // The strip drawn this frame was built from the fraction set last frame.
            if (PetShow* s = show.Get()) s->MoveInsect(t->TipWorld());
            t->endRatio = BezierMesh::kMinEndRatio +
                          (pushed - BezierMesh::kMinEndRatio) * std::max(0.0f, pullTime / kPullTime);
        }
        pullTime -= Time::FrameTime();
        co_await NextFrame{};
    }
    if (BezierMesh* t = bezierMesh.Get()) t->hidden = true;
    if (PetShow* s = show.Get(); s && mouth) s->SwallowInsect(mouth->WorldPosition());

    gm = GameManager::Instance();
    // A miss ends the catch here, while after a hit inPredation stays set until the question is
    // answered or cannot be asked.
    if (lastItemId < 0) {
        Log::Info("结束捕食");
        if (gm) gm->inPredation = false;
        co_return;
    }
    const std::string caught = lastUuid;
    if (gm) gm->controllers.Remove(caught);
    SendToMailbox(MessageMailbox::Mosquito, MessageName::Destroy, caught);
    Invoke("ShowAlert", kAlertDelay, [this] { ShowAlert(); });
}

void PetController::ShowAlert() {
    if (lastItemId < 0) return;
    const auto item =
        Query<ItemModel>(DatabaseManager::Instance().ExcelConnection()).Where("id", lastItemId).First();
    if (!item) {
        lastItemId = -1;
        // No question to ask: the catch ends here, so the insects take taps again.
        if (GameManager* gm = GameManager::Instance()) gm->inPredation = false;
        return;
    }
    Log::Info("结束捕食");
    // This check only writes a log line; the question is asked whether or not the cage is full,
    // and AddItemToCage later reports how many were put in.
    if (const auto serial = DatabaseManager::CurrentSerial()) {
        auto& data = DatabaseManager::Instance().DataConnection();
        const auto fullest = Query<OwnedItemModel>(data)
                                 .Where("sn", *serial)
                                 .Where("itemId", item->id)
                                 .OrderByDescending("num")
                                 .First();
        const int rows = Query<OwnedItemModel>(data).Where("sn", *serial).Count();
        if (fullest && rows == DatabaseManager::kCageRows && fullest->num >= item->stack_num) {
            Log::Info("笼子，满了怎么办");
        }
    }
    // The answer may come after this function has returned, so the callback keeps its own copy of
    // the item and a checked reference to the show.
    const ItemModel caught = *item;
    Ref<PetShow> show(Root().GetComponent<PetShow>());
    const bool asked = AlertPresenter::Show(
        kPredationPanel, fmt::format("捉到了\"{0}\"，要吃掉还是关进笼子里呢？", caught.name),
        [caught, show](bool confirmed) {
            GameManager* gm = GameManager::Instance();
            if (gm) gm->inPredation = false;
            if (confirmed) {
                if (gm && gm->ownedPetModel) gm->AddExpAndMood(caught.exp_supply, caught.mood_supply);
                return;
            }
            const int n = DatabaseManager::Instance().AddItemToCage(caught, 1);
            Log::Info("{0}放进笼子{1}个, 实际放入{2}个", caught.name, 1, n);
            if (PetShow* s = show.Get(); s && n > 0) s->Caged(caught.icon);
        });
    if (!asked) {
        // Nobody to ask: the catch ends unanswered, so insects take taps again.
        if (GameManager* gm = GameManager::Instance()) gm->inPredation = false;
    }
    // Cleared at once, as the callback works from its copy; a second run of ShowAlert would stop
    // at its first check.
    lastItemId = -1;
}

}  // namespace fp
