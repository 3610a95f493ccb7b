/*
 * Flies a picture from one random point of a band to the next and lets a tap ask for its capture.
 * OnStart reads the flight lists, fixes `origin` and picks the first target; OnUpdate then steps
 * along `direction` and on arrival draws target, direction and speed anew. Capture and removal go
 * through mailboxes: OnTap only sends a request, and the insect leaves when a Destroy message
 * carries its uuid.
 */
#include "pet/MosquitoController.hpp"

#include <limits>

#include <nlohmann/json.hpp>

#include "data/DatabaseManager.hpp"
#include "data/ItemModel.hpp"
#include "data/Query.hpp"
#include "engine/assets/FieldBinder.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/Log.hpp"
#include "game/GameManager.hpp"
#include "host/Mediator.hpp"
#include "host/MessageCatalogue.hpp"

namespace fp {

void MosquitoController::Fields(FieldBinder& f) {
    f("uuid", uuid);
    f("id", id);
    f("flyable", flyable);
    f("picture", picture);
}

Vector3 MosquitoController::UnitTowards(Vector3 from, Vector3 to) {
    const Vector3 d = to - from;
    const float length = d.Length();
    // Written as a negation so that a NaN length also gives the zero vector instead of spreading
    // into the position.
    if (!(length > 0)) return {};
    return d / length;
}

std::vector<int32_t> MosquitoController::ParseList(const std::string& text) {
    // With exceptions switched off, malformed text parses to a discarded value, which is no array
    // and so gives the empty list.
    const auto j = nlohmann::json::parse(text, nullptr, false);
    std::vector<int32_t> out;
    if (!j.is_array()) return out;
    for (const auto& v : j) {
        // Stops at the first unusable element and keeps those before it: "[120, 200.5, 90]" gives
        // {120}.
        if (!v.is_number_integer()) break;
        const auto wide = v.get<int64_t>();
        // Tested unsigned because a value above the int64 range wraps: 18446744073709551615 would
        // become −1 and pass the check below.
        if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX)) break;
        if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max()) break;
        out.push_back(static_cast<int32_t>(wide));
    }
    return out;
}

void MosquitoController::OnStart() {
    if (!picture) picture.Set(Owner().GetComponentInChildren<PictureRenderer>());
    if (PictureRenderer* p = picture.Get()) {
        p->order = id;
        // Saved before OnUpdate starts overwriting the flip, which it works out from this value.
        originFlipX = p->flipX;
    }
    if (Mediator* bus = Mediator::Instance()) {
        bus->RegisterMaibox(MessageMailbox::Mosquito, this);
        registered_ = true;
    }

    const auto item = Query<ItemModel>(DatabaseManager::Instance().ExcelConnection()).Where("id", id).First();
    if (item) {
        heights = ParseList(item->fly_height);
        widths = ParseList(item->fly_width);
        speeds = ParseList(item->fly_speed);
    }
    GameManager* gm = GameManager::Instance();
    if (!gm) return;  // no conversion to world units: it stays where it was made
    const Vector3 o = gm->VirualScreenToWorld({0, 0});
    origin = {kOriginX, o.y, o.z};
    Vector2 start{};
    if (HasBand()) {
        Log::Info("生成:{0} 高度:{1}~{2}", item ? item->name : std::string(), heights[0], heights[1]);
        // Widths count leftwards, hence the minus signs: [100, 300] puts the x offset between −100
        // and −300.
        start = {static_cast<float>(Random::Range(-widths[0], -widths[1])),
                 static_cast<float>(Random::Range(heights[0], heights[1]))};
        target = DrawPoint();
    }
    Owner().SetWorldPosition(origin + gm->VirualScreenDistanceToWorld(start));
    // Reads the position back, so it has to follow the placement above.
    direction = UnitTowards(Owner().WorldPosition(), target);
    DrawSpeed();
}

// Callers check HasBand and the game manager first; the indexing and the dereference here rely on
// it.
Vector3 MosquitoController::DrawPoint() const {
    const Vector2 d{static_cast<float>(Random::Range(-widths[0], -widths[1])),
                    static_cast<float>(Random::Range(heights[0], heights[1]))};
    return origin + GameManager::Instance()->VirualScreenDistanceToWorld(d);
}

void MosquitoController::DrawSpeed() {
    // A short list leaves `speed` as it was, 1 at the start.
    if (speeds.size() < 2) return;
    // Both bounds are converted in one call, the slow one as x and the fast one as y.
    const Vector3 v = GameManager::Instance()->VirualScreenDistanceToWorld(
        {static_cast<float>(speeds[0]), static_cast<float>(speeds[1])});
    speed = Random::Range(v.x, v.y);
}

void MosquitoController::OnUpdate() {
    // Target and direction stay as they are, so flight resumes on the same leg when this turns
    // true again.
    if (!flyable) return;
    const Vector3 position = Owner().WorldPosition();
    const Vector3 step = direction * Time::FrameTime() * speed;
    if (PictureRenderer* p = picture.Get()) p->flipX = direction.x > 0 ? !originFlipX : originFlipX;
    // Already past the target (the last step overshot it): onto it.
    const Vector3 toTarget = target - position;
    // A negative product means the step leads away from the target on that axis: a step of 0.05
    // with the target 0.02 behind gives −0.001.
    if (step.x * toTarget.x < 0 || step.y * toTarget.y < 0) {
        Owner().SetWorldPosition(target);
    } else {
        Owner().SetWorldPosition(position + step);
    }
    if ((target - Owner().WorldPosition()).Length() >= kArrival) return;
    if (!HasBand() || !GameManager::Instance()) {
        // Nowhere else to go: it settles on the target and hovers there.
        Owner().SetWorldPosition(target);
        // A zero direction makes later steps zero and brings back the authored flip.
        direction = {};
        return;
    }
    target = DrawPoint();
    direction = UnitTowards(Owner().WorldPosition(), target);
    DrawSpeed();
}

void MosquitoController::OnTap() {
    GameManager* gm = GameManager::Instance();
    if (gm && gm->inPredation) {
        Log::Info("捕食中不能同时捕食两个");
        return;
    }
    // Also reached without a game manager, as the busy test then does not apply.
    SendToMailbox(MessageMailbox::Pet, MessageName::Predation, std::to_string(id), uuid);
}

void MosquitoController::OnColleagueMessage(const Message& msg) {
    if (msg.name != MessageName::Destroy) return;
    // Insects share one mailbox, so the uuid picks out the one to remove.
    if (msg.arg0 == uuid) Owner().Destroy();
}

void MosquitoController::OnDestroy() {
    // Stays false when no mediator existed at the start, so there is nothing to undo.
    if (!registered_) return;
    if (Mediator* bus = Mediator::Instance()) bus->UnregisterMaibox(MessageMailbox::Mosquito, this);
    registered_ = false;
}

}  // namespace fp
