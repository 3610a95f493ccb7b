/*
 * Plays parsed scenario steps against a live GameRun and stops at the first one that fails. Run
 * starts the game and hands each step to Execute, which picks the action by kind; game frames go
 * through RunFrames, which keeps the frame count, the progress line and the close notice. Taps and
 * answers share TapWhenReady, which asks a finder for the target round after round and then taps
 * its screen point, while expectations are checked against a fresh StateDump or the transcript's
 * counts. Changes to the host's answers are also written to options_, because a restart builds the
 * next GameRun from it.
 */
#include "app/ScenarioRunner.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <set>

#include "app/OpenPanels.hpp"
#include "app/ScenarioParser.hpp"
#include "app/StateDump.hpp"
#include "data/DateTimeUtilities.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/Clock.hpp"
#include "engine/platform/Device.hpp"
#include "engine/platform/Paths.hpp"
#include "engine/render/Screen.hpp"
#include "engine/services/EngineServices.hpp"
#include "engine/ui/Button.hpp"
#include "game/GameManager.hpp"
#include "host/StandInHost.hpp"

namespace fp {

namespace {

using Json = nlohmann::ordered_json;

// Invalid UTF-8 is replaced instead of raising an exception, so a broken string in the game's
// state can still be printed in a dump or a failure reason.
std::string Show(const Json& j) {
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The cast to unsigned char is needed because tolower is undefined for negative values, which a
// plain char above 127 can have.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The value at a dotted path ("pet.level", "cage.0.num"), or none.
const Json* At(const Json& root, const std::string& path) {
    // "cage.0.num" takes "cage" as a key, 0 as an index and "num" as a key. The result points into
    // root, so it must not outlive it.
    const Json* node = &root;
    size_t start = 0;
    // With <=, a path ending in a dot gets one more round with an empty name: "pet." looks for the
    // key "" inside pet instead of passing as "pet".
    while (start <= path.size()) {
        const size_t dot = path.find('.', start);
        const std::string name =
            path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (node->is_object()) {
            const auto it = node->find(name);
            if (it == node->end()) return nullptr;
            node = &*it;
        } else if (node->is_array()) {
            if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) {
                    return std::isdigit(static_cast<unsigned char>(c));
                })) {
                return nullptr;
            }
            size_t index = 0;
            const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), index);
            // An index too large for size_t is an error here and counts as missing, just like one
            // past the end.
            if (error != std::errc{} || end != name.data() + name.size() || index >= node->size())
                return nullptr;
            node = &(*node)[index];
        } else {
            return nullptr;
        }
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return node;
}

// An array holds an item equal to a whole element, a string holds any fragment of itself: ["ab"]
// does not hold "a", but "ab" does. Other kinds of value hold nothing.
bool Holds(const Json& container, const Json& item) {
    if (container.is_array()) return std::find(container.begin(), container.end(), item) != container.end();
    if (container.is_string() && item.is_string()) {
        return container.get<std::string>().find(item.get<std::string>()) != std::string::npos;
    }
    return false;
}

// Objects compare key by key, whatever the order they were written in.
bool SameValue(const Json& a, const Json& b) {
    // The plain json type sorts its keys, so the trip through text drops the written order:
    // {"a":1,"b":2} equals {"b":2,"a":1}. Arrays still have to agree in order.
    return nlohmann::json::parse(a.dump()) == nlohmann::json::parse(b.dump());
}

// Empty when the value matches; otherwise what was wrong.
std::string Mismatch(const std::string& path, const Json* actual, const Json& wanted) {
    const std::string is = actual ? Show(*actual) : "missing";
    // An object with exactly one key is read as an operator, so {"atLeast": 5} is a bound and an
    // unknown key is a mismatch. An object with more keys, or none, is compared as a plain value.
    if (wanted.is_object() && wanted.size() == 1) {
        const std::string op = wanted.begin().key();
        const Json& value = wanted.begin().value();
        bool ok = false;
        // A missing value meets no operator, not even "not" or "lacks", so a mistyped path cannot
        // pass as an absence.
        if (actual) {
            if (op == "contains") ok = Holds(*actual, value);
            // Holds is also false for values that can hold nothing, so the kind is checked first;
            // otherwise a number would count as lacking everything.
            if (op == "lacks") ok = (actual->is_array() || actual->is_string()) && !Holds(*actual, value);
            if (op == "not") ok = !SameValue(*actual, value);
            // A bound that is text makes get<double> throw, which Run turns into a failed step.
            if (op == "atLeast") ok = actual->is_number() && actual->get<double>() >= value.get<double>();
            if (op == "atMost") ok = actual->is_number() && actual->get<double>() <= value.get<double>();
        }
        if (ok) return {};
        return path + " is " + is + ", expected " + op + " " + Show(value);
    }
    if (actual && SameValue(*actual, wanted)) return {};
    return path + " is " + is + ", expected " + Show(wanted);
}

// The engine's own debug lines only when asked for, as on the console.
bool DebugLines() {
    const char* level = std::getenv("FROGPET_LOG");
    return level && std::string_view(level) == "debug";
}

// An object by its scene path; an object made from a template may also be
// named by the template's path: "Pet/Frog/Body" is the Body of the root
// "Frog" that the template "Pet/Frog" made.
SceneObject* FindObject(World& world, const std::string& path) {
    SceneObject* o = world.Find(path);
    // An object already being destroyed counts as not found, which gives the shortened path below
    // its chance.
    if (!o || o->IsDestroying()) {
        const size_t slash = path.find('/');
        o = slash == std::string::npos ? nullptr : world.Find(path.substr(slash + 1));
        if (o && o->IsDestroying()) o = nullptr;
        // Only when the folder named is one of templates' folders.
        const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash);
        // Without this check a wrong first folder would go unnoticed: "Foo/Frog/Body" would
        // quietly find "Frog/Body".
        if (folder != "Pet" && folder != "Mosquito" && folder != "Scene" && folder != "UI") o = nullptr;
    }
    return o;
}

std::string Describe(const Input::TapResult& tap) {
    if (tap.button) return "button " + tap.button->Owner().Path();
    if (tap.uiTarget) return "interface " + tap.uiTarget->Path();
    if (tap.box) return "box " + tap.box->Path();
    return "nothing";
}

}  // namespace

// The callback goes into options_ so that every GameRun built from it, also after a restart,
// reports to the same transcript. It replaces one the caller may have set, and it holds this, so
// the runner has to stay where it is.
ScenarioRunner::ScenarioRunner(GameRun::Options options, std::ostream& out, std::ostream& err, bool progress)
    : options_(std::move(options)),
      out_(out),
      err_(err),
      transcript_(out, DebugLines()),
      meter_(err, progress) {
    options_.onHostCommand = [this](const std::string& text) { transcript_.HostCommand(text); };
}

// Stopping comes first so that lines written while the game shuts down are still flushed. run_ is
// empty when the last start failed.
ScenarioRunner::~ScenarioRunner() {
    if (run_) run_->Stop();
    transcript_.Flush();
}

int ScenarioRunner::Run(std::istream& in) {
    std::vector<ScenarioStep> steps;
    try {
        steps = ScenarioParser::Parse(in);
    } catch (const ScenarioError& e) {
        err_ << "frogpet: scenario line " << e.Line() << ": " << e.Reason() << '\n';
        return kMalformed;
    }
    return Run(steps);
}

// Only a failed first start gives kNoStart; a restart that fails later is a failed step and gives
// kFailed. After a failure the game is left as it is until the destructor stops it.
int ScenarioRunner::Run(const std::vector<ScenarioStep>& steps) {
    if (!StartGame()) {
        transcript_.Flush();
        if (!storageRefusal_.empty()) {
            err_ << "frogpet: " << storageRefusal_ << '\n';
        } else {
            err_ << "frogpet: the scene \"" << options_.scene << "\" could not be loaded\n";
        }
        return kNoStart;
    }
    for (const ScenarioStep& step : steps) {
        bool ok = false;
        try {
            ok = Execute(step);
        } catch (const std::exception& e) {
            // Inner steps of a repeat stand on the line of their outer step, so the line given
            // here is right for an exception at any depth.
            ok = Fail(step, std::string("the step failed: ") + e.what());
        }
        if (!ok) {
            meter_.Finish();
            return kFailed;
        }
    }
    meter_.Finish();
    transcript_.Line("passed " + std::to_string(expectations_) + " expectations, " + std::to_string(frames_) +
                     " frames");
    out_.flush();
    return kPassed;
}

bool ScenarioRunner::StartGame() {
    // Objects write the device's model name at creation: the same run on
    // another machine prints the same lines.
    transcript_.AddLineMask(Device::ModelName(), "$DEVICE");
    auto maskFolder = [this](const std::filesystem::path& folder, const char* name) {
        if (folder.empty()) return;
        transcript_.AddMask(folder.string(), name);
        // The error code keeps absolute from throwing; if it fails, only the folder as given is
        // masked.
        std::error_code ec;
        const auto absolute = std::filesystem::absolute(folder, ec);
        if (!ec) transcript_.AddMask(absolute.string(), name);
    };
    // The folders as the game names them, given or made absolute; the
    // defaults once the run has chosen them.
    maskFolder(options_.storage, "$STORAGE");
    maskFolder(options_.package, "$PACKAGE");
    run_ = std::make_unique<GameRun>(options_);
    const bool started = run_->Start();
    // Done after a failed start too, since Run still flushes the transcript then.
    maskFolder(Paths::StorageFolder(), "$STORAGE");
    maskFolder(Paths::PackageFolder(), "$PACKAGE");
    if (started) return true;
    // The refusal has to be read before the run is destroyed. run_ stays empty after a failure,
    // which Execute checks for.
    storageRefusal_ = run_->StorageRefusal();
    run_.reset();
    return false;
}

// Returns false so that a caller can fail and leave in one statement. out_ is flushed before err_
// is written, so the two keep their order on a shared terminal.
bool ScenarioRunner::Fail(const ScenarioStep& step, const std::string& reason) {
    transcript_.Line("fail line " + std::to_string(step.line) + ": " + RunTranscript::Escape(reason));
    out_.flush();
    err_ << "frogpet: scenario line " << step.line << ": " << reason << '\n';
    return false;
}

// Runs n frames at most: once the game has asked to close, no more are run, here or in later
// steps, until a restart. The "closed" line is written once per start.
void ScenarioRunner::RunFrames(uint64_t n) {
    for (uint64_t i = 0; i < n; ++i) {
        if (run_->CloseRequested()) break;
        run_->Step();
        ++frames_;
        // The world's game time covers this start only, so the time of the earlier ones is added
        // for the meter.
        meter_.Tick(frames_, earlierGameTime_ + run_->GetWorld().GameTime());
    }
    if (run_->CloseRequested() && !closedShown_) {
        closedShown_ = true;
        transcript_.Line("closed");
    }
}

// Returns false only after Fail has printed the reason, so callers just pass the result on. A
// repeat calls it again for each of its inner steps.
bool ScenarioRunner::Execute(const ScenarioStep& step) {
    using K = ScenarioStep::Kind;
    if (!run_) return Fail(step, "the game is not running");
    switch (step.kind) {
        case K::Host:
            run_->Deliver(step.text);
            // One frame follows, so that the game gets a turn to act on the text before the next
            // step looks at its state.
            RunFrames(1);
            return true;
        case K::HostAnswers: {
            StandInHost& host = run_->Host();
            // The host gets the value for now, options_ for the next restart. The set flags tell
            // "not named in the step" from "named as none": with setSerial and an empty serial,
            // the host stops having a serial to answer.
            if (step.setSerial) host.serial = options_.serial = step.serial;
            if (step.setGold) {
                host.gold = options_.gold = step.gold;
                host.dailyAllowance = options_.dailyAllowance = std::nullopt;  // a set amount replaces it
            }
            if (step.setLastGold) host.lastGold = options_.lastGold = step.lastGold;
            return true;
        }
        case K::Tap:
            return Tap(step);
        case K::Drag:
            return Drag(step);
        case K::Frames:
            RunFrames(step.count);
            return true;
        case K::Seconds: {
            // Whole frames covering the time (a hair of tolerance for 0.1 × 60).
            const double frames = std::ceil(step.seconds / run_->StepSeconds() - 1e-6);
            // A negative double has no defined conversion to an unsigned count, hence the lower
            // bound of 0 before the cast.
            RunFrames(static_cast<uint64_t>(std::max(0.0, frames)));
            return true;
        }
        case K::Clock:
            if (step.clockAt) {
                const auto at = std::chrono::system_clock::from_time_t(
                    static_cast<std::time_t>(DateTimeUtilities::ConvertToTimestamp(*step.clockAt)));
                // A set time replaces the clock outright and leaves it frozen, so a later restart
                // takes its frozen branch.
                WallClock::Freeze(at);
            } else {
                run_->MoveClock(step.clockBy);
            }
            return true;
        case K::Answer:
            return Answer(step);
        case K::Expect:
            return Expect(step);
        case K::ExpectLog: {
            // Lines still held back by the transcript are brought in first, so that they are
            // counted.
            transcript_.Flush();
            ++expectations_;
            const size_t n = transcript_.LogCount(step.text, step.part);
            // An expected count of 0 demands that the line was not seen; without a count, once or
            // more is enough.
            const bool ok = step.expectCount ? n == *step.expectCount : n > 0;
            if (ok) return true;
            return Fail(step, std::string(step.part ? "log lines holding \"" : "log line \"") + step.text +
                                  "\" seen " + std::to_string(n) + " times, expected " +
                                  (step.expectCount ? std::to_string(*step.expectCount) : "at least 1"));
        }
        case K::ExpectHost: {
            ++expectations_;
            const size_t n = transcript_.HostCount(step.text);
            const bool ok = step.expectCount ? n == *step.expectCount : n > 0;
            if (ok) return true;
            return Fail(step, "host command \"" + step.text + "\" sent " + std::to_string(n) +
                                  " times, expected " +
                                  (step.expectCount ? std::to_string(*step.expectCount) : "at least 1"));
        }
        case K::Dump:
            transcript_.Flush();
            transcript_.Line("dump " + Show(StateDump::Take(*run_)));
            return true;
        case K::Repeat: {
            std::string unmet;
            // The condition is checked before each round and once more after the last, so one that
            // already holds runs no round at all. With a count of 3 that is up to four checks.
            // These checks do not add to the number of expectations.
            for (uint64_t i = 0; i < step.count; ++i) {
                if (!step.until.is_null()) {
                    unmet = Unmet(step.until);
                    if (unmet.empty()) return true;
                }
                for (const ScenarioStep& inner : step.steps) {
                    if (!Execute(inner)) return false;
                }
            }
            if (step.until.is_null()) return true;
            unmet = Unmet(step.until);
            if (unmet.empty()) return true;
            return Fail(step, "after " + std::to_string(step.count) + " rounds " + unmet);
        }
        case K::Restart: {
            transcript_.Line("restart");
            // The clock goes on where it is: frozen there, or the system
            // clock with the offset the scenario gave it.
            const bool frozen = WallClock::IsFrozen();
            if (frozen) options_.clockStart = WallClock::Now();
            // Kept as a difference, so real time spent on the restart still passes: a clock moved
            // 1 h ahead gives about 1 h, added again once the new run has started.
            const auto offset = WallClock::Now() - std::chrono::system_clock::now();
            earlierGameTime_ += run_->GetWorld().GameTime();
            // Seeded runs stay reproducible; an unseeded one draws afresh.
            run_->Stop();
            // The old run has to be gone before StartGame makes the next one on the same storage
            // folder, since a start is refused while another game holds it.
            run_.reset();
            closedShown_ = false;
            if (!StartGame())
                return Fail(step, "the scene \"" + options_.scene + "\" could not be loaded again");
            if (!frozen) WallClock::Advance(offset);
            return true;
        }
    }
    return Fail(step, "unknown step");
}

template <class Find>
bool ScenarioRunner::TapWhenReady(const ScenarioStep& step, Find find) {
    // The number of frames to wait, not of tries: within 0.5 s at 1/60 s a step gives 30 waits and
    // up to 31 looks, and within 0 gives a single look.
    const auto waits = static_cast<uint64_t>(std::ceil(step.within / run_->StepSeconds() - 1e-6));
    std::optional<Vector2> lastPoint;
    for (uint64_t i = 0;; ++i) {
        Target t = find();
        if (t.reason.empty()) {
            // An empty reason promises that the object is set and has a screen point, because the
            // finders end with Untappable; the point is used below without another check.
            const std::optional<Vector2> point = Input::ScreenPointOf(*t.object);
            // A control still moving (a panel popping in) is tapped once it
            // stands still, where the finger will find it; flying insects are
            // tapped where they are.
            const bool moving = t.object->GetComponent<Button>() && point != lastPoint;
            lastPoint = point;
            if (!moving || i >= waits) {
                // The target may be gone after the frame (a notice board
                // removes itself when tapped): keep what is needed of it.
                const bool isButton = t.object->GetComponent<Button>() != nullptr;
                // A Ref reads as empty once its button is destroyed, which the check after the
                // frame relies on.
                const Ref<Button> meant(t.object->GetComponent<Button>());
                const std::string path = t.object->Path();
                Input& input = run_->Services().GetInput();
                // The box is looked up before the tap because one that vanishes in that frame
                // leaves the tap result empty. Where the interface covers the point, no box is
                // noted.
                const SceneObject* boxBefore = input.IsOverUi(*point) ? nullptr : input.BoxAt(*point);
                const std::string boxPath = boxBefore ? boxBefore->Path() : "";
                input.Tap(*point);
                RunFrames(1);
                const Input::TapResult& tap = run_->Services().GetInput().LastTap();
                std::string took = Describe(tap);
                if (took == "nothing" && !boxPath.empty()) took = "box " + boxPath + " (gone with the tap)";
                transcript_.Line("tap " + t.label + " -> " + took);
                // A tap meant for a button that something else took (a panel
                // over it, or one still closing) is a mistake in the
                // scenario, or a fault. A button gone with its panel in the
                // frame of the tap counts as reached.
                if (isButton && meant && tap.button.Get() != meant.Get()) {
                    return Fail(
                        step, t.label + " did not reach its button " + path + ": " + took + " took the tap");
                }
                return true;
            }
        } else if (i >= waits || run_->CloseRequested()) {
            // Optional excuses a target that cannot be tapped in time, not a tap that missed its
            // button.
            if (step.optional) {
                transcript_.Line("tap " + (t.label.empty() ? std::string("(none)") : t.label) +
                                 " -> skipped: " + t.reason);
                return true;
            }
            if (step.within > 0) t.reason += " (waited " + Show(Json(step.within)) + " s)";
            return Fail(step, t.reason);
        }
        RunFrames(1);
    }
}

namespace {

// Empty when the object can take a tap now.
std::string Untappable(const SceneObject& o, const std::string& label) {
    if (!o.ActiveInHierarchy()) return label + " is not shown";
    if (const Button* b = o.GetComponent<Button>(); b && !b->interactable)
        return label + " is not interactable";
    if (!Input::ScreenPointOf(o)) return label + " has no place on the screen to tap";
    return {};
}

}  // namespace

// The index of an insect is worked out anew on each call: when insect 0 is gone, the former insect
// 1 answers to 0.
ScenarioRunner::Target ScenarioRunner::FindTapTarget(const ScenarioStep& step) {
    World& world = run_->GetWorld();
    Target t;
    if (step.insect) {
        std::set<const SceneObject*> flying;
        if (GameManager* gm = GameManager::Instance()) {
            gm->controllers.Each(
                [&flying](const std::string&, const Component& insect) { flying.insert(&insect.Owner()); });
        }
        std::vector<SceneObject*> ordered;
        // The game manager's list tells which insects are flying, the scene's list gives their
        // order. Without a game manager the set is empty and the step reports 0 flying.
        for (SceneObject* o : world.Objects()) {
            if (flying.count(o) && !o->IsDestroying()) ordered.push_back(o);
        }
        // A negative index turns into a huge one in the cast and is refused here too.
        if (static_cast<size_t>(*step.insect) >= ordered.size()) {
            t.reason = "no insect " + std::to_string(*step.insect) + ": " + std::to_string(ordered.size()) +
                       " flying";
            return t;
        }
        t.object = ordered[static_cast<size_t>(*step.insect)];
        t.label = "insect " + std::to_string(*step.insect) + " (" + t.object->Path() + ")";
    } else {
        t.object = FindObject(world, step.path);
        t.label = step.path;
        if (!t.object) {
            t.reason = "no object \"" + step.path + "\" in the scene";
            return t;
        }
    }
    t.reason = Untappable(*t.object, t.label);
    // An object named by its path skips the checks below, so it is tapped even under the
    // interface, and TapWhenReady then reports what took the tap.
    if (!t.reason.empty() || !step.insect) return t;
    // An insect is tapped only where a player could see and reach it: on
    // the screen, and where no part of the interface covers it (a player
    // waits for it to fly in, or clear of the buttons).
    const Vector2 point = *Input::ScreenPointOf(*t.object);
    if (point.x < 0 || point.y < 0 || point.x >= static_cast<float>(Screen::Width()) ||
        point.y >= static_cast<float>(Screen::Height())) {
        t.reason = t.label + " is off the screen at (" + std::to_string(std::lround(point.x)) + ", " +
                   std::to_string(std::lround(point.y)) + ")";
    } else if (run_->Services().GetInput().IsOverUi(point)) {
        t.reason = t.label + " is behind the interface";
    }
    return t;
}

// Looks only at the panel on top, and matches the word as a fragment of a button's name or of one
// of its tap actions. The first match is returned even if it cannot be tapped yet, so the wait
// goes on for that button.
ScenarioRunner::Target ScenarioRunner::FindAnswerTarget(const ScenarioStep& step) {
    Target t;
    SceneObject* top = TopPanel(run_->GetWorld());
    if (!top) {
        t.reason = "no panel is open to answer \"" + step.text + "\"";
        return t;
    }
    std::vector<Button*> buttons;
    top->GetComponentsInChildren(buttons);
    // The catch question asks "eat?" with its confirm button, "cage" is its
    // cancel button: a panel without buttons so named answers through those.
    std::vector<std::string> words{step.text};
    if (step.text == "eat") words.push_back("confirm");
    if (step.text == "cage") words.push_back("cancel");
    std::string offered;
    for (Button* b : buttons) {
        if (b->IsEffective()) offered += (offered.empty() ? "" : ", ") + b->Owner().name;
    }
    // Words are the outer loop, so a button named for "eat" wins over a "confirm" button that
    // comes before it in the panel.
    for (const std::string& word : words) {
        for (Button* b : buttons) {
            if (!b->IsEffective()) continue;
            // Only the button's side is lowered, so the words themselves have to be lower case.
            bool match = Lower(b->Owner().name).find(word) != std::string::npos;
            for (const std::string& action : b->tapActions) {
                if (Lower(action).find(word) != std::string::npos) match = true;
            }
            if (!match) continue;
            t.object = &b->Owner();
            t.label = "answer " + step.text + " on " + top->name;
            t.reason = Untappable(*t.object, t.label);
            return t;
        }
    }
    t.reason = top->name + " has no \"" + step.text +
               "\" button (it offers: " + (offered.empty() ? "none" : offered) + ")";
    return t;
}

bool ScenarioRunner::Tap(const ScenarioStep& step) {
    // The target is looked up again in every round, since each frame between them can create or
    // destroy objects.
    return TapWhenReady(step, [&] { return FindTapTarget(step); });
}

// Takes count + 2 frames: one for the press, one for each move and one for the lift. What took the
// drag is not checked.
bool ScenarioRunner::Drag(const ScenarioStep& step) {
    Vector2 start{};
    if (step.from) {
        start = *step.from;
    } else {
        SceneObject* target = FindObject(run_->GetWorld(), step.path);
        if (!target) return Fail(step, "no object \"" + step.path + "\" in the scene");
        const std::optional<Vector2> point = Input::ScreenPointOf(*target);
        if (!point) return Fail(step, step.path + " has no place on the screen to drag from");
        start = *point;
    }
    const Vector2 end = step.byOffset ? start + step.to : step.to;
    constexpr int kFinger = 1;
    run_->Services().GetInput().Press(kFinger, start);
    RunFrames(1);
    for (uint64_t i = 1; i <= step.count && run_; ++i) {
        // t ends at exactly 1, so the last move lands on the end point: from x 100 by 60 over 3
        // frames the finger goes to 120, 140 and 160. A count of 0 skips the loop, and with it the
        // division.
        const float t = static_cast<float>(i) / static_cast<float>(step.count);
        run_->Services().GetInput().Move(kFinger, start + (end - start) * t);
        RunFrames(1);
    }
    run_->Services().GetInput().Lift(kFinger);
    RunFrames(1);
    return true;
}

bool ScenarioRunner::Answer(const ScenarioStep& step) {
    return TapWhenReady(step, [&] { return FindAnswerTarget(step); });
}

// Takes one dump for all paths, so they are judged at the same moment. Unlike Expect it prints and
// counts nothing, so a repeat can ask again and again; an empty expectation always holds.
std::string ScenarioRunner::Unmet(const nlohmann::ordered_json& expectation) {
    const Json dump = StateDump::Take(*run_);
    for (const auto& [path, wanted] : expectation.items()) {
        std::string wrong = Mismatch(path, At(dump, path), wanted);
        if (!wrong.empty()) return wrong;
    }
    return {};
}

bool ScenarioRunner::Expect(const ScenarioStep& step) {
    transcript_.Flush();
    const Json dump = StateDump::Take(*run_);
    for (const auto& [path, wanted] : step.expect.items()) {
        // Counted before the check, and the first mismatch ends the step: with three paths and the
        // second one wrong, the count goes up by 2.
        ++expectations_;
        const std::string wrong = Mismatch(path, At(dump, path), wanted);
        if (!wrong.empty()) return Fail(step, wrong);
    }
    return true;
}

}  // namespace fp
