// The order a drawer paints in: the scene by drawing order, then the user
// interface by root and tree.
#include <gtest/gtest.h>

#include "engine/render/Mesh.hpp"
#include "engine/render/MeshDisplay.hpp"
#include "engine/render/Picture.hpp"
#include "engine/render/PictureRenderer.hpp"
#include "engine/services/DrawList.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "tests/support/TestScene.hpp"

namespace fp {
namespace {

// A world is filled with pictures, a mesh and interface elements, and DrawList::Collect flattens
// it into one list in painting order. MakePicture adds a scene object with a chosen order and
// depth, and Names reduces the list to the names of the objects its items came from, so that an
// order can be compared at a glance. The other tests look into the items themselves, at their kind
// and their mapping to the screen.
class DrawListTest : public test::TestScene {
protected:
    PictureRenderer& MakePicture(const char* name, int order, float z = 0) {
        SceneObject& o = world.CreateObject(name);
        o.transform.localPosition = {0, 0, z};
        auto& r = o.AddComponent<PictureRenderer>();
        r.picture = picture;
        r.order = order;
        return r;
    }
    std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (const DrawItem& i : DrawList::Collect(world)) out.push_back(i.source->Owner().name);
        return out;
    }
    // One picture serves all the renderers, so just the order and the depth tell them apart.
    std::shared_ptr<Picture> picture = std::make_shared<Picture>("p", "", Rect{0, 0, 100, 100});
};

TEST_F(DrawListTest, SceneByOrderThenDepthThenInterfaceByRootAndTree) {
    // The objects are made out of painting order on purpose, so a list in order of creation would
    // fail.
    MakePicture("Front", 5);
    MakePicture("Back", 0);
    MakePicture("Far", 5, 3);  // same order, farther: painted first
    SceneObject& tongue = world.CreateObject("Tongue");
    auto& mesh = tongue.AddComponent<MeshDisplay>();
    // The mesh is empty but set, and that is enough for an entry in the list.
    mesh.mesh = std::make_shared<Mesh>();
    mesh.order = 1;
    // The next two have the highest order and would come last in the scene. One is inactive and
    // the other has no picture, so neither is listed.
    MakePicture("Hidden", 9).Owner().SetActive(false);
    MakePicture("NoPicture", 9).picture = nullptr;

    // Top is made first but has the higher sorting order, so the whole of Bottom is painted before
    // it.
    UiRoot& top = MakeCanvas("Top", 10);
    UiRoot& bottom = MakeCanvas("Bottom", 0);
    LayoutRect& panel = MakeRect(top.Owner(), "Panel", {100, 100});
    panel.Owner().AddComponent<Image>();
    MakeRect(panel.Owner(), "Caption", {50, 20}).Owner().AddComponent<Label>();
    MakeRect(bottom.Owner(), "Home", {100, 100}).Owner().AddComponent<Image>();

    // The scene goes by order 0, 1, 5, 5, and of the two fives Far at z = 3 precedes Front at z =
    // 0. The interface follows as a whole: Home's root has order 0, yet it comes after Front with
    // its 5. Within a root a parent precedes its child, so the caption lies over its panel.
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"Back", "Tongue", "Far", "Front", "Home", "Panel", "Caption"}));
}

TEST_F(DrawListTest, InterfaceItemsCarryTheirScreenPlace) {
    UiRoot& root = MakeCanvas();
    MakeRect(root.Owner(), "Box", {200, 100}, {10, 20}).Owner().AddComponent<Image>();
    const auto items = DrawList::Collect(world);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].kind, DrawItem::Kind::Image);
    // The root's centre is at (540, 960). The box is moved by (10, 20) and reaches half its size,
    // (100, 50), to each side, so its corner is at (450, 930).
    EXPECT_EQ(items[0].toScreen.Map(items[0].rect), (Rect{540 + 10 - 100, 960 + 20 - 50, 200, 100}));
}

// The list is of the World it is given, seen by that World's own camera,
// whichever World is current.
TEST_F(DrawListTest, CollectsTheGivenWorldThroughItsOwnCamera) {
    MakePicture("Here", 0);
    World other;  // made last: the current World from here on
    SceneObject& otherCamera = other.CreateObject("Other Camera");
    otherCamera.tag = Camera::kMainTag;
    // The shift by 3 in x would move the picture on the screen if the wrong camera were used.
    otherCamera.transform.localPosition = {3, 0, -10};
    otherCamera.AddComponent<Camera>();
    ASSERT_EQ(World::Current(), &other);

    const auto items = DrawList::Collect(world);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].source->Owner().name, "Here");
    // Seen by its own world's camera, the picture's origin falls on the middle of the screen.
    EXPECT_EQ(items[0].toScreen.Apply({0, 0}), (Vector2{540, 960}));
    // A camera by itself gives nothing to paint.
    EXPECT_TRUE(DrawList::Collect(other).empty());
}

}  // namespace
}  // namespace fp
