/*
 * Turns queued finger events into the frame's finger list, picks out the taps and delivers them.
 * Events wait in queue_ until BeginFrame, which ages the known fingers, applies the events in
 * order, judges the lifted fingers and passes each tap to Route. Route tries the interface first,
 * then the boxes, and then calls the listeners. HeldButtons relies on pressedOn_, which BeginFrame
 * fills as fingers go down.
 */
#include "engine/input/Input.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/World.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/Box.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/PictureRenderer.hpp"
#include "engine/render/Screen.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/UiLayout.hpp"

namespace fp {

Input::Input(World& world) : world_(&world) {}

void Input::Press(int finger, Vector2 p) {
    queue_.push_back({Kind::Press, finger, p});
}
void Input::Move(int finger, Vector2 p) {
    queue_.push_back({Kind::Move, finger, p});
}
void Input::Lift(int finger) {
    // The zero position goes unread; BeginFrame moves the finger before lifting it only for
    // LiftHere.
    queue_.push_back({Kind::Lift, finger, {}});
}
void Input::Lift(int finger, Vector2 p) {
    queue_.push_back({Kind::LiftHere, finger, p});
}

void Input::Tap(Vector2 p) {
    // A fresh index for each call, so the press is not taken as a move of a finger that is still
    // down.
    const int finger = nextTapFinger_++;
    Press(finger, p);
    Lift(finger);
}

const Finger* Input::FindFinger(int index) const {
    for (const Finger& f : fingers_) {
        if (f.index == index) return &f;
    }
    return nullptr;
}

// Skips lifted fingers, so an index pressed again in the frame of its lift gets a new entry
// instead of changing the lifted one.
Finger* Input::Live(int index) {
    for (Finger& f : fingers_) {
        if (f.index == index && !f.up) return &f;
    }
    return nullptr;
}

int Input::AddTapListener(TapListener listener) {
    const int id = nextListener_++;
    listeners_.push_back({id, false, {}, std::move(listener)});
    return id;
}

int Input::AddTapListener(Component& owner, TapListener listener) {
    const int id = nextListener_++;
    listeners_.push_back({id, true, Ref<Component>(&owner), std::move(listener)});
    return id;
}

void Input::RemoveTapListener(int id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

bool Input::IsOverUi(Vector2 p) const {
    return UiLayout::HitTest(*world_, p) != nullptr;
}

SceneObject* Input::BoxAt(Vector2 p) const {
    const Camera* camera = Camera::Main(*world_);
    if (!camera) return nullptr;
    const Vector2 at = camera->ScreenToWorld(p, 0).XY();
    Box* best = nullptr;
    float bestZ = 0;
    int bestOrder = 0;
    for (Box* box : world_->FindComponents<Box>()) {
        if (!box->IsEffective() || !box->ContainsWorldPoint(at)) continue;
        const float z = box->Owner().WorldPosition().z;
        const auto* picture = box->Owner().GetComponent<PictureRenderer>();
        // A box without a picture counts as order 0, so at equal z it beats a picture with a
        // negative order.
        const int order = picture ? picture->order : 0;
        // Nearer the camera wins, then the higher drawing order, then the later made.
        if (!best || z < bestZ || (z == bestZ && order >= bestOrder)) {
            best = box;
            bestZ = z;
            bestOrder = order;
        }
    }
    return best ? &best->Owner() : nullptr;
}

std::optional<Vector2> Input::ScreenPointOf(const SceneObject& object) {
    if (UiLayout::RootOf(object)) {
        // An interface object without a rectangle falls through to its box or its position.
        if (const auto r = UiLayout::ScreenRect(object)) return r->Center();
    }
    const Camera* camera = Camera::Main(object.GetWorld());
    if (!camera) return std::nullopt;
    if (const auto* box = object.GetComponent<Box>()) {
        const Vector2 c = box->WorldRect().Center();
        return camera->WorldToScreen({c.x, c.y, 0});
    }
    return camera->WorldToScreen(object.WorldPosition());
}

// Climbs from the tap target through its parents, so a tap on a label inside a button finds the
// button. A button that is not effective is passed over and the climb goes on.
Button* Input::ButtonAt(Vector2 p) const {
    for (SceneObject* o = UiLayout::HitTest(*world_, p); o; o = o->Parent()) {
        Button* b = o->GetComponent<Button>();
        if (b && b->IsEffective()) return b;
    }
    return nullptr;
}

std::vector<Button*> Input::HeldButtons() const {
    std::vector<Button*> out;
    for (const auto& [index, button] : pressedOn_) {
        const Finger* f = FindFinger(index);
        Button* b = button.Get();
        // The hit test is repeated at the finger's present position. The pressedOn_ entry stays
        // while the finger is listed, so sliding back onto the button counts as holding it again.
        if (!f || f->up || !b || ButtonAt(f->screenPosition) != b) continue;
        // Two fingers on the same button list it once.
        if (std::find(out.begin(), out.end(), b) == out.end()) out.push_back(b);
    }
    return out;
}

void Input::BeginFrame() {
    const float dt = world_->FrameTime();
    std::erase_if(fingers_, [](const Finger& f) { return f.up; });
    // Must follow the removal above, since it drops the entries whose finger is no longer in the
    // list.
    std::erase_if(pressedOn_, [this](const auto& p) { return !FindFinger(p.first); });
    // Done before the new events: a finger moved from x 10 to 25 in this frame then has 10 as its
    // last position, and one pressed in this frame keeps age 0.
    for (Finger& f : fingers_) {
        f.lastScreenPosition = f.screenPosition;
        f.down = false;
        f.age += dt;
    }

    std::vector<Event> events;
    // Emptying the queue first means that events fed by tap handlers during this call wait for the
    // next frame.
    events.swap(queue_);
    for (const Event& e : events) {
        switch (e.kind) {
            case Kind::Press: {
                if (Live(e.finger)) {
                    Log::Debug("finger {} pressed while down: taken as a move", e.finger);
                    Live(e.finger)->screenPosition = e.position;
                    break;
                }
                Finger f;
                f.index = e.finger;
                f.screenPosition = f.lastScreenPosition = f.startScreenPosition = e.position;
                f.down = true;
                f.startedOverGui = IsOverUi(e.position);
                fingers_.push_back(f);
                if (Button* b = ButtonAt(e.position)) pressedOn_.emplace_back(e.finger, Ref<Button>(b));
                break;
            }
            case Kind::Move:
                if (Finger* f = Live(e.finger)) f->screenPosition = e.position;
                break;
            case Kind::Lift:
            case Kind::LiftHere:
                if (Finger* f = Live(e.finger)) {
                    if (e.kind == Kind::LiftHere) f->screenPosition = e.position;
                    f->up = true;
                }
                break;
        }
    }

    const float slop = tapMaxMovement * Screen::Size().y;
    for (Finger& f : fingers_) {
        if (!f.up) continue;
        // Both limits are inclusive, and only the distance between start and end counts, not the
        // path. With tapMaxMovement 0.03 and a screen 1000 pixels high, slop is 30: a finger
        // lifted 20 pixels from its start can be a tap, one 40 pixels away cannot.
        f.tapped = f.age <= tapMaxSeconds && (f.screenPosition - f.startScreenPosition).Length() <= slop;
    }
    // Routing may make or remove fingers' listeners, never fingers: a copy of
    // the taps keeps the walk simple all the same.
    std::vector<Finger> taps;
    for (const Finger& f : fingers_) {
        if (f.tapped) taps.push_back(f);
    }
    for (const Finger& f : taps) Route(f);
}

void Input::Route(const Finger& finger) {
    // Started afresh for each tap, so after two taps in one frame only the second is reported.
    lastTap_ = TapResult{};
    lastTap_.screenPosition = finger.screenPosition;
    if (SceneObject* hit = UiLayout::HitTest(*world_, finger.screenPosition)) {
        lastTap_.uiTarget.Set(hit);
        // When Tap() returns false, button stays unset, but uiTarget is set and the boxes still
        // get nothing.
        if (Button* b = ButtonAt(finger.screenPosition); b && b->Tap()) lastTap_.button.Set(b);
    } else if (SceneObject* target = BoxAt(finger.screenPosition)) {
        lastTap_.box.Set(target);
        // Index walk: a handler may add components to its object.
        for (size_t i = 0; i < target->Components().size(); ++i) {
            Component& c = *target->Components()[i];
            if (!c.IsEffective()) continue;
            world_->Guard(c, "OnTap", [&] { c.OnTap(); });
        }
    }
    // Walks a copy because a listener may add or remove listeners. One added now first hears the
    // next tap; one removed during the walk is still called for this tap.
    const auto listeners = listeners_;
    for (const Listener& l : listeners) {
        if (l.bound && (!l.owner || !l.owner->IsEffective())) continue;
        // A listener that throws is logged, and the rest still hear the tap.
        try {
            if (l.call) l.call(finger);
        } catch (const std::exception& e) {
            Log::Error("finger tap listener failed: {}", e.what());
        } catch (...) {
            Log::Error("finger tap listener failed: unknown failure");
        }
    }
    // A listener whose owner is merely not effective stays listed and can hear later taps.
    std::erase_if(listeners_, [](const Listener& l) { return l.bound && !l.owner; });
}

}  // namespace fp
