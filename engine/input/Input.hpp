// Fingers and taps for one World (part of its EngineServices).
//
// Feeding: tests, scenarios and the window (mouse and touch alike) call
// Press / Move / Lift; what is fed between two frames takes effect, in
// order, at the start of the next frame (the loop's AfterStarts), so the
// whole frame sees one finger list.
//
// The list holds the fingers that are down and those lifted in this frame
// (each for exactly one frame after lifting), with their positions now and
// in the last frame.
//
// Taps: a finger lifted within tapMaxSeconds of going down and within
// tapMaxMovement × screen height of where it went down. Each tap goes, at
// its lift position, first to the user interface: the topmost tap target
// there takes it, and the nearest effective Button on it or above it runs
// its handlers (a tap target that belongs to no button just swallows the
// tap). Only when the interface has no tap target there does the topmost
// 2D box take it (see Box). Then every finger-tap listener hears of it,
// wherever it landed.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "engine/input/Finger.hpp"

namespace fp {

class Box;
class Button;
class World;

class Input {
public:
    using TapListener = std::function<void(const Finger&)>;

    explicit Input(World& world);

    // --- feeding (applied at the start of the next frame) ---
    void Press(int finger, Vector2 screenPixels);
    void Move(int finger, Vector2 screenPixels);
    void Lift(int finger);  // where it last was
    void Lift(int finger, Vector2 screenPixels);
    // Press and lift in the same next frame, with a finger of its own.
    void Tap(Vector2 screenPixels);

    // --- this frame ---
    const std::vector<Finger>& Fingers() const { return fingers_; }
    // The finger with this index that is down (or was lifted this frame).
    const Finger* FindFinger(int index) const;

    float tapMaxSeconds = 0.5f;
    float tapMaxMovement = 0.03f;  // fraction of the screen height

    // Finger-tap event. A listener bound to a component hears nothing while
    // the component is not effective and is dropped once it is gone. The id
    // is for RemoveTapListener.
    int AddTapListener(TapListener listener);
    int AddTapListener(Component& owner, TapListener listener);
    void RemoveTapListener(int id);

    // The buttons held now: a finger that is down went down on the button
    // and is still over it (sliding off lets go of the look; a tap there
    // would not count either). The drawer shows these pressed.
    std::vector<Button*> HeldButtons() const;

    // What the last tap reached (for tests and scenario logs).
    struct TapResult {
        Vector2 screenPosition{};
        Ref<SceneObject> uiTarget;  // the interface's tap target, if any
        Ref<Button> button;         // the button that ran, if any
        Ref<SceneObject> box;       // the object whose box took it, if any
    };
    const TapResult& LastTap() const { return lastTap_; }

    // --- queries ---
    bool IsOverUi(Vector2 screenPixels) const;
    // The object whose 2D box is topmost under the point, or nullptr.
    SceneObject* BoxAt(Vector2 screenPixels) const;
    // Where to tap an object: the centre of its interface rectangle, else of
    // its box, else its position, on the screen; none without a way there.
    static std::optional<Vector2> ScreenPointOf(const SceneObject& object);

    // Called by EngineServices at the start of each frame.
    void BeginFrame();

private:
    enum class Kind { Press, Move, Lift, LiftHere };
    struct Event {
        Kind kind;
        int finger;
        Vector2 position;
    };
    struct Listener {
        int id;
        bool bound;
        Ref<Component> owner;
        TapListener call;
    };

    Finger* Live(int index);
    void Route(const Finger& finger);
    // The nearest effective button on or above the topmost tap target there.
    Button* ButtonAt(Vector2 screenPixels) const;

    World* world_;
    std::vector<Finger> fingers_;
    std::vector<Event> queue_;
    std::vector<std::pair<int, Ref<Button>>> pressedOn_;  // finger index → the button it went down on
    std::vector<Listener> listeners_;
    TapResult lastTap_;
    int nextListener_ = 1;
    int nextTapFinger_ = 1 << 20;  // fingers of Tap(), away from real indices
};

}  // namespace fp
