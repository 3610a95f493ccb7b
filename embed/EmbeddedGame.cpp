/*
 * Takes one GameRun at a time from start to teardown. Start publishes it in run_, Step drives its
 * frames, and both Stop and a stop recorded during a call end in StopLocked. callMutex_ serialises
 * these calls, while runMutex_ covers only the run_ pointer, so AppMsg can take its own reference
 * while a frame runs. Where both are needed, callMutex_ is taken first.
 */
#include "embed/EmbeddedGame.hpp"

#include <cmath>
#include <exception>

#include "app/GameRun.hpp"
#include "engine/platform/Log.hpp"
#include "host/HostLink.hpp"

namespace fp {

// Declare it after the callMutex_ lock, so that it is destroyed first and clears the slot while
// the lock is still held. Cleared later, it could wipe the id of the next thread to enter. The
// destructor also clears the slot when a call leaves by an exception.
class EmbeddedGame::Occupant {
public:
    explicit Occupant(std::atomic<std::thread::id>& slot) : slot_(slot) {
        slot_ = std::this_thread::get_id();
    }
    ~Occupant() { slot_ = std::thread::id(); }
    Occupant(const Occupant&) = delete;
    Occupant& operator=(const Occupant&) = delete;

private:
    std::atomic<std::thread::id>& slot_;
};

EmbeddedGame& EmbeddedGame::Instance() {
    static EmbeddedGame* game = new EmbeddedGame;  // never destroyed, see the header
    return *game;
}

// Needs no lock: only the calling thread ever stores its own id, so another thread's change cannot
// make the comparison true. It holds for anything called back during Start or Stop too, not just
// during a frame.
bool EmbeddedGame::CalledFromFrame() const {
    return occupant_.load() == std::this_thread::get_id();
}

// Takes runMutex_, which is not recursive, so do not call it with that lock held.
bool EmbeddedGame::Running() const {
    std::lock_guard lock(runMutex_);
    return run_ != nullptr;
}

int EmbeddedGame::Start(const StartOptions& options, std::unique_ptr<HostLink> offered) {
    // Comes before the lock because this thread already holds callMutex_ here and would wait for
    // itself.
    if (CalledFromFrame()) {
        offered.reset();  // on the frame's own thread, which holds the call lock
        Log::Error("frogpet: start refused: called from inside a frame of the running game");
        return FROGPET_REENTRANT;
    }
    std::lock_guard lock(callMutex_);
    // Declared after the lock: a refused start destroys its link while it
    // still holds it, so no stop on another thread runs meanwhile.
    std::unique_ptr<HostLink> link = std::move(offered);
    Occupant occupant(occupant_);
    if (Running()) {
        Log::Error("frogpet: start refused: the game is already running");
        return FROGPET_ALREADY_RUNNING;
    }
    if (options.storage.empty() || options.package.empty()) {
        Log::Error("frogpet: start refused: the storage and the package folder must both be given");
        return FROGPET_BAD_ARGUMENT;
    }
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused too; isfinite then refuses infinity.
    if (!(options.frameRate > 0) || !std::isfinite(options.frameRate)) {
        Log::Error("frogpet: start refused: the frame rate must be a positive number of frames per second");
        return FROGPET_BAD_ARGUMENT;
    }
    if (!link) {
        Log::Error("frogpet: start refused: no host link");
        return FROGPET_BAD_ARGUMENT;
    }

    GameRun::Options o;
    o.storage = options.storage;
    o.package = options.package;
    o.frameRate = options.frameRate;
    // The run gets a plain pointer. It stays valid when the link moves into link_ below, as only
    // the ownership moves, not the object.
    o.hostLink = link.get();
    // Cleared before run_ is published, or AppMsg would take an old request for a pending stop and
    // drop texts.
    stopRequested_ = false;
    link_ = std::move(link);
    auto run = std::make_shared<GameRun>(o);
    {
        // Published before the scene loads: a host may answer from anywhere
        // as soon as the game is there.
        std::lock_guard runLock(runMutex_);
        run_ = run;
    }
    bool started = false;
    try {
        started = run->Start();
    } catch (const std::exception& e) {
        Log::Error("frogpet: start failed: {}", e.what());
    }
    if (!started) {
        const bool inUse = run->StorageInUse();  // its line is written
        if (!inUse) {
            Log::Error("frogpet: start failed: the scene could not be loaded from the package " +
                       options.package.string());
        }
        StopLocked();
        return inUse ? FROGPET_STORAGE_IN_USE : FROGPET_START_FAILED;
    }
    Log::Info("frogpet: started, storage {}, {:g} frames per second", options.storage.string(),
              options.frameRate);
    // A stop asked for by the host while the scene loaded is carried out here, so FROGPET_OK can
    // come back with the game already ended.
    FinishCall();
    return FROGPET_OK;
}

int EmbeddedGame::Step(int frames) {
    if (CalledFromFrame()) {
        Log::Error("frogpet: step refused: called from inside a frame of the running game");
        return FROGPET_REENTRANT;
    }
    std::unique_lock lock(callMutex_, std::try_to_lock);
    if (!lock) {
        Log::Error("frogpet: step refused: another thread is in a call to the game");
        return FROGPET_BUSY;
    }
    Occupant occupant(occupant_);
    if (!Running()) {
        Log::Error("frogpet: step refused: the game is not running");
        return FROGPET_NOT_RUNNING;
    }
    if (frames < 0) {
        Log::Error("frogpet: step refused: {} frames", frames);
        return FROGPET_BAD_ARGUMENT;
    }
    int code = FROGPET_OK;
    try {
        // The flag is read before each frame: with frames = 5 and a stop during the third, the
        // last two are skipped. run_ is read without runMutex_ because it is written only under
        // callMutex_, held here.
        for (int i = 0; i < frames && !stopRequested_; ++i) run_->Step();
    } catch (const std::exception& e) {
        // A frame that throws leaves the scene half-updated: the run ends.
        Log::Error("frogpet: a frame failed, the game stops: {}", e.what());
        stopRequested_ = true;
        code = FROGPET_FAILED;
    }
    // Also reached with 0 frames and after a failed frame, so the run is torn down before the code
    // is returned.
    FinishCall();
    return code;
}

int EmbeddedGame::AppMsg(std::string_view text) noexcept {
    std::shared_ptr<GameRun> run;
    {
        std::lock_guard lock(runMutex_);
        // The copy keeps the run object alive if a stop on another thread clears run_ meanwhile,
        // and lets the lock go before the text is queued.
        run = run_;
    }
    if (!run || stopRequested_) {
        try {
            Log::Error("frogpet: host text dropped, the game is not running: " + std::string(text));
        } catch (...) {  // no memory for the line: the code says it
        }
        return FROGPET_NOT_RUNNING;
    }
    switch (run->TryDeliver(text)) {
        case GameRun::Delivery::Queued:
            return FROGPET_OK;
        case GameRun::Delivery::QueueFull:
            return FROGPET_QUEUE_FULL;
        // The run was stopped after the copy above was taken; the answer is the same as for no
        // run.
        case GameRun::Delivery::Stopped:
            break;
    }
    return FROGPET_NOT_RUNNING;
}

int EmbeddedGame::Stop() {
    if (CalledFromFrame()) {
        if (!Running()) {
            Log::Error("frogpet: stop refused: the game is not running");
            return FROGPET_NOT_RUNNING;
        }
        // Only recorded here; FinishCall acts on it when the outer call on this thread winds up.
        stopRequested_ = true;
        Log::Info("frogpet: stop called inside a frame; the game stops when the frame ends");
        return FROGPET_STOP_DEFERRED;
    }
    std::lock_guard lock(callMutex_);
    Occupant occupant(occupant_);
    if (!Running()) {
        Log::Error("frogpet: stop refused: the game is not running");
        return FROGPET_NOT_RUNNING;
    }
    StopLocked();
    Log::Info("frogpet: stopped");
    return FROGPET_OK;
}

void EmbeddedGame::FinishCall() {
    if (stopRequested_ && Running()) {
        StopLocked();
        Log::Info("frogpet: stopped");
    }
}

// Call with callMutex_ held. run_ is emptied before the teardown, so new texts are refused at
// once, and a host that calls Stop from inside the teardown gets FROGPET_NOT_RUNNING. runMutex_ is
// released before run->Stop(), so Running and AppMsg are not held up by it.
void EmbeddedGame::StopLocked() {
    std::shared_ptr<GameRun> run;
    {
        std::lock_guard lock(runMutex_);
        run.swap(run_);
    }
    if (run) {
        try {
            run->Stop();
        } catch (const std::exception& e) {
            Log::Error("frogpet: stop failed: {}", e.what());
        }
    }
    // The run no longer sends once stopped; a text racing the stop on
    // another thread may still hold the run object, never the link.
    link_.reset();
    stopRequested_ = false;
}

}  // namespace fp
