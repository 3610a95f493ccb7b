// Test entry: quiet console log unless FROGPET_LOG asks; every test gets a
// fresh storage folder (and cache folder) so no test reads another's files or the user's own,
// and the process-wide engine settings (screen, text measurer, easing,
// resource caches, clock) back at their defaults.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/audio/Sound.hpp"
#include "engine/platform/Clock.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Paths.hpp"
#include "engine/platform/Prefs.hpp"
#include "engine/render/Picture.hpp"
#include "engine/render/Screen.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/TextMeasurer.hpp"
#include "tests/support/TempFolder.hpp"

namespace {
class FreshStorage : public testing::EmptyTestEventListener {
    std::unique_ptr<fp::test::TempFolder> folder_;
    void OnTestStart(const testing::TestInfo&) override {
        folder_ = std::make_unique<fp::test::TempFolder>();
        fp::Paths::Reset();
        fp::Paths::SetStorageFolder(folder_->Path());
        fp::Paths::SetCacheFolder(folder_->Path() / "cache");
        fp::Prefs::Reload();
        fp::WallClock::UseSystem();
    }
    void OnTestEnd(const testing::TestInfo&) override {
        fp::Screen::Reset();
        fp::TextMeasurer::Install(nullptr);
        fp::Tweens::defaultEase = fp::Ease::OutQuad;
        fp::Pictures::ClearCache();
        fp::Sounds::ClearCache();
        fp::Paths::Reset();
        fp::Prefs::Reload();
        fp::WallClock::UseSystem();
        folder_.reset();
    }
};
}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // No test opens a real window or sound card.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const char* level = std::getenv("FROGPET_LOG");
    fp::Log::SetConsoleLevel(level ? level : "off");
    testing::UnitTest::GetInstance()->listeners().Append(new FreshStorage);
    return RUN_ALL_TESTS();
}
