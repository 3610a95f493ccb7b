/*
 * Gathers log lines in a sink that any thread may write to, copies them once a frame and shows
 * them beside a snapshot of the game state. OnUpdate drives it: it takes the copy, then refreshes
 * an open overlay or, once the gesture is enabled, looks for the opening press. Open or shut is
 * kept in the overlay's active flag alone, which Open, Close and Toggle work on.
 */
#include "ui/DebugConsole.hpp"

#include <cmath>
#include <exception>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <spdlog/sinks/base_sink.h>

#include "data/DatabaseManager.hpp"
#include "data/OwnedGoldModel.hpp"
#include "data/OwnedItemModel.hpp"
#include "data/OwnedPetModel.hpp"
#include "engine/assets/FieldBinder.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/Screen.hpp"
#include "engine/services/EngineServices.hpp"
#include "engine/ui/Label.hpp"
#include "game/GameManager.hpp"

namespace fp {

// Keeps the last lines written to the log, errors marked. Lines may come
// from any thread; the console reads them on the main thread.
struct DebugConsole::Sink : spdlog::sinks::base_sink<std::mutex> {
    std::deque<std::string> lines;
    // Separate from the mutex base_sink holds around sink_it_: that one is protected, so OnUpdate
    // needs another lock to read the lines.
    std::mutex linesMutex;

    void sink_it_(const spdlog::details::log_msg& msg) override {
        std::string text = Shortened(std::string_view(msg.payload.data(), msg.payload.size()));
        // The mark goes on after shortening, so it does not count towards kMaxLineBytes and cannot
        // be cut off.
        if (msg.level >= spdlog::level::err) text = kErrorMark + text;
        std::lock_guard lock(linesMutex);
        lines.push_back(std::move(text));
        if (lines.size() > kMaxLines) lines.pop_front();
    }
    void flush_() override {}
};

// Example: in a 300-byte line whose bytes 254 to 256 form one character, the cut moves from 256
// back to 254, and the result is the first 254 bytes followed by "… (300 bytes)".
std::string DebugConsole::Shortened(std::string_view line) {
    if (line.size() <= kMaxLineBytes) return std::string(line);
    // Cut before a continuation byte never splits a character.
    size_t cut = kMaxLineBytes;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    return std::string(line.substr(0, cut)) + "… (" + std::to_string(line.size()) + " bytes)";
}

DebugConsole::DebugConsole() = default;
DebugConsole::~DebugConsole() = default;

void DebugConsole::Fields(FieldBinder& f) {
    f("overlay", overlay);
    f("logText", logText);
    f("stateText", stateText);
    f("holdSeconds", holdSeconds);
    f("corner", corner);
}

void DebugConsole::OnCreate() {
    sink_ = std::make_shared<Sink>();
    Log::AddSink(sink_);
    if (SceneObject* o = overlay.Get()) o->SetActive(false);
}

void DebugConsole::OnDestroy() {
    if (sink_) Log::RemoveSink(sink_);
    sink_.reset();
}

void DebugConsole::EnableGesture() {
    gestureEnabled_ = true;
}

bool DebugConsole::IsOpen() const {
    SceneObject* o = overlay.Get();
    return o && o->ActiveSelf();
}

void DebugConsole::Open() {
    if (SceneObject* o = overlay.Get()) o->SetActive(true);
    Refresh();
}

void DebugConsole::Close() {
    if (SceneObject* o = overlay.Get()) o->SetActive(false);
}

void DebugConsole::Toggle() {
    if (IsOpen()) {
        Close();
    } else {
        Open();
    }
}

void DebugConsole::OnUpdate() {
    if (sink_) {
        // The lock ends with this block, before Refresh runs: anything logged on this thread while
        // holding it would enter sink_it_ and wait for the same mutex.
        std::lock_guard lock(sink_->linesMutex);
        lines_ = sink_->lines;
    }
    if (IsOpen()) {
        Refresh();
    } else if (gestureEnabled_ && PressedInCorner()) {
        Open();
    }
}

// A finger qualifies by where it went down, its age and its net distance from that start. Both
// distances scale with the screen height: at height 1000 and corner 0.12 the press must start at x
// up to 120 and y from 880.
bool DebugConsole::PressedInCorner() {
    EngineServices* services = EngineServices::Of(GetWorld());
    if (!services) return false;
    const Input& input = services->GetInput();
    const float side = corner * static_cast<float>(Screen::Height());
    const float still = input.tapMaxMovement * static_cast<float>(Screen::Height());
    bool usedStillDown = false;
    for (const Finger& f : input.Fingers()) {
        if (f.index == usedFinger_) {
            // The press that opened the console is passed over until lifted, so closing the
            // overlay with that finger still down does not open it again.
            usedStillDown = !f.up;
            continue;
        }
        if (f.up) continue;
        const Vector2 start = f.startScreenPosition;
        const bool inCorner = start.x <= side && start.y >= static_cast<float>(Screen::Height()) - side;
        const Vector2 moved = f.screenPosition - start;
        if (inCorner && f.age >= holdSeconds && std::hypot(moved.x, moved.y) <= still) {
            usedFinger_ = f.index;
            return true;
        }
    }
    // Reached when no finger qualified; a used finger that is lifted or gone from the list is
    // forgotten, and its index may open the console again.
    if (!usedStillDown) usedFinger_ = -1;
    return false;
}

std::string DebugConsole::DescribeState() {
    std::string text;
    GameManager* gm = GameManager::Instance();
    const std::optional<std::string> sn = gm ? gm->sn : std::nullopt;
    text += fmt::format("sn: {}\n", sn.value_or("(unset)"));
    if (!sn) return text;
    try {
        DatabaseManager& db = DatabaseManager::Instance();
        const auto gold = db.QueryModel<OwnedGoldModel>();
        text += fmt::format("coins: {}\n", gold ? std::to_string(gold->num) : "(none)");
        if (gm && gm->ownedPetModel) {
            const OwnedPetModel& p = *gm->ownedPetModel;
            text += fmt::format("pet: level {} exp {} mood {} totalExp {} status {}\n", p.level, p.exp,
                                p.mood, p.totalExp, p.status);
            text +=
                fmt::format("fed {}  mood care {}\n", p.feedDatetime.ToString(), p.moodDatetime.ToString());
        } else {
            text += "pet: (none)\n";
        }
        std::string cage;
        for (const OwnedItemModel& row : db.GetModels<OwnedItemModel>()) {
            cage += fmt::format("{}{}×{}", cage.empty() ? "" : ", ", row.itemId, row.num);
        }
        text += "cage: " + (cage.empty() ? std::string("(empty)") : cage) + "\n";
        text += fmt::format("insects flying: {}  catching: {}\n", gm ? gm->controllers.Count() : 0,
                            gm && gm->inPredation ? "yes" : "no");
    } catch (const std::exception& failure) {
        // What was collected before the failure stays in the text, with the failure as its last
        // line.
        text += fmt::format("data: {}\n", failure.what());
    }
    return text;
}

void DebugConsole::Refresh() {
    if (Label* label = logText.Get()) {
        std::string text;
        for (const std::string& line : lines_) {
            text += line;
            text += '\n';
        }
        label->text = std::move(text);
    }
    if (Label* label = stateText.Get()) label->text = DescribeState();
}

}  // namespace fp
