// One run of the game: its World, the engine's services, the link to the
// host and the process-wide settings the run depends on (folders, random
// seed, wall clock), owned by one object instead of globals set by main.
// The front ends (the headless runner, the scenario runner, the window and
// the host's library entry, embed/) build one GameRun each, step it and
// drop it.
//
//   GameRun::Options o;
//   o.storage = "/data/user/0/frogpet";   // player files ("data.sqlite", settings)
//   o.serial = "456";                     // what the stand-in host answers
//   GameRun run(o);
//   if (!run.Start()) return 1;           // loads the scene
//   run.Deliver(R"({"cmd":"GetGold","value":7})");   // any thread
//   run.StepFrames(60);
//   run.Stop();                           // or let the destructor stop it
//
// The host: unless Options::hostLink names another, a StandInHost answers the game's commands on the
// frame after each (serial, coins, "appWindow" ends the run). Every command
// the game sends is reported to Options::onHostCommand first, in order.
//
// Host texts handed to Deliver, from any thread, wait in a queue that is read
// at the start of the next frame, in the order they came, before the
// stand-in host's answers of that frame. Texts that came before the first
// frame ran wait for the second: the scene's first frame registers the
// mailboxes they are meant for. The queue holds at most kMaxQueuedTexts
// texts and kMaxQueuedBytes bytes; a text beyond either is refused
// (QueueFull) without being copied, and one line per frame counts the
// refusals. A frame hands the bridge at most kTextsPerFrame texts and, past
// the first, kBytesPerFrame bytes; the rest wait for the next frames.
//
// Wall clock: with Options::clockStart set the clock is frozen there and
// moves with the run, by each frame's time, and by MoveClock; the run is
// then reproducible (with a seed). Without it the system clock is used.
//
// The one-of-a-kind objects (GameManager, AppProxyManager, Mediator,
// MusicManager) stay the scene's Instance objects; the run only owns the
// World they live in. Only one GameRun may be started at a time (the engine
// keeps one current World). Main thread only, apart from Deliver.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/StorageLock.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Clock.hpp"

namespace fp {

class EngineServices;
class HostLink;
class StandInHost;

class GameRun final : public FrameService {
public:
    static constexpr size_t kMaxQueuedTexts = 4096;
    static constexpr size_t kMaxQueuedBytes = size_t{16} << 20;  // 16 MiB of text
    static constexpr size_t kTextsPerFrame = 256;
    static constexpr size_t kBytesPerFrame = size_t{4} << 20;  // 4 MiB

    enum class Delivery { Queued, QueueFull, Stopped };

    struct Options {
        std::filesystem::path storage;  // empty: the user's data folder (created when missing)
        std::filesystem::path package;  // empty: the build's package folder
        std::string scene = "scenes/home";
        std::optional<uint64_t> seed;                    // none: seeded from the clock
        double frameRate = 60;                           // frames per second of a fixed step
        std::optional<WallClock::TimePoint> clockStart;  // none: the system clock
        // What the stand-in host answers (see StandInHost).
        std::optional<std::string> serial;
        std::optional<long long> gold = 0;
        std::optional<long long> lastGold = 0;
        // Set: "GetGold" reports this allowance on the first start of each
        // day instead of `gold` (StandInHost::dailyAllowance).
        std::optional<long long> dailyAllowance;
        // Set: the game's commands go to this link (a real host, e.g. through
        // a library entry) and the stand-in host answers nothing. Not owned;
        // must outlive the run.
        HostLink* hostLink = nullptr;
        // Told of every command the game sends to the host, before the host
        // sees it.
        std::function<void(const std::string& commandText)> onHostCommand;
    };

    explicit GameRun(Options options);
    ~GameRun() override;
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // Applies the folders, seed and clock, takes the storage folder's lock
    // (see StorageLock), installs the host link and loads the scene. False
    // (logged) when the scene cannot be loaded or another game holds the
    // folder (StorageInUse, one error line naming the folder).
    bool Start();
    bool StorageInUse() const { return storageInUse_; }
    // Its line, naming the folder and the holder (empty unless StorageInUse).
    const std::string& StorageRefusal() const { return storageLock_.Refusal(); }
    // One frame of the fixed step (1 / frameRate seconds).
    void Step();
    // One frame timed by the real clock (the window); a frozen clock moves
    // by that frame's time.
    void StepRealTime();
    // Up to n frames; stops early once the game asked to be closed.
    // Returns the frames run.
    uint64_t StepFrames(uint64_t n);
    // Tears the scene down and uninstalls the host link; the storage keeps
    // what was saved. Idempotent.
    void Stop();

    // Queues one host command text for AppMsg at the start of the next
    // frame. Any thread; texts given after Stop are dropped.
    void Deliver(std::string hostText);
    // The same for a text the caller still owns: copied only once it fits.
    // Refusals neither allocate nor log (a flood must not cost memory); the
    // frame counts them in one line.
    Delivery TryDeliver(std::string_view hostText) noexcept;
    // Moves the frozen clock (or the system clock's offset).
    void MoveClock(std::chrono::system_clock::duration by);

    bool Started() const { return started_; }
    bool CloseRequested() const;  // the game sent "appWindow" and the host closed it
    double StepSeconds() const { return step_; }
    const Options& GetOptions() const { return options_; }
    World& GetWorld() { return *world_; }
    EngineServices& Services() { return *services_; }
    StandInHost& Host() { return *host_; }
    // The player file of this run's storage folder.
    std::filesystem::path PlayerFile() const;

    void BeforeUpdate(World& world) override;

private:
    class ObservedLink;

    Options options_;
    double step_;  // seconds per frame
    std::chrono::system_clock::duration clockStep_;
    bool started_ = false;
    std::unique_ptr<World> world_;
    std::unique_ptr<EngineServices> services_;
    std::unique_ptr<StandInHost> host_;
    std::unique_ptr<ObservedLink> link_;
    StorageLock storageLock_;
    bool storageInUse_ = false;
    mutable std::mutex inboxMutex_;
    std::deque<std::string> inbox_;
    size_t inboxBytes_ = 0;
    bool accepting_ = true;
    std::atomic<uint64_t> refused_{0};  // texts refused since the last frame said so
    uint64_t framesBegun_ = 0;
};

}  // namespace fp
