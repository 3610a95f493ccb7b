// Every engine component type made from a template, fields included.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.hpp"
#include "engine/assets/FieldBinder.hpp"
#include "engine/assets/Templates.hpp"
#include "engine/audio/Sound.hpp"
#include "engine/audio/SoundEmitter.hpp"
#include "engine/core/ComponentRegistry.hpp"
#include "engine/render/Box.hpp"
#include "engine/render/Picture.hpp"
#include "engine/render/PictureRenderer.hpp"
#include "engine/services/Register.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RichLabel.hpp"
#include "engine/ui/Slider.hpp"
#include "tests/support/LogCapture.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/TestScene.hpp"

namespace fp {
namespace {

// Objects are built from JSON templates, and the fields of their components are read back to see
// that each kind of value arrived. SetUp registers the component types and points the asset root
// at a temporary folder with one picture and one sound, so templates can name assets by path. The
// first two tests read templates, one correct and one with wrong types; the last goes the other
// way and writes a component's fields to JSON.
class EngineComponentsTest : public test::TestScene {
protected:
    void SetUp() override {
        // Templates name components by type, so the types have to be registered before one is
        // instantiated.
        RegisterEngineComponents();
        Assets::SetRoot(folder.Path());
        // The caches outlive a test. Each test has its own folder but uses the same asset paths,
        // so an entry left over from an earlier test could be returned instead of this folder's
        // file.
        Pictures::ClearCache();
        Sounds::ClearCache();
        folder.Write("UI/home-music.svg", R"(<svg width="96" height="64"/>)");
        // 0.5 s of 8 kHz mono 8-bit silence.
        std::string wav = "RIFF....WAVEfmt ";
        const unsigned char fmt[] = {16, 0, 0, 0, 1, 0, 1, 0, 0x40, 0x1f, 0, 0, 0x40, 0x1f, 0, 0, 1, 0, 8, 0};
        wav.append(reinterpret_cast<const char*>(fmt), sizeof fmt);
        wav += "data";
        const unsigned char size[] = {0xa0, 0x0f, 0, 0};
        wav.append(reinterpret_cast<const char*>(size), 4);
        // 4000 samples of one byte at 8000 a second last 0.5 s, the length checked below. Unsigned
        // 8-bit sound has its middle at 0x80, so this value is silence where 0 would not be.
        wav.append(4000, '\x80');
        folder.Write("Audio/levelup.wav", wav);
    }
    // The root is shared by the whole process and must not go on pointing at a folder that is
    // about to go.
    void TearDown() override { Assets::ResetRoot(); }
    test::TempFolder folder;
};

TEST_F(EngineComponentsTest, TemplatesSetEveryKindOfField) {
    // The template nests objects and mixes numbers, flags, names of enumerated values, a colour,
    // vectors, asset paths and references to other objects.
    const auto node = nlohmann::json::parse(R"({
      "name": "Canvas", "tag": "Canvas",
      "components": [ { "type": "UiRoot", "sortingOrder": 3 },
                      { "type": "UiScaler", "scaleMode": "ConstantPixelSize", "scaleFactor": 2 } ],
      "children": [
        { "name": "Bar", "components": [
            { "type": "LayoutRect", "anchorMin": [0, 0], "anchorMax": [1, 0], "sizeDelta": [0, 40] },
            { "type": "Slider", "value": 0.25, "fillRect": "Bar/Fill" } ],
          "children": [ { "name": "Fill", "components": [ { "type": "LayoutRect" }, { "type": "Image" } ] } ] },
        { "name": "Music", "components": [
            { "type": "Image", "picture": "UI/home-music", "color": "#ff000080" },
            { "type": "Button", "tapTargets": ["Music"], "tapActions": ["Refresh"] },
            { "type": "RichLabel", "text": "<b>hi</b>", "fontSize": 28, "align": "Left" },
            { "type": "SoundEmitter", "clip": "Audio/levelup", "loop": true },
            { "type": "PictureRenderer", "picture": "UI/missing", "order": 7, "flipX": true },
            { "type": "Box", "size": [2, 3] } ] } ] })");
    SceneObject* root = Templates::InstantiateJson(world, node);
    ASSERT_NE(root, nullptr);

    EXPECT_EQ(root->GetComponent<UiRoot>()->sortingOrder, 3);
    // In ConstantPixelSize mode the scale is the given factor, whatever the screen's size.
    EXPECT_EQ(root->GetComponent<UiRoot>()->Scale(), 2);
    SceneObject* bar = root->FindChild("Bar");
    auto* slider = bar->GetComponent<Slider>();
    EXPECT_EQ(slider->value, 0.25f);
    // The path "Bar/Fill" starts below the template's root: it leaves out "Canvas" and names Bar
    // itself, although the slider sits on Bar.
    EXPECT_EQ(slider->fillRect.Get(), bar->FindChild("Fill")->GetComponent<LayoutRect>());
    // The anchors span the parent from 0 to 1 in x, so the width is 1080 / 2 = 540 plus a
    // sizeDelta of 0. In y both anchors are 0, which leaves the height to the sizeDelta of 40.
    EXPECT_EQ(bar->GetComponent<LayoutRect>()->Size(), (Vector2{540, 40})) << "1080 px at scale 2";

    SceneObject* music = root->FindChild("Music");
    auto* image = music->GetComponent<Image>();
    ASSERT_NE(image->picture, nullptr);
    // The template names the picture without its extension, and the size is the one written in the
    // SVG.
    EXPECT_EQ(image->picture->PixelSize(), (Vector2{96, 64}));
    // The last two digits of the colour are alpha: 0x80 is 128 of 255.
    EXPECT_NEAR(image->color.a, 128 / 255.0f, 1e-6f);
    auto* button = music->GetComponent<Button>();
    // ASSERT stops the test here if the list is empty, before its first element is read.
    ASSERT_EQ(button->tapTargets.size(), 1u);
    EXPECT_EQ(button->tapTargets[0].Get(), music);
    EXPECT_EQ(button->tapActions, (std::vector<std::string>{"Refresh"}));
    auto* label = music->GetComponent<RichLabel>();
    EXPECT_EQ(label->PlainText(), "hi");
    EXPECT_EQ(label->align, TextAlign::Left);
    auto* emitter = music->GetComponent<SoundEmitter>();
    ASSERT_NE(emitter->clip, nullptr);
    EXPECT_NEAR(emitter->clip->Length(), 0.5, 1e-9);
    EXPECT_TRUE(emitter->loop);
    auto* renderer = music->GetComponent<PictureRenderer>();
    EXPECT_EQ(renderer->picture, nullptr) << "a missing picture loads as none";
    EXPECT_EQ(renderer->order, 7);
    EXPECT_TRUE(renderer->flipX);
    EXPECT_EQ(music->GetComponent<Box>()->size, (Vector2{2, 3}));
}

TEST_F(EngineComponentsTest, AWrongFieldTypeIsReportedAndLeftAlone) {
    // The capture must be in place before the template is read, since the messages come while the
    // fields are set.
    LogCapture log;
    // A number stands where a picture's path belongs, and an array where a clip's path does.
    const auto node = nlohmann::json::parse(R"({ "components": [
        { "type": "Image", "picture": 5 }, { "type": "SoundEmitter", "clip": ["Audio/levelup"] } ] })");
    SceneObject* o = Templates::InstantiateJson(world, node);
    // A bad field costs just that field: the object and its components are still made.
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->GetComponent<Image>()->picture, nullptr);
    EXPECT_EQ(o->GetComponent<SoundEmitter>()->clip, nullptr);
    EXPECT_TRUE(log.ContainsPart("template field Image.picture ignored"));
    EXPECT_TRUE(log.ContainsPart("template field SoundEmitter.clip ignored"));
}

TEST_F(EngineComponentsTest, FieldsWriteBackAsTemplatesReadThem) {
    SceneObject& o = world.CreateObject("O");
    auto& image = o.AddComponent<Image>();
    image.picture = Pictures::Load("UI/home-music");
    nlohmann::json out;
    // Built on an empty JSON value, the binder collects what Fields passes to it, under the names
    // that templates use.
    FieldBinder writer(out);
    image.Fields(writer);
    // An asset is written as the path it was loaded by, so the output can be read as a template
    // again.
    EXPECT_EQ(out["picture"], "UI/home-music");
    // This field was not set above, so values left at their default are written too.
    EXPECT_EQ(out["raycastTarget"], true);
}

}  // namespace
}  // namespace fp
