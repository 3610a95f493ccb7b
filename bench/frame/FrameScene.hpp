// The home scene for the frame benchmarks: a fresh storage folder whose
// player ("bench") has a level-6 frog fed a moment ago and coins to spare,
// a headless run of the real package on a frozen clock, the pet idle at
// home; insects brought in through the home panel's "RefreshInsect".
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>

#include "app/AutoPlayer.hpp"
#include "app/GameRun.hpp"

namespace fp::bench {

class FrameScene {
public:
    explicit FrameScene(std::filesystem::path storage);
    ~FrameScene();

    // Writes the player file, starts the run and lets the pet arrive.
    // False when the scene or the pet did not come up.
    bool Start();
    // n more insects (mosquitoes) through the home panel; true when they fly.
    bool BringInsects(int n);
    size_t InsectsFlying() const;
    // The tongue strip is out (a shot under way, between its push and pull).
    bool TongueOut() const;
    // One untimed step towards the next tongue shot: answers the catch
    // question, brings an insect, taps the one nearest the mouth, or runs a
    // frame. False when none of these could be done.
    bool CatchStep();

    GameRun& Run() { return *run_; }

private:
    std::filesystem::path storage_;
    std::unique_ptr<GameRun> run_;
    std::unique_ptr<AutoPlayer> player_;
};

}  // namespace fp::bench
