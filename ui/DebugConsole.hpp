// The in-game debug console: an overlay with the recent log lines (errors
// marked "[错误] ") and the state of the game (serial, coins, the pet
// record, the cage rows). It stays shut until EnableGesture (the home panel
// calls it once the host has reported coins); from then on a finger held
// still for holdSeconds in the screen's top-left corner opens it. Toggle is
// for a key of the desktop window; Close for the overlay's close button.
//
// The lines come from a log sink the console adds to the game's log while
// it exists (it sees every line from its creation on, whatever the console
// threshold); it keeps the last kMaxLines of them, each at most
// kMaxLineBytes long: a longer line keeps its first kMaxLineBytes bytes (cut
// at a character's start) and then "… (N bytes)" with its whole length. The
// log itself keeps every line whole.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace fp {

class Label;

class DebugConsole final : public Component {
public:
    static constexpr size_t kMaxLines = 40;
    static constexpr size_t kMaxLineBytes = 256;
    static constexpr const char* kErrorMark = "[错误] ";

    Ref<SceneObject> overlay;  // shown while open; shut at creation
    Ref<Label> logText;        // the recent lines, oldest first
    Ref<Label> stateText;      // serial, coins, pet, cage
    float holdSeconds = 1.0f;  // how long the opening press lasts
    float corner = 0.12f;      // side of the corner square, fraction of the screen height

    DebugConsole();
    ~DebugConsole() override;
    void Fields(FieldBinder& f) override;

    void EnableGesture();
    bool GestureEnabled() const { return gestureEnabled_; }
    void Open();
    void Close();
    void Toggle();
    bool IsOpen() const;

    // The lines kept, oldest first, errors marked.
    const std::deque<std::string>& Lines() const { return lines_; }
    // The state as the overlay shows it, read afresh.
    static std::string DescribeState();
    // A log line as the console keeps it.
    static std::string Shortened(std::string_view line);

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void Refresh();
    bool PressedInCorner();

    struct Sink;
    std::shared_ptr<Sink> sink_;
    std::deque<std::string> lines_;  // a copy of the sink's, taken each frame
    bool gestureEnabled_ = false;
    int usedFinger_ = -1;  // the finger that opened it, until lifted
};

}  // namespace fp
