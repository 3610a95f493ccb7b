// What the window paints: read back from a software-rendered surface.
#include <gtest/gtest.h>

#include "engine/input/Input.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshDisplay.hpp"
#include "engine/render/PictureRenderer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/RichLabel.hpp"
#include "engine/ui/Slider.hpp"
#include "tests/engine/sdl/SdlScene.hpp"

namespace fp {
namespace {

// Compared exactly, channel by channel. The fixture's camera clears to black, so kBlack at a point
// means that nothing was painted there.
constexpr test::Rgb kBlack{0, 0, 0};
constexpr test::Rgb kRed{255, 0, 0};
constexpr test::Rgb kBlue{0, 0, 255};
constexpr test::Rgb kWhite{255, 255, 255};

class SceneDrawerTest : public test::SdlScene {
protected:
    // Returns the renderer so that a test can go on to set its flips or colour, or reach the
    // transform through Owner().
    PictureRenderer& Place(const std::shared_ptr<Picture>& picture, Vector3 at, int order = 0) {
        SceneObject& o = world.CreateObject("Picture");
        o.transform.localPosition = at;
        auto& r = o.AddComponent<PictureRenderer>();
        r.picture = picture;
        r.order = order;
        return r;
    }
};

TEST_F(SceneDrawerTest, ClearsToTheMainCamerasBackground) {
    // Each channel is scaled by 255 and rounded: 0.184 gives 47, 0.498 gives 127 and 0.6 gives
    // 153.
    camera->backgroundColor = {0.184f, 0.498f, 0.6f, 1};  // deep water #2F7F99
    Draw();
    EXPECT_EQ(At(0, 0), (test::Rgb{47, 127, 153}));
    // The corner opposite (0, 0), so the clear has to reach the whole surface.
    EXPECT_EQ(At(199, 399), (test::Rgb{47, 127, 153}));
}

TEST_F(SceneDrawerTest, APictureCoversItsWorldRectangle) {
    // 100 pixels at 100 per unit: one world unit, 40 screen pixels, centred on (0, 0).
    Place(WritePicture("red", test::SvgRect(100, 100, "#ff0000")), {0, 0, 0});
    Draw();
    // The square spans x 80..120 and y 180..220; the points below lie two or three pixels inside
    // or outside its edges.
    EXPECT_EQ(At(100, 200), kRed);
    EXPECT_EQ(At(82, 182), kRed);
    EXPECT_EQ(At(117, 217), kRed);
    EXPECT_EQ(At(77, 200), kBlack);
    EXPECT_EQ(At(100, 223), kBlack);
    EXPECT_EQ(drawer->LastCounts().pictures, 1);
}

TEST_F(SceneDrawerTest, PivotAndScalePlaceThePicture) {
    // A pivot of (0, 0) puts the picture's bottom-left corner, not its centre, on the object's
    // position, and the scale then grows it up and to the right.
    auto p = WritePicture("pivot", test::SvgRect(100, 100, "#ff0000", "data-pivot=\"0 0\""));
    Place(p, {1, 1, 0}).Owner().transform.localScale = {0.5f, 2, 1};
    Draw();
    // Bottom-left corner at world (1, 1) = screen (140, 240), 20 × 80 pixels.
    EXPECT_EQ(At(142, 242), kRed);
    EXPECT_EQ(At(158, 318), kRed);
    EXPECT_EQ(At(137, 260), kBlack);
    EXPECT_EQ(At(163, 260), kBlack);
    EXPECT_EQ(At(150, 323), kBlack);
}

TEST_F(SceneDrawerTest, FlipXMirrorsThePicture) {
    auto p = WritePicture("halves", test::SvgSplit(100, 100, "#ff0000", "#0000ff"));
    Place(p, {-1, 0, 0});
    // Both objects share one Picture, so the flip has to belong to the renderer and leave the
    // first copy as it was.
    Place(p, {1, 0, 0}).flipX = true;
    Draw();
    EXPECT_EQ(At(50, 200), kRed);  // unflipped (x 40..80): red on the left
    EXPECT_EQ(At(70, 200), kBlue);
    EXPECT_EQ(At(150, 200), kRed);  // flipped (x 120..160): red on the right
    EXPECT_EQ(At(130, 200), kBlue);
}

TEST_F(SceneDrawerTest, FlipYTurnsThePictureUpsideDown) {
    auto p = WritePicture("rows", test::SvgSplit(100, 100, "#ff0000", "#0000ff", true));  // red on top
    Place(p, {0, 0, 0}).flipY = true;
    Draw();
    // The lower half, y 180..200, where the file has blue.
    EXPECT_EQ(At(100, 185), kRed);
    EXPECT_EQ(At(100, 215), kBlue);
}

TEST_F(SceneDrawerTest, HigherOrderPaintsOnTop) {
    auto red = WritePicture("red", test::SvgRect(100, 100, "#ff0000"));
    auto blue = WritePicture("blue", test::SvgRect(100, 100, "#0000ff"));
    // Blue is created first but has the higher order, so painting in creation order would wrongly
    // leave red on top. Blue spans x 90..130 and red x 80..120, which puts x 112 in both and x 85
    // in red alone.
    Place(blue, {0.25f, 0, 0}, 5);
    Place(red, {0, 0, 0}, 1);
    Draw();
    EXPECT_EQ(At(112, 200), kBlue);  // where both are, the higher order shows
    EXPECT_EQ(At(85, 200), kRed);
}

TEST_F(SceneDrawerTest, TheColourTintsAndFades) {
    auto white = WritePicture("white", test::SvgRect(100, 100, "#ffffff"));
    // The colour multiplies the picture's own: white times 0.5 gives a green of about 128, and a
    // blue of 0 removes that channel.
    Place(white, {-1, 0, 0}).color = {1, 0.5f, 0, 1};
    Place(white, {1, 0, 0}).color = {1, 1, 1, 0.5f};
    Draw();
    const test::Rgb tinted = At(60, 200);
    EXPECT_EQ(tinted.r, 255);
    EXPECT_NEAR(tinted.g, 128, 2);
    EXPECT_EQ(tinted.b, 0);
    EXPECT_NEAR(At(140, 200).r, 128, 2);  // half white over black
}

TEST_F(SceneDrawerTest, APictureThatCannotBeDecodedDrawsNothing) {
    // A PNG header saying 16 × 16, then no image data.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0", 29);
    // The 29 bytes above end with the header's last field, so these letters fall where its
    // checksum belongs and no pixel data follows.
    png += "broken";
    assets.Write("broken.png", png);
    auto broken = Pictures::Load("broken");
    ASSERT_NE(broken, nullptr);  // its size was read; its pixels cannot be
    Place(broken, {0, 0, 0});
    Draw();
    Draw();  // tried once, not again every frame
    EXPECT_EQ(drawer->LastCounts().pictures, 0);
    // Neither a placeholder nor a stray pixel may appear anywhere on the surface.
    EXPECT_EQ(Count(0, 0, 200, 400, kBlack), 200 * 400);
}

TEST_F(SceneDrawerTest, AnImageWithoutAPictureIsAFlatRectangle) {
    auto& rt = MakeRect("Panel", {60, 40}, {-20, 50});
    rt.Owner().AddComponent<Image>().color = {0, 0, 1, 1};
    Draw();
    // Centred at (100 - 20, 200 + 50): x 50..110, y 230..270.
    EXPECT_EQ(Count(50, 230, 110, 270, kBlue), 60 * 40);
    EXPECT_EQ(At(48, 250), kBlack);
    EXPECT_EQ(At(80, 272), kBlack);
    EXPECT_EQ(drawer->LastCounts().images, 1);
}

// A red button 100 × 40 on the screen's centre (x 50..150, y 180..220),
// with a white caption square inside it, under a finger as the case says.
struct ButtonLookCase {
    const char* name;
    bool press = false;        // a finger goes down on the button's centre
    // Read only when `press` is set. The default is the point of the press itself, so a case that
    // names no target keeps the finger on the button.
    Vector2 moveTo{100, 200};  // and moves there
    bool lift = false;         // and is lifted again
    bool looksDisabled = false;
    bool interactable = true;
    // The defaults from here on describe the plain look, so a case names only what differs from
    // it.
    int centreRed = 255;  // the red of the button's centre
    bool shrunk = false;  // its edge column x 51 shows the background
};
// gtest finds this by argument-dependent lookup and prints the case's name in a failure instead of
// its raw bytes.
void PrintTo(const ButtonLookCase& c, std::ostream* os) {
    *os << c.name;
}

class ButtonLooks : public test::SdlScene, public testing::WithParamInterface<ButtonLookCase> {};

// Plays the case's finger through Input, draws once, and reads the look from a few pixels of the
// button and its caption.
TEST_P(ButtonLooks, OnScreen) {
    const ButtonLookCase& c = GetParam();
    auto& rt = MakeRect("Button", {100, 40});
    rt.Owner().AddComponent<Image>().color = {1, 0, 0, 1};
    auto& button = rt.Owner().AddComponent<Button>();
    button.looksDisabled = c.looksDisabled;
    button.interactable = c.interactable;
    // A child of the button, with an Image of its own, to show that the look reaches what lies
    // inside the button as well.
    SceneObject& caption = world.CreateObject("Caption", &rt.Owner());
    auto& captionRect = caption.AddComponent<LayoutRect>();
    captionRect.sizeDelta = {10, 10};
    captionRect.anchoredPosition = {30, 0};  // x 125..135
    caption.AddComponent<Image>().color = {1, 1, 1, 1};
    Input& input = services.GetInput();
    if (c.press) {
        input.Press(1, {100, 200});
        // A step follows each change of the finger, so the world runs between press, move and lift
        // instead of meeting them all at once.
        world.Step(1.0f / 60);
        input.Move(1, c.moveTo);
        world.Step(1.0f / 60);
    }
    if (c.lift) {
        input.Lift(1);
        world.Step(1.0f / 60);
    }
    // Runs in every case, so a button that was never pressed has also been through a step before
    // it is drawn.
    world.Step(1.0f / 60);
    Draw();
    // The looks multiply: held alone gives 199 and disabled alone 101, so both together give 101 ×
    // 199 / 255, about 79.
    EXPECT_NEAR(At(100, 200).r, c.centreRed, 1);
    EXPECT_EQ(At(100, 200).g, 0);
    // The unshrunk button starts at x 50, so x 51 turns black only when its edge has moved
    // inwards.
    EXPECT_EQ(At(51, 200) == kBlack, c.shrunk);
    // The caption takes the button's look: shaded like it, and moved with
    // the shrink towards the centre (its right edge x 134 → 132).
    EXPECT_NEAR(At(130, 200).g, c.centreRed, 1);
    // The button behind the caption has no green, so green at x 134 is 0 only once the caption has
    // moved away from there. For the same reason the caption's green above equals centreRed even
    // when it is half transparent.
    EXPECT_EQ(At(134, 200).g == 0, c.shrunk);
}

// A case that is not interactable expects the same 101 as a disabled one and no shrink, although a
// finger is pressed on it.
INSTANTIATE_TEST_SUITE_P(
    SceneDrawer, ButtonLooks,
    testing::Values(
        ButtonLookCase{"Released"},
        ButtonLookCase{.name = "HeldShrinksAndDarkens", .press = true, .centreRed = 199, .shrunk = true},
        ButtonLookCase{.name = "LiftedIsPlainAgain", .press = true, .lift = true},
        ButtonLookCase{.name = "SlidOffLetsGo", .press = true, .moveTo = {180, 300}},
        // 0.72 of red at 0.55 opacity over black.
        ButtonLookCase{.name = "LooksDisabled", .looksDisabled = true, .centreRed = 101},
        ButtonLookCase{
            .name = "DisabledAndHeld", .press = true, .looksDisabled = true, .centreRed = 79, .shrunk = true},
        ButtonLookCase{
            .name = "NotInteractableIsNeverHeld", .press = true, .interactable = false, .centreRed = 101}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(SceneDrawerTest, AnImageStretchesItsPictureOverItsRectangle) {
    // The 10 × 10 picture fills x 50..150 and y 190..210, so its colour split falls at x 100 and
    // its proportions are not kept.
    auto& rt = MakeRect("Button", {100, 20});
    rt.Owner().AddComponent<Image>().picture =
        WritePicture("halves", test::SvgSplit(10, 10, "#ff0000", "#0000ff"));
    Draw();
    EXPECT_EQ(At(55, 200), kRed);
    EXPECT_EQ(At(145, 200), kBlue);
    EXPECT_EQ(At(45, 200), kBlack);
    EXPECT_EQ(At(100, 212), kBlack);
}

TEST_F(SceneDrawerTest, ASliderShowsItsValueAsTheWidthOfItsFill) {
    auto& bar = MakeRect("Bar", {100, 20});
    bar.Owner().AddComponent<Image>().color = {1, 1, 1, 1};
    SceneObject& fill = world.CreateObject("Fill", &bar.Owner());
    auto& fillRect = fill.AddComponent<LayoutRect>();
    // Anchored to all of the bar with no extra size, the fill would cover the bar completely; any
    // narrowing seen below comes from the slider.
    fillRect.anchorMin = {0, 0};
    fillRect.anchorMax = {1, 1};
    fillRect.sizeDelta = {0, 0};
    fill.AddComponent<Image>().color = {0, 0, 1, 1};
    auto& slider = bar.Owner().AddComponent<Slider>();
    slider.fillRect = fillRect;
    slider.SetValue(0.3f);
    Draw();
    // The bar spans x 50..150: the fill its first 30 pixels.
    EXPECT_EQ(Count(50, 190, 150, 210, kBlue), 30 * 20);
    // The remaining 70 columns still show the bar's own white, so the fill neither spills over nor
    // leaves a gap.
    EXPECT_EQ(Count(50, 190, 150, 210, kWhite), 70 * 20);
}

TEST_F(SceneDrawerTest, TheInterfaceIsDrawnOverTheScene) {
    // Even an order of 100 does not lift a picture above the interface. The cover spans only x
    // 95..105, so the picture still shows at x 85.
    Place(WritePicture("red", test::SvgRect(100, 100, "#ff0000")), {0, 0, 0}, 100);
    MakeRect("Cover", {10, 10}).Owner().AddComponent<Image>().color = {0, 0, 1, 1};
    Draw();
    EXPECT_EQ(At(100, 200), kBlue);
    EXPECT_EQ(At(85, 200), kRed);
}

TEST_F(SceneDrawerTest, AMeshIsDrawnAtItsWorldVertices) {
    SceneObject& o = world.CreateObject("Tongue");
    o.transform.localPosition = {-1, -1, 0};
    auto& display = o.AddComponent<MeshDisplay>();
    display.color = {0, 0, 1, 1};
    auto mesh = std::make_shared<Mesh>();
    // Vertices are local to the object, whose position of (-1, -1) is added when drawing.
    mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // Two triangles share the diagonal from vertex 0 to vertex 2 and together fill the square.
    mesh->triangles = {0, 1, 2, 0, 2, 3};
    display.mesh = mesh;
    Draw();
    // World (-1, -1)..(0, 0): screen x 60..100, y 160..200.
    EXPECT_EQ(At(62, 162), kBlue);
    EXPECT_EQ(At(98, 198), kBlue);
    EXPECT_EQ(At(57, 180), kBlack);
    EXPECT_EQ(At(80, 203), kBlack);
    EXPECT_EQ(drawer->LastCounts().meshes, 1);
}

TEST_F(SceneDrawerTest, AMeshTakesItsPictureByTextureCoordinatesWithVUp) {
    SceneObject& o = world.CreateObject("Tongue");
    auto& display = o.AddComponent<MeshDisplay>();
    display.picture = WritePicture("rows", test::SvgSplit(64, 64, "#ff0000", "#0000ff", true));  // red on top
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // v is 1 at the upper vertices and must meet the picture's top row, which is red; with v
    // pointing down, blue would show there instead.
    mesh->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh->triangles = {0, 1, 2, 0, 2, 3};
    display.mesh = mesh;
    Draw();
    EXPECT_EQ(At(120, 235), kRed);  // upper half of the quad (screen y 200..240)
    EXPECT_EQ(At(120, 205), kBlue);
}

TEST_F(SceneDrawerTest, AnInvalidMeshIsNotDrawn) {
    auto& display = world.CreateObject("Bad").AddComponent<MeshDisplay>();
    // White, so that anything drawn by mistake would stand out from the black background.
    display.color = {1, 1, 1, 1};
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{0, 0, 0}, {1, 0, 0}};
    mesh->triangles = {0, 1, 2};  // index 2 names no vertex
    display.mesh = mesh;
    Draw();
    // A mesh that is turned down is left out of the count as well as off the surface.
    EXPECT_EQ(drawer->LastCounts().meshes, 0);
    EXPECT_EQ(Count(0, 0, 200, 400, kBlack), 200 * 400);
}

class LabelDrawing : public SceneDrawerTest {
protected:
    // SdlScene leaves `fonts` null when it finds no CJK font. The check stops the test there and
    // reports the missing font. SdlScene does its own setup in the constructor, so this override
    // skips none of it.
    void SetUp() override { ASSERT_NE(fonts, nullptr) << FontFinder::MissingFontMessage(); }
};

TEST_F(LabelDrawing, TextIsDrawnInsideItsRectangleInItsColour) {
    auto& rt = MakeRect("Caption", {160, 40}, {0, 100});
    auto& label = rt.Owner().AddComponent<Label>();
    label.text = "金币 120";
    label.fontSize = 24;
    label.color = {1, 1, 1, 1};
    Draw();
    // x 20..180, y 280..320; antialiased edges aside, pure white is text.
    EXPECT_GT(Count(20, 280, 180, 320, kWhite), 40);
    // This band and the next stop two pixels short of the rectangle, which leaves room for its
    // edges.
    EXPECT_EQ(Count(0, 0, 200, 278, kWhite), 0);
    EXPECT_EQ(Count(0, 322, 200, 400, kWhite), 0);
    EXPECT_EQ(drawer->LastCounts().labels, 1);
}

// Where the ink of a one-line label lies for each alignment.
struct AlignCase {
    const char* name;
    TextAlign align;
    // The rectangle spans x 10..190 and the text is about 48 wide: left gives 10..58, centre
    // 76..124 and right 142..190, each with a few pixels of slack in the cases.
    int inkFrom;  // screen x range the ink must lie in
    int inkTo;
};

class LabelAlignment : public LabelDrawing, public testing::WithParamInterface<AlignCase> {};

TEST_P(LabelAlignment, PlacesTheLine) {
    auto& rt = MakeRect("Caption", {180, 40});
    auto& label = rt.Owner().AddComponent<Label>();
    label.text = "喂食";  // two wide glyphs, about 48 pixels
    label.fontSize = 24;
    label.align = GetParam().align;
    Draw();
    int minX = 200, maxX = -1;
    for (int y = 180; y < 220; ++y)
        for (int x = 0; x < 200; ++x)
            if (At(x, y).r > 128) {
                // Only pixels brighter than half count, so faint antialiased edges do not widen
                // the measured range.
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    EXPECT_GE(minX, GetParam().inkFrom);
    EXPECT_LE(maxX, GetParam().inkTo);
}

INSTANTIATE_TEST_SUITE_P(SceneDrawer, LabelAlignment,
                         testing::Values(AlignCase{"Left", TextAlign::Left, 10, 62},
                                         AlignCase{"Center", TextAlign::Center, 74, 126},
                                         AlignCase{"Right", TextAlign::Right, 138, 190}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(LabelDrawing, AWrappingLabelBreaksIntoLinesWithinItsWidth) {
    auto& rt = MakeRect("Notice", {60, 200});
    auto& label = rt.Owner().AddComponent<Label>();
    // At 60 pixels wide, the eight glyphs split as 3 + 3 + 2.
    label.text = "青蛙饿了快来喂食";  // eight wide glyphs at 20 px: three lines of three at most
    label.fontSize = 20;
    Draw();
    int rows = 0;
    // Remembers whether the pixel row below had ink. A text line is counted where ink begins after
    // an empty row, so a line many pixels high counts once.
    bool inRow = false;
    for (int y = 100; y < 300; ++y) {
        bool ink = false;
        for (int x = 0; x < 200; ++x) {
            if (At(x, y).r <= 128) continue;
            ink = true;
            // The rectangle is 60 wide around x 100, hence 70..130.
            EXPECT_TRUE(x >= 70 && x < 130) << "ink outside the width at x " << x;
        }
        if (ink && !inRow) ++rows;
        inRow = ink;
    }
    EXPECT_EQ(rows, 3);
}

TEST_F(LabelDrawing, RichTextTakesTheColoursOfItsMarkup) {
    auto& rt = MakeRect("Hub", {190, 60});
    auto& label = rt.Owner().AddComponent<RichLabel>();
    label.text = "<color=#ff0000>经验</color> <color=#0000ff>心情</color>";
    label.fontSize = 30;
    Draw();
    // The text is centred on x 100, which falls in the space between the two words, so each half
    // of the screen may hold only its own word's colour.
    EXPECT_GT(Count(0, 170, 100, 230, kRed), 20);
    EXPECT_EQ(Count(0, 170, 100, 230, kBlue), 0);
    EXPECT_GT(Count(100, 170, 200, 230, kBlue), 20);
    EXPECT_EQ(Count(100, 170, 200, 230, kRed), 0);
}

}  // namespace
}  // namespace fp
