// The registry of flying insects: an insect is found by its uuid while it
// is in the scene; a caught one leaves; one removed from the scene some
// other way reads as gone without being removed.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/World.hpp"
#include "game/InsectRegistry.hpp"

namespace fp {
namespace {

struct Insect : Component {
    int id = 0;
};

class InsectRegistryTest : public testing::Test {
protected:
    Insect& Make(int id) {
        auto& insect = world.CreateObject("Insect").AddComponent<Insect>();
        insect.id = id;
        return insect;
    }
    // (uuid, item id) of every insect Each visits, in its order.
    std::vector<std::pair<std::string, int>> Visited() const {
        std::vector<std::pair<std::string, int>> seen;
        registry.Each([&](const std::string& uuid, Component& insect) {
            seen.emplace_back(uuid, static_cast<Insect&>(insect).id);
        });
        return seen;
    }

    World world;
    InsectRegistry registry;
};

TEST_F(InsectRegistryTest, FindsEachInsectByItsUuidAndWalksThemInUuidOrder) {
    registry.Add("b", Make(3));
    registry.Add("a", Make(3));
    registry.Add("c", Make(7));
    ASSERT_NE(registry.Find<Insect>("c"), nullptr);
    EXPECT_EQ(registry.Find<Insect>("c")->id, 7);
    EXPECT_EQ(registry.Find("d"), nullptr);
    EXPECT_EQ(registry.Count(), 3u);
    EXPECT_EQ(Visited(), (std::vector<std::pair<std::string, int>>{{"a", 3}, {"b", 3}, {"c", 7}}));
}

TEST_F(InsectRegistryTest, ACaughtInsectLeavesAndASecondRemovalFindsNothing) {
    registry.Add("a", Make(3));
    registry.Add("b", Make(5));
    EXPECT_TRUE(registry.Remove("a"));
    EXPECT_FALSE(registry.Remove("a"));
    EXPECT_FALSE(registry.Contains("a"));
    EXPECT_EQ(Visited(), (std::vector<std::pair<std::string, int>>{{"b", 5}}));
}

TEST_F(InsectRegistryTest, AnInsectGoneFromTheSceneReadsAsGoneUntilItIsRemoved) {
    Insect& gone = Make(3);
    registry.Add("a", gone);
    registry.Add("b", Make(5));
    gone.Owner().Destroy();
    world.Step(1 / 60.0f);
    EXPECT_EQ(registry.Find("a"), nullptr);
    EXPECT_EQ(registry.Count(), 1u);
    EXPECT_EQ(Visited(), (std::vector<std::pair<std::string, int>>{{"b", 5}}));
    EXPECT_TRUE(registry.Remove("a"));  // the entry itself stays until then
}

TEST_F(InsectRegistryTest, AddingUnderAKnownUuidReplacesAndClearEmptiesIt) {
    registry.Add("a", Make(3));
    registry.Add("a", Make(9));
    EXPECT_EQ(Visited(), (std::vector<std::pair<std::string, int>>{{"a", 9}}));
    registry.Clear();
    EXPECT_EQ(registry.Count(), 0u);
    EXPECT_EQ(registry.Find("a"), nullptr);
}

}  // namespace
}  // namespace fp
