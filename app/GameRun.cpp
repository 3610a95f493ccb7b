/*
 * Owns one run of the game, from taking the storage folder to closing the player file. Start sets
 * up the process-wide state (paths, caches, random seed, clock), then the World with its services
 * and host link, then the scene; Stop undoes this in an order that keeps each object alive while
 * others use it. The Step methods advance the world and a frozen clock together. Host texts enter
 * through TryDeliver into a queue guarded by a mutex, and BeforeUpdate passes them to the bridge
 * within the frame, a limited amount at a time.
 */
#include "app/GameRun.hpp"

#include <cmath>
#include <exception>
#include <mutex>
#include <vector>

#include "data/DatabaseManager.hpp"
#include "engine/assets/Assets.hpp"
#include "engine/assets/Templates.hpp"
#include "engine/core/Random.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Paths.hpp"
#include "engine/platform/Prefs.hpp"
#include "engine/services/EngineServices.hpp"
#include "engine/services/Register.hpp"
#include "game/Register.hpp"
#include "host/AppProxyManager.hpp"
#include "host/Register.hpp"
#include "host/StandInHost.hpp"
#include "pet/Register.hpp"
#include "scene/Register.hpp"
#include "ui/Register.hpp"

namespace fp {

// Reports every command to the run's observer, then hands it to the
// stand-in host.
class GameRun::ObservedLink final : public HostLink {
public:
    ObservedLink(HostLink& host, std::function<void(const std::string&)> observer)
        : host_(host), observer_(std::move(observer)) {}

    void Send(const std::string& json, const Trace& trace) override {
        // The observer is told first, so a command is reported before anything the host does in
        // response.
        if (observer_) observer_(json);
        host_.Send(json, trace);
    }

private:
    HostLink& host_;
    std::function<void(const std::string&)> observer_;
};

namespace {

// The component types are named once per process; a second run reuses them.
void RegisterComponentsOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterEngineComponents();
        RegisterHostComponents();
        RegisterGameComponents();
        RegisterPetComponents();
        RegisterUiComponents();
        RegisterSceneComponents();
    });
}

}  // namespace

GameRun::GameRun(Options options) : options_(std::move(options)) {
    // Written as !(x > 0) so that NaN is caught along with zero and negatives. Infinity would make
    // the step 0.
    if (!(options_.frameRate > 0) || !std::isfinite(options_.frameRate)) options_.frameRate = 60;
    step_ = 1.0 / options_.frameRate;
    // The cast cuts off fractions of a clock tick: with nanosecond ticks, 60 frames per second
    // give 16,666,666 ns a frame, so 60 frames move the clock by 999,999,960 ns.
    clockStep_ =
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(step_));
}

GameRun::~GameRun() {
    Stop();
}

bool GameRun::Start() {
    if (started_) return true;
    RegisterComponentsOnce();
    // Clears the folders of an earlier run, so an option left empty falls back to the default and
    // not to the previous choice.
    Paths::Reset();
    if (!options_.storage.empty()) Paths::SetStorageFolder(options_.storage);
    if (!options_.package.empty()) Paths::SetPackageFolder(options_.package);
    storageInUse_ = false;
    // Taken before the settings are read and the world is built, so a refused start has touched
    // neither. storageInUse_ lets the caller tell this failure from a scene that did not load.
    if (!storageLock_.Acquire(Paths::StorageFolder())) {
        storageInUse_ = true;
        Log::Error("frogpet: {}", storageLock_.Refusal());
        return false;
    }
    // These hold data from the previous run's folders, so they are dropped only after the new
    // paths are set.
    Assets::ResetRoot();
    Templates::ClearCache();
    Prefs::Reload();
    if (options_.seed) {
        Random::Seed(*options_.seed);
    } else {
        Random::Seed(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    }
    if (options_.clockStart) {
        WallClock::Freeze(*options_.clockStart);
    } else {
        WallClock::UseSystem();
    }

    world_ = std::make_unique<World>();
    // First among the frame services: the delivered texts go in before the
    // stand-in host's answers of the same frame.
    world_->AddService(*this);
    services_ = std::make_unique<EngineServices>(*world_);
    host_ = std::make_unique<StandInHost>(*world_);
    host_->serial = options_.serial;
    host_->gold = options_.gold;
    host_->lastGold = options_.lastGold;
    host_->dailyAllowance = options_.dailyAllowance;
    link_ = std::make_unique<ObservedLink>(
        options_.hostLink ? *options_.hostLink : static_cast<HostLink&>(*host_), options_.onHostCommand);
    AppProxyManager::SetHostLink(link_.get());
    {
        std::lock_guard lock(inboxMutex_);
        accepting_ = true;
    }
    framesBegun_ = 0;
    // Set before the scene loads, because Stop returns early when it is false and a failed load
    // would then leave the world and the lock behind.
    started_ = true;
    if (!Templates::LoadScene(*world_, options_.scene)) {
        Stop();
        return false;
    }
    return true;
}

void GameRun::Step() {
    if (!started_) return;
    // The clock moves before the world, so the frame's code already sees the new time.
    // StepRealTime does it afterwards, since it takes the duration from the frame just run.
    if (WallClock::IsFrozen()) WallClock::Advance(clockStep_);
    world_->Step(static_cast<float>(step_));
}

void GameRun::StepRealTime() {
    if (!started_) return;
    world_->StepRealTime();
    if (WallClock::IsFrozen()) {
        WallClock::Advance(std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::duration<double>(world_->FrameTime())));
    }
}

uint64_t GameRun::StepFrames(uint64_t n) {
    uint64_t ran = 0;
    // Tested before each frame, so a close requested in frame 3 of 10 ends the loop with 3
    // returned.
    for (; ran < n && started_ && !CloseRequested(); ++ran) Step();
    return ran;
}

void GameRun::Stop() {
    {
        // The queue closes first, even for a run that never started, so texts arriving during the
        // teardown are answered with Stopped.
        std::lock_guard lock(inboxMutex_);
        accepting_ = false;
        inbox_.clear();
        inboxBytes_ = 0;
    }
    if (!started_) return;
    started_ = false;
    // The bridge lets go of the link before the link is destroyed.
    AppProxyManager::SetHostLink(nullptr);
    link_.reset();
    // The host and the engine's services go before the World they serve.
    host_.reset();
    services_.reset();
    world_.reset();
    // Both files closed: SQLite folds the journal in and removes -wal/-shm;
    // the next run opens them afresh, perhaps in another folder.
    DatabaseManager::Close();
    // Released last, so another run cannot take the folder while this one still has its files
    // open.
    storageLock_.Release();
}

void GameRun::Deliver(std::string hostText) {
    // The result is dropped, but a text refused by a full queue is still counted and logged by
    // BeforeUpdate.
    TryDeliver(hostText);
}

GameRun::Delivery GameRun::TryDeliver(std::string_view hostText) noexcept {
    std::lock_guard lock(inboxMutex_);
    if (!accepting_) return Delivery::Stopped;
    // Compared by subtraction so that no sum can overflow; inboxBytes_ never exceeds the limit, so
    // the difference cannot wrap. With a limit of 100 and 90 waiting, 10 bytes fit and 11 are
    // refused.
    if (inbox_.size() >= kMaxQueuedTexts || hostText.size() > kMaxQueuedBytes - inboxBytes_) {
        refused_.fetch_add(1, std::memory_order_relaxed);
        return Delivery::QueueFull;
    }
    try {
        inbox_.emplace_back(hostText);
    } catch (...) {  // out of memory: refused like a full queue
        refused_.fetch_add(1, std::memory_order_relaxed);
        return Delivery::QueueFull;
    }
    // Added only once the text is stored, so the count keeps matching the queue's contents.
    inboxBytes_ += hostText.size();
    return Delivery::Queued;
}

void GameRun::MoveClock(std::chrono::system_clock::duration by) {
    WallClock::Advance(by);
}

bool GameRun::CloseRequested() const {
    return host_ && host_->closeRequested;
}

std::filesystem::path GameRun::PlayerFile() const {
    return Paths::StorageFolder() / DatabaseManager::dataDatabaseName;
}

void GameRun::BeforeUpdate(World&) {
    // The first frame registers the mailboxes: what came before it waits.
    if (++framesBegun_ == 1) return;
    // Reads and resets in one step, so a refusal arriving meanwhile is kept for the next frame's
    // report.
    if (const uint64_t refused = refused_.exchange(0, std::memory_order_relaxed)) {
        Log::Error("GameRun: {} host text(s) refused: the queue was full ({} texts or {} bytes waiting)",
                   refused, kMaxQueuedTexts, kMaxQueuedBytes);
    }
    std::vector<std::string> texts;
    {
        // Texts are moved out under the lock and handled after it is released, so handling one can
        // deliver another, and senders do not wait for the game.
        std::lock_guard lock(inboxMutex_);
        size_t bytes = 0;
        // The first text is taken whatever its size, or one above the frame's budget would block
        // the queue for good. With a budget of 100, texts of 60 and 50 bytes go in separate
        // frames.
        while (!inbox_.empty() && texts.size() < kTextsPerFrame &&
               (texts.empty() || bytes + inbox_.front().size() <= kBytesPerFrame)) {
            bytes += inbox_.front().size();
            texts.push_back(std::move(inbox_.front()));
            inbox_.pop_front();
        }
        inboxBytes_ -= bytes;
    }
    for (const std::string& text : texts) {
        // Looked up again for each text, since handling the one before may have changed the
        // bridge.
        AppProxyManager* bridge = AppProxyManager::Instance();
        if (!bridge) {
            Log::Info("GameRun: no bridge, host text dropped: " + text);
            continue;
        }
        // One text that throws a standard exception is logged, and the rest of the batch still
        // goes in.
        try {
            bridge->AppMsg(text);
        } catch (const std::exception& e) {
            Log::Error("GameRun: host text failed: {}", e.what());
        }
    }
}

}  // namespace fp
