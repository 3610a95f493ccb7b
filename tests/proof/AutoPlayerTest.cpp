// The AutoPlayer that drives the soak and the crash test really plays: on
// the home scene of the package, from a new player, it adopts, feeds the
// pet up to a frog, calls insects, catches them and answers the question
// both ways, with no error line on the way.
#include <gtest/gtest.h>

#include "app/AutoPlayer.hpp"
#include "app/GameRun.hpp"
#include "data/DatabaseManager.hpp"
#include "data/OwnedItemModel.hpp"
#include "game/GameManager.hpp"
#include "tests/support/LogCapture.hpp"
#include "tests/support/TempFolder.hpp"

namespace fp {
namespace {

TEST(AutoPlayerTest, FromANewPlayerToAFrogThatEatsAndCagesInsects) {
    test::TempFolder storage;
    LogCapture log;
    GameRun::Options o;
    o.storage = storage.Path();
    o.serial = "auto";
    o.seed = 3;
    o.clockStart = std::chrono::system_clock::from_time_t(1740819600);
    GameRun run(o);
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(AutoPlayer::EnsureHomePanel(run));
    AutoPlayer player(run);
    while (player.FramesRun() < 60 * 60 * 6 &&
           (player.GetCounts().eaten < 2 || player.GetCounts().caged < 2)) {
        player.Act();
    }
    const AutoPlayer::Counts& c = player.GetCounts();
    EXPECT_EQ(c.adopts, 1u);
    EXPECT_GE(c.feeds, 22u);  // a new pet becomes a frog after 22 feedings
    EXPECT_GE(c.shots, 4u);
    EXPECT_GE(c.eaten, 2u);
    EXPECT_GE(c.caged, 2u);
    ASSERT_TRUE(GameManager::Instance()->ownedPetModel.has_value());
    EXPECT_GE(GameManager::Instance()->ownedPetModel->level, 5);
    EXPECT_FALSE(DatabaseManager::Instance().GetModels<OwnedItemModel>().empty());
    EXPECT_FALSE(log.HasError());
    for (const auto& line : log.Lines()) {
        if (line.level == LogLevel::Error) ADD_FAILURE() << line.text;
    }
    run.Stop();
}

}  // namespace
}  // namespace fp
