// A tireless player for long headless runs (the soak, the crash test, the
// benchmarks). Each Act() looks at the screen, does one thing a player
// would do, by tapping the screen where the control is (through the normal
// hit tests), and runs one frame:
//   a panel is open           → answers it: a catch question eat and cage
//                               in turn, any other panel closed or
//                               cancelled (a tap meant for an insect may
//                               open one: help, or the exit question);
//   no pet, or the pet away   → the adopt button (adopt, or fetch back);
//   a frog with insects       → the insect nearest the mouth, unless a
//                               catch is under way (then a frame passes);
//   a frog without insects    → the host reports coins for insects
//                               ("GetLastGold" with insectCoins);
//   coins for a feeding       → the feed button;
//   otherwise                 → the host reports coins ("GetGold").
// Feeding and catching take turns once the pet is a frog. Between two
// decisions `pause` frames pass, so that animations and panels settle.
// Main thread only; the run must be started.
#pragma once

#include <cstdint>
#include <string>

namespace fp {

class Button;
class GameRun;
class SceneObject;

class AutoPlayer {
public:
    struct Counts {
        uint64_t adopts = 0;
        uint64_t feeds = 0;
        uint64_t shots = 0;  // taps on an insect
        uint64_t eaten = 0;  // catch questions answered "eat"
        uint64_t caged = 0;  // ... answered "cage"
        uint64_t coinReports = 0;
        uint64_t insectReports = 0;
        uint64_t otherPanels = 0;
    };

    explicit AutoPlayer(GameRun& run);

    // A scene whose Canvas holds no home panel gets one from the template
    // "UI/HomePanel" (a scene of the engine's tests, or a home scene laid
    // out before its panel): call it right after the run's start, before
    // the first frame. True when the scene has a home panel afterwards.
    static bool EnsureHomePanel(GameRun& run);

    // One decision and the frames that follow it (1 + pause). Returns what
    // was done ("feed", "shot", "answer", "adopt", "coins", "insects",
    // "panel", "wait").
    std::string Act();

    uint64_t pause = 20;          // frames between two decisions
    long long feedCoins = 200;    // coins a "GetGold" report brings
    long long insectCoins = 100;  // coins a "GetLastGold" report is for
    const Counts& GetCounts() const { return counts_; }
    uint64_t FramesRun() const { return frames_; }

    // The open panel created last, or null.
    SceneObject* TopPanel() const;
    // Taps the screen at the object (its interface rectangle, else its box,
    // else its position) and runs one frame; false when it is not shown.
    bool TapOnScreen(SceneObject& object);
    // The insects flying now.
    size_t InsectsFlying() const;
    // The insect nearest the pet's mouth (or any, without a mouth), or null.
    SceneObject* NearestInsect() const;

private:
    bool AnswerPanel(SceneObject& panel);
    bool TapButton(Button* button);
    void Frames(uint64_t n);

    GameRun& run_;
    Counts counts_;
    bool eatNext_ = true;
    bool catchNext_ = true;
    uint64_t frames_ = 0;
};

}  // namespace fp
