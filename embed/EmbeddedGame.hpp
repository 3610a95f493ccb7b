// The one game of a process that a host application embeds (see frogpet.h
// for the calls and their codes): a GameRun started, stepped and stopped by
// the host's calls, which may come from several threads.
//
// Start, Step and Stop hold one lock for the whole call, so frames never
// overlap; Step does not wait for it (Busy), Start and Stop do. A call made
// from inside a frame on the frame's own thread (the host's command handler)
// cannot take the lock again: Step and Start are refused, Stop is recorded
// and done once the frame's call returns. AppMsg takes only the run's queue
// and may come from anywhere, frames included.
//
// The object lives to the end of the process (never destroyed), so a call
// from a thread that outlives static destruction finds it intact.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "embed/frogpet.h"

namespace fp {

class GameRun;
class HostLink;

class EmbeddedGame {
public:
    struct StartOptions {
        std::filesystem::path storage;  // player files; must not be empty
        std::filesystem::path package;  // holds assets/; must not be empty
        double frameRate = 60;          // frames per second of game time, > 0
    };

    static EmbeddedGame& Instance();

    // The game's commands go to `link` for the whole run (owned from here on).
    int Start(const StartOptions& options, std::unique_ptr<HostLink> offered);
    int Step(int frames);
    // Queued for the next frame; FROGPET_OK says queued, not accepted.
    // FROGPET_QUEUE_FULL when the run's queue is full; that answer takes no
    // memory and writes no line.
    int AppMsg(std::string_view text) noexcept;
    int Stop();

    bool Running() const;

private:
    EmbeddedGame() = default;

    // Marks the calling thread as the one inside a Start/Step/Stop call.
    class Occupant;

    bool CalledFromFrame() const;
    // With callMutex_ held: stops the run if a stop came during the call.
    void FinishCall();
    void StopLocked();

    std::mutex callMutex_;                   // held by Start, Step and Stop
    std::atomic<std::thread::id> occupant_;  // the thread holding callMutex_, else none
    std::atomic<bool> stopRequested_{false};
    mutable std::mutex runMutex_;  // guards run_ (AppMsg reads it without callMutex_)
    std::shared_ptr<GameRun> run_;
    std::unique_ptr<HostLink> link_;  // outlives the run it serves
};

}  // namespace fp
