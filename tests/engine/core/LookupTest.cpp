// Finding objects by tag, name, path and component type.
#include <gtest/gtest.h>

#include "engine/core/World.hpp"

namespace fp {
namespace {

// Builds small object trees in a fresh World and checks how objects and components are found in
// them, and how a child's place follows its parent's. Lookups run from the world (tag, name,
// rooted path, type) or from one object down through its children. The two empty component types
// serve only as search keys. The last tests cover destroyed objects, world transforms and
// reparenting.
class Marker : public Component {};
class Other : public Component {};

TEST(LookupTest, FindsByTagNamePathAndType) {
    World world;
    auto& canvas = world.CreateObject("Canvas");
    canvas.tag = "Canvas";
    auto& home = world.CreateObject("Home", &canvas);
    auto& button = world.CreateObject("FeedButton", &home);
    auto& marker = button.AddComponent<Marker>();
    auto& second = world.CreateObject("Canvas2");
    second.tag = "Canvas";

    EXPECT_EQ(world.FindWithTag("Canvas"), &canvas);
    // The comparison is order-sensitive: the object created first must come first.
    EXPECT_EQ(world.FindAllWithTag("Canvas"), (std::vector<SceneObject*>{&canvas, &second}));
    EXPECT_EQ(world.Find("FeedButton"), &button);
    EXPECT_EQ(world.Find("Canvas/Home/FeedButton"), &button);
    EXPECT_EQ(world.Find("Home/FeedButton"), nullptr);  // a path starts at a root
    EXPECT_EQ(canvas.FindChild("Home/FeedButton"), &button);
    EXPECT_EQ(button.Path(), "Canvas/Home/FeedButton");
    EXPECT_EQ(world.FindComponent<Marker>(), &marker);
    EXPECT_EQ(world.FindComponent<Other>(), nullptr);
    EXPECT_EQ(canvas.GetComponentInChildren<Marker>(), &marker);
}

TEST(LookupTest, DepthFirstSearchPrefersTheObjectItselfThenEarlierChildren) {
    World world;
    auto& root = world.CreateObject("Root");
    auto& a = world.CreateObject("A", &root);
    auto& deep = world.CreateObject("Deep", &a);
    auto& b = world.CreateObject("B", &root);
    auto& inDeep = deep.AddComponent<Marker>();
    b.AddComponent<Marker>();
    // Deep lies two levels down and B only one, so a breadth-first search would return B's marker
    // instead.
    EXPECT_EQ(root.GetComponentInChildren<Marker>(), &inDeep);
    auto& own = root.AddComponent<Marker>();
    EXPECT_EQ(root.GetComponentInChildren<Marker>(), &own);
}

TEST(LookupTest, ObjectsBeingDestroyedAreNotFound) {
    World world;
    auto& o = world.CreateObject("Gone");
    o.tag = std::string("T");  // from a literal, g++ 12 at -O2 warns of a false overlap
    o.Destroy();
    // No step has run since Destroy(), so the object must vanish from lookups at once.
    EXPECT_EQ(world.Find("Gone"), nullptr);
    EXPECT_EQ(world.FindWithTag("T"), nullptr);
}

TEST(LookupTest, WorldPositionFollowsParentPositionAndScale) {
    World world;
    auto& parent = world.CreateObject("P");
    parent.transform.localPosition = {1, 2, 0};
    parent.transform.localScale = {2, 2, 1};
    auto& child = world.CreateObject("C", &parent);
    child.transform.localPosition = {1, 1, 0};
    // Position is parent position plus parent scale times local position: 1 + 2 * 1 = 3 and 2 + 2
    // * 1 = 4.
    EXPECT_EQ(child.WorldPosition(), (Vector3{3, 4, 0}));
    child.SetWorldPosition({5, 2, 0});
    // The inverse: (5 - 1) / 2 = 2 and (2 - 2) / 2 = 0.
    EXPECT_EQ(child.transform.localPosition, (Vector3{2, 0, 0}));
    EXPECT_EQ(child.WorldScale(), (Vector3{2, 2, 1}));
}

TEST(LookupTest, ReparentingRefusesACycle) {
    World world;
    auto& a = world.CreateObject("A");
    auto& b = world.CreateObject("B", &a);
    // B is already A's child, so accepting this would close a loop; the call must leave both links
    // as they were.
    a.SetParent(&b);
    EXPECT_EQ(a.Parent(), nullptr);
    EXPECT_EQ(b.Parent(), &a);
}

}  // namespace
}  // namespace fp
