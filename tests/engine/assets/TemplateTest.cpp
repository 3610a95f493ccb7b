// Templates: object trees from JSON with fields and links, and the
// asset root's confinement.
#include <gtest/gtest.h>

#include "engine/assets/Assets.hpp"

#include <nlohmann/json.hpp>

#include "engine/assets/FieldBinder.hpp"
#include "engine/assets/JsonTypes.hpp"
#include "engine/assets/Templates.hpp"
#include "engine/core/ComponentRegistry.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Paths.hpp"
#include "tests/support/LogCapture.hpp"
#include "tests/support/TempFolder.hpp"

namespace fp {
namespace {

// Writes JSON templates into a temporary asset root, builds them in a World and reads back the
// objects, fields, links and log lines. Bar and Walker are the components that JSON describes:
// their Fields methods pair keys with members for a FieldBinder, which both loads and writes. The
// fixture sets process-wide state before each test (registered types, asset root, template cache),
// and the suites for escaping paths and for wrong package folders derive from it and add their
// cases.
class Bar : public Component {
public:
    float value = 0;
    void Fields(FieldBinder& f) override { f("value", value); }
};

// Covers the kinds of value the tests load: number, string, vector, component link, object link
// and a list of links.
class Walker : public Component {
public:
    float speed = 1;  // world units per second
    std::string label;
    Vector3 target{};
    Ref<Bar> progressBar;
    Ref<SceneObject> mouth;
    std::vector<Ref<Bar>> bars;
    bool linksSetAtCreate = false;
    // Serves loading and writing alike, so renaming a key changes both. The key also appears in
    // the log line for a bad value, as Walker.speed.
    void Fields(FieldBinder& f) override {
        f("speed", speed);
        f("label", label);
        f("target", target);
        f("progressBar", progressBar);
        f("mouth", mouth);
        f("bars", bars);
    }

protected:
    // In the Frog template the bar sits in Canvas, which comes after the walker's Body, so true
    // here means the links were resolved once the later objects existed.
    void OnCreate() override { linksSetAtCreate = progressBar && mouth; }
};

class TemplateTest : public testing::Test {
protected:
    // Assets and Templates keep static state, so each test begins with its own root and an empty
    // cache.
    void SetUp() override {
        ComponentRegistry::Add<Bar>("Bar");
        ComponentRegistry::Add<Walker>("Walker");
        Assets::SetRoot(folder.Path());
        Templates::ClearCache();
    }
    void TearDown() override {
        Assets::ResetRoot();
        Templates::ClearCache();
    }
    test::TempFolder folder;
    World world;
};

TEST_F(TemplateTest, TemplateWithFieldsAndLinksInstantiates) {
    // Link paths begin below the template's root object: Canvas/Bar, not Frog/Canvas/Bar. The
    // second entry of bars names no object.
    folder.Write("Pet/Frog.json", R"({
      "name": "Frog", "position": [1, 2, 0],
      "children": [
        { "name": "Body", "scale": [0.5, 0.5, 1],
          "components": [ { "type": "Walker", "speed": 2.5, "label": "蛙", "target": [3, 4],
                            "progressBar": "Canvas/Bar", "mouth": "Body/Mouth",
                            "bars": ["Canvas/Bar", "Nowhere"] } ],
          "children": [ { "name": "Mouth" } ] },
        { "name": "Canvas", "children": [ { "name": "Bar", "active": false,
            "components": [ { "type": "Bar", "value": 0.25 } ] } ] }
      ] })");
    SceneObject* frog = Templates::Instantiate(world, "Pet/Frog");
    ASSERT_NE(frog, nullptr);
    EXPECT_EQ(frog->name, "Frog");
    EXPECT_EQ(frog->transform.localPosition, (Vector3{1, 2, 0}));
    auto* walker = world.FindComponent<Walker>();
    ASSERT_NE(walker, nullptr);
    EXPECT_FLOAT_EQ(walker->speed, 2.5f);
    EXPECT_EQ(walker->label, "蛙");
    // The JSON gives two numbers, [3, 4], and z comes out as 0.
    EXPECT_EQ(walker->target, (Vector3{3, 4, 0}));
    EXPECT_EQ(walker->progressBar.Get(), frog->FindChild("Canvas/Bar")->GetComponent<Bar>());
    EXPECT_FLOAT_EQ(walker->progressBar->value, 0.25f);
    EXPECT_EQ(walker->mouth.Get(), frog->FindChild("Body/Mouth"));
    EXPECT_TRUE(walker->linksSetAtCreate);
    ASSERT_EQ(walker->bars.size(), 2u);
    EXPECT_TRUE(walker->bars[0]);
    EXPECT_FALSE(walker->bars[1]);  // a path naming nothing leaves the link unset
    EXPECT_FALSE(frog->FindChild("Canvas/Bar")->ActiveSelf());
}

TEST_F(TemplateTest, NestedTemplateIsPlacedWithItsOwnLinks) {
    folder.Write("UI/Bar.json", R"({ "name": "Bar", "components": [ { "type": "Bar" } ] })");
    // The entry's own name and position are put on the nested root: Bar becomes Progress, and the
    // outer link has to use that new name.
    folder.Write("UI/Panel.json", R"({ "name": "Panel",
      "children": [ { "template": "UI/Bar", "name": "Progress", "position": [0, 5, 0] } ],
      "components": [ { "type": "Walker", "progressBar": "Progress" } ] })");
    SceneObject* panel = Templates::Instantiate(world, "UI/Panel");
    ASSERT_NE(panel, nullptr);
    SceneObject* progress = panel->FindChild("Progress");
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->transform.localPosition, (Vector3{0, 5, 0}));
    EXPECT_EQ(panel->GetComponent<Walker>()->progressBar.Get(), progress->GetComponent<Bar>());
}

TEST_F(TemplateTest, MissingOrBrokenTemplateGivesNone) {
    LogCapture log;
    folder.Write("UI/Broken.json", "{ not json");
    EXPECT_EQ(Templates::Instantiate(world, "UI/Missing"), nullptr);
    EXPECT_EQ(Templates::Instantiate(world, "UI/Broken"), nullptr);
    EXPECT_TRUE(world.Objects().empty());
    EXPECT_TRUE(log.Contains("no template UI/Missing"));
}

TEST_F(TemplateTest, WrongFieldTypeKeepsTheDefaultAndIsReported) {
    LogCapture log;
    // Two faults in one template: a string where speed wants a number, and an unregistered type.
    // Each costs just itself; the object is still made, with one component and the default speed.
    folder.Write("X.json", R"({ "components": [ { "type": "Walker", "speed": "fast" },
                                               { "type": "NoSuchThing" } ] })");
    SceneObject* x = Templates::Instantiate(world, "X");
    ASSERT_NE(x, nullptr);
    EXPECT_FLOAT_EQ(x->GetComponent<Walker>()->speed, 1.0f);
    EXPECT_EQ(x->Components().size(), 1u);
    EXPECT_TRUE(log.ContainsPart("Walker.speed"));
    EXPECT_TRUE(log.ContainsPart("NoSuchThing"));
}

TEST_F(TemplateTest, SelfIncludingTemplateStopsAtTheNestingLimit) {
    LogCapture log;
    // Each level adds one object and includes itself again, so the object count follows the
    // nesting depth.
    folder.Write("Loop.json", R"({ "children": [ { "template": "Loop" } ] })");
    EXPECT_NE(Templates::Instantiate(world, "Loop"), nullptr);
    EXPECT_TRUE(log.ContainsPart("nesting deeper than"));
    EXPECT_LT(world.Objects().size(), 40u);
}

TEST_F(TemplateTest, SceneLinksResolveFromTheSceneRoots) {
    // A scene has several roots, so a link path starts with a root's name, Hud/Bar. In a template
    // the path leaves the root's name out.
    folder.Write("scenes/s.json", R"({ "objects": [
        { "name": "Hud", "children": [ { "name": "Bar", "components": [ { "type": "Bar" } ] } ] },
        { "name": "Frog", "components": [ { "type": "Walker", "progressBar": "Hud/Bar" } ] } ] })");
    ASSERT_TRUE(Templates::LoadScene(world, "scenes/s"));
    auto* walker = world.FindComponent<Walker>();
    ASSERT_NE(walker, nullptr);
    EXPECT_TRUE(walker->progressBar);
}

TEST_F(TemplateTest, FieldsWriteOutAsJson) {
    auto& o = world.CreateObject("W");
    auto& w = o.AddComponent<Walker>();
    auto& bar = world.CreateObject("B").AddComponent<Bar>();
    w.speed = 4;
    w.progressBar = bar;
    nlohmann::json out;
    // Built over a JSON value, the binder writes, through the same Fields call that loads. A link
    // is written as its target's path, here just B because that object is a root, and an unset
    // link as null.
    FieldBinder writer(out);
    w.Fields(writer);
    EXPECT_EQ(out["speed"], 4.0);
    EXPECT_EQ(out["progressBar"], "B");
    EXPECT_TRUE(out["mouth"].is_null());
}

struct EscapeCase {
    std::string path;
};
std::string EscapeName(const testing::TestParamInfo<EscapeCase>& info) {
    // Matched to the cases by index, so a new case needs a name here at the same position. The
    // paths can't serve as names, since googletest accepts letters, digits and underscores there.
    static const char* const names[] = {"dotdot", "nestedDotdot", "absolute", "backslash", "nul"};
    return names[info.index];
}
class PathEscape : public TemplateTest, public testing::WithParamInterface<EscapeCase> {};

TEST_P(PathEscape, IsRefusedWithALogLine) {
    LogCapture log;
    folder.Write("../outside.json", R"({ "name": "Outside" })");
    EXPECT_EQ(Templates::Instantiate(world, GetParam().path), nullptr);
    // A missing template gives null too, so this line is what tells a refusal from a file not
    // found.
    EXPECT_TRUE(log.ContainsPart("asset path refused"));
    EXPECT_TRUE(world.Objects().empty());
}

// The second path enters UI, returns to the root and then goes one step above it. The last has a
// nul in the middle and needs the explicit length of 19; built from the bare literal it would end
// at UI/x.
INSTANTIATE_TEST_SUITE_P(Paths, PathEscape,
                         testing::Values(EscapeCase{"../outside"}, EscapeCase{"UI/../../outside"},
                                         EscapeCase{"/etc/passwd"}, EscapeCase{"UI\\..\\..\\outside"},
                                         EscapeCase{std::string("UI/x\0/../../outside", 19)}),
                         EscapeName);

TEST_F(TemplateTest, EachAssetRootHasItsOwnTemplates) {
    folder.Write("Pet/Frog.json", R"({ "name": "FirstFrog" })");
    ASSERT_NE(Templates::Instantiate(world, "Pet/Frog"), nullptr);
    test::TempFolder other;
    other.Write("Pet/Frog.json", R"({ "name": "SecondFrog" })");
    // No ClearCache after this switch: the Pet/Frog loaded from the first root must not be
    // returned for the second.
    Assets::SetRoot(other.Path());
    SceneObject* second = Templates::Instantiate(world, "Pet/Frog");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->name, "SecondFrog");
}

TEST_F(TemplateTest, LinkLeadingOutOfTheRootIsRefused) {
    LogCapture log;
    test::TempFolder outside;
    outside.Write("Secret.json", R"({ "name": "Secret" })");
    // The path Escape/Secret has no dots and starts inside the root, so its text gives nothing
    // away; the refusal depends on where the link really leads.
    std::filesystem::create_directory_symlink(outside.Path(), folder.Path() / "Escape");
    EXPECT_EQ(Templates::Instantiate(world, "Escape/Secret"), nullptr);
    EXPECT_TRUE(log.ContainsPart("asset path refused"));
}

// A scene looked for under a wrong package folder: the error says which
// folder was searched and what it lacks.
enum class PackageLayout { NoAssetsFolder, MissingPackage, AssetsIsAFile, SceneMissing };

struct PackageCase {
    const char* name;
    PackageLayout layout;
};

class WrongPackage : public TemplateTest, public testing::WithParamInterface<PackageCase> {};

TEST_P(WrongPackage, SaysWhatTheSearchedFolderLacks) {
    Assets::ResetRoot();  // the package folder's assets/, as the game has it
    const std::filesystem::path package = folder.Path() / "package";
    const std::string assets = (package / "assets").string();
    // Stays empty for SceneMissing: the assets folder itself lacks nothing, so the plain message
    // without a reason is expected.
    std::string expected;
    switch (GetParam().layout) {
        case PackageLayout::NoAssetsFolder:
            folder.Write("package/README", "no assets here");
            expected =
                "the package folder " + package.string() + " has no assets/ folder (searched " + assets + ")";
            break;
        case PackageLayout::MissingPackage:
            expected = "the package folder " + package.string() + " does not exist (searched " + assets + ")";
            break;
        case PackageLayout::AssetsIsAFile:
            folder.Write("package/assets", "a file");
            expected = "the asset folder " + assets + " is not a folder";
            break;
        case PackageLayout::SceneMissing:
            folder.Write("package/assets/scenes/other.json", R"({ "objects": [] })");
            break;
    }
    Paths::SetPackageFolder(package);
    LogCapture log;
    EXPECT_FALSE(Templates::LoadScene(world, "scenes/home"));
    EXPECT_TRUE(log.Contains(expected.empty() ? "no scene scenes/home" : "no scene scenes/home: " + expected))
        << (log.Texts().empty() ? "" : log.Texts().back());
    EXPECT_TRUE(log.HasError());
}

INSTANTIATE_TEST_SUITE_P(
    Paths, WrongPackage,
    testing::Values(PackageCase{"NoAssetsFolder", PackageLayout::NoAssetsFolder},
                    PackageCase{"MissingPackage", PackageLayout::MissingPackage},
                    PackageCase{"AssetsIsAFile", PackageLayout::AssetsIsAFile},
                    PackageCase{"SceneMissingFromSoundAssets", PackageLayout::SceneMissing}),
    [](const testing::TestParamInfo<PackageCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace fp
