// One frame drawn by the window's software renderer at 540 × 960:
//   BM_DrawBusyFrame   a made-up scene as busy as the game gets (the pond,
//                      the pet, a swarm of insects, the tongue out, a panel
//                      of buttons and captions), textures already made;
//   BM_DrawBusyGameFrame  the same from the game's own templates and
//                      pictures (pond, clouds, hut, home panel, frog, twelve
//                      insects, a tongue strip);
//   BM_FirstHomeFrame  the home scene from the package, loaded and started,
//                      drawn by a fresh drawer: every picture rasterised
//                      and every caption rendered for the first time;
// The picture cache is a folder of the benchmark's own, emptied first;
// BM_FirstHomeFrame runs with it emptied before every frame (cached:0) and
// filled (cached:1).
//   BM_StartToFirstFrame  the same from nothing: SDL's video (dummy driver),
//                      the hidden window, the font looked up and opened, the
//                      scene loaded, one frame stepped, drawn and shown.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/assets/Assets.hpp"
#include "engine/assets/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Paths.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshDisplay.hpp"
#include "engine/render/Picture.hpp"
#include "engine/render/PictureRenderer.hpp"
#include "engine/render/Screen.hpp"
#include "engine/sdl/FontFinder.hpp"
#include "engine/sdl/FontSet.hpp"
#include "engine/sdl/SceneDrawer.hpp"
#include "engine/sdl/TtfTextMeasurer.hpp"
#include "engine/sdl/Window.hpp"
#include "engine/services/EngineServices.hpp"
#include "engine/services/Register.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/LayoutRect.hpp"
#include "engine/ui/RichLabel.hpp"
#include "engine/ui/UiRoot.hpp"
#include "engine/ui/UiScaler.hpp"
#include "game/Register.hpp"
#include "host/Register.hpp"
#include "pet/Register.hpp"
#include "ui/Register.hpp"

namespace fp {
namespace {

// Both the surface and Screen::SetSize take these two values, so what the scene is laid out for
// and the pixels it is drawn on keep the same size.
constexpr int kWidth = 540;
constexpr int kHeight = 960;

// A software renderer on a 540 × 960 surface and the interface font.
struct Canvas {
    // The default initialisers have already run here, so cache holds its path before the body uses
    // it. TTF_Init comes before a font is opened, and the FontSet is built before the measurer,
    // which refers to it.
    Canvas() {
        Paths::SetCacheFolder(cache);
        std::filesystem::remove_all(cache);
        TTF_Init();
        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        // Without a CJK font both fonts and measurer stay null; Install then receives null, and
        // the benchmarks pass the drawer a null font set.
        if (auto font = FontFinder::FindCjkFont())
            fonts = std::make_unique<FontSet>(font->file, font->faceIndex);
        if (fonts) measurer = std::make_unique<TtfTextMeasurer>(*fonts);
        // Install gets a bare pointer while Canvas keeps the ownership, which is why the
        // destructor uninstalls it before freeing the measurer.
        TextMeasurer::Install(measurer.get());
        Screen::SetSize(kWidth, kHeight);
    }
    // Undoes the constructor in dependency order: the measurer is uninstalled, then freed before
    // the FontSet it refers to; the fonts close before TTF_Quit; and the renderer goes before the
    // surface it draws on.
    ~Canvas() {
        TextMeasurer::Install(nullptr);
        measurer.reset();
        fonts.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        TTF_Quit();
        std::filesystem::remove_all(cache);
    }
    const std::filesystem::path cache = std::filesystem::temp_directory_path() / "frogpet-sdl-bench-cache";
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<FontSet> fonts;
    std::unique_ptr<TtfTextMeasurer> measurer;
};

// Replaces a file that already exists. The stream is a temporary, so it is flushed and closed by
// the end of the statement and the picture can be loaded straight afterwards.
void Write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Pictures shaped like the game's: rounded bodies with an outline and a
// highlight, in the palette's colours.
std::string Body(int w, int h, const char* fill, const char* outline) {
    // All divisions are whole-number ones. Body(96, 64, ...) gives a body centred at 48,32 with
    // radii 45 and 29, and a highlight at 32,21 with radii 12 and 6. The inset of 3 leaves room
    // for the half of the 3-wide stroke that falls outside the ellipse. Sides under 8 would leave
    // no positive radius.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" +
           std::to_string(h) + "\"><ellipse cx=\"" + std::to_string(w / 2) + "\" cy=\"" +
           std::to_string(h / 2) + "\" rx=\"" + std::to_string(w / 2 - 3) + "\" ry=\"" +
           std::to_string(h / 2 - 3) + "\" fill=\"" + fill + "\" stroke=\"" + outline +
           "\" stroke-width=\"3\"/><ellipse cx=\"" + std::to_string(w / 3) + "\" cy=\"" +
           std::to_string(h / 3) + "\" rx=\"" + std::to_string(w / 8) + "\" ry=\"" + std::to_string(h / 10) +
           "\" fill=\"#ffffff\" fill-opacity=\"0.5\"/></svg>";
}

// Writes its pictures under root, points Assets there, then builds the objects by hand with
// AddComponent instead of from templates. The caller must reset the Assets root and delete the
// folder afterwards.
void BuildBusyScene(World& world, const std::filesystem::path& root) {
    Write(root / "Scene/pond.svg",
          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2160\" height=\"1920\"><defs><linearGradient "
          "id=\"w\" "
          "x1=\"0%\" y1=\"0%\" x2=\"0%\" y2=\"100%\"><stop offset=\"0%\" stop-color=\"#8FD3E0\"/><stop "
          "offset=\"100%\" "
          "stop-color=\"#2F7F99\"/></linearGradient></defs><rect width=\"2160\" height=\"1920\" "
          "fill=\"url(#w)\"/>"
          "<path d=\"M0 400 Q540 300 1080 420 T2160 400 V0 H0Z\" fill=\"#7DB84A\"/></svg>");
    Write(root / "Pet/frog.svg", Body(400, 320, "#7CC35A", "#3E7A2C"));
    Write(root / "Mosquito/fly.svg", Body(96, 64, "#2A2F45", "#151826"));
    Write(root / "Pet/tongue.svg", Body(32, 128, "#E86A7A", "#B04A58"));
    Write(root / "UI/button.svg", Body(200, 200, "#FFF8E7", "#C98D4B"));
    Write(root / "UI/panel.svg", Body(1000, 300, "#FFF8E7", "#C98D4B"));
    // Has to come before the first Pictures::Load below, whose names, such as "Pet/frog", stand
    // for the files just written, without their extension.
    Assets::SetRoot(root);

    SceneObject& cam = world.CreateObject("Main Camera");
    cam.tag = Camera::kMainTag;
    // The same x as the pond's, so the background is centred on the camera.
    cam.transform.localPosition = {1.8f, 0, -10};
    cam.AddComponent<Camera>().backgroundColor = {0.8f, 0.94f, 0.98f, 1};
    // The path serves both as the object's name and as the picture to load. The object is returned
    // so that a caller can go on adjusting it, as the flies do with flipX. The orders used are 0
    // for the pond, 10 for the frog, 15 for the tongue and 20 for the flies.
    auto place = [&](const char* path, Vector3 at, int order, float scale = 1) -> SceneObject& {
        SceneObject& o = world.CreateObject(path);
        o.transform.localPosition = at;
        o.transform.localScale = {scale, scale, 1};
        auto& r = o.AddComponent<PictureRenderer>();
        r.picture = Pictures::Load(path);
        r.order = order;
        return o;
    };
    place("Scene/pond", {1.8f, 0, 0}, 0, 0.55f);
    place("Pet/frog", {1.0f, -2.5f, 0}, 10);
    // Two rows of six, facing alternate ways. The row comes from a whole-number division made
    // before the cast: fly 7 lands at x = -1.0 + 0.5 * 1 = -0.5 and y = 1 + 1 = 2, unflipped.
    for (int i = 0; i < 12; ++i)
        place("Mosquito/fly", {-1.0f + 0.5f * static_cast<float>(i % 6), 1.0f + static_cast<float>(i / 6), 0},
              20)
            .GetComponent<PictureRenderer>()
            ->flipX = i % 2 == 0;
    // The tongue: a 32-segment strip from the mouth towards an insect.
    SceneObject& tongue = world.CreateObject("Tongue");
    tongue.transform.localPosition = {0.5f, -2.0f, 0};
    auto& display = tongue.AddComponent<MeshDisplay>();
    display.picture = Pictures::Load("Pet/tongue");
    auto mesh = std::make_shared<Mesh>();
    // Runs to 32 inclusive because 32 segments need 33 rows of two vertices, 66 in all.
    for (int i = 0; i <= 32; ++i) {
        const float t = static_cast<float>(i) / 32;
        // A parabola that flattens as it rises: halfway it is at (-0.75, 1.2), and at the tip at
        // (-1.5, 1.8), relative to the tongue object.
        const float x = -1.5f * t, y = 3.0f * t - 1.2f * t * t;
        mesh->vertices.push_back({x - 0.06f, y, 0});
        mesh->vertices.push_back({x + 0.06f, y, 0});
        // The picture is laid once over the whole strip: u goes across from edge to edge, v along
        // from mouth to tip.
        mesh->uv.push_back({0, t});
        mesh->uv.push_back({1, t});
        // The last row has no row after it to join. The final segment, i = 31, starts at vertex 62
        // and reaches vertex 65, the last one.
        if (i < 32) {
            const int a = 2 * i;
            // Two triangles per segment sharing the edge a+1 to a+2, both wound the same way. For
            // the first segment they are 0,1,2 and 1,3,2.
            mesh->triangles.insert(mesh->triangles.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
        }
    }
    display.mesh = mesh;
    display.order = 15;

    SceneObject& canvas = world.CreateObject("Canvas");
    canvas.tag = UiRoot::kTag;
    canvas.AddComponent<UiRoot>();
    auto& scaler = canvas.AddComponent<UiScaler>();
    scaler.match = 1;
    // Makes a child of parent with the given size and offset; the other LayoutRect settings keep
    // their defaults. The returned object then takes an Image or a label.
    auto rect = [&](SceneObject& parent, Vector2 size, Vector2 at) -> SceneObject& {
        SceneObject& o = world.CreateObject("Element", &parent);
        auto& r = o.AddComponent<LayoutRect>();
        r.sizeDelta = size;
        r.anchoredPosition = at;
        return o;
    };
    SceneObject& panel = rect(canvas, {1000, 300}, {0, -780});
    panel.AddComponent<Image>().picture = Pictures::Load("UI/panel");
    for (int i = 0; i < 8; ++i) {
        // Centres run from -420 to 420 in steps of 120, symmetric about 0; buttons 110 wide leave
        // gaps of 10 between them.
        SceneObject& button = rect(panel, {110, 110}, {-420 + 120.0f * static_cast<float>(i), 0});
        button.AddComponent<Image>().picture = Pictures::Load("UI/button");
        auto& caption = rect(button, {110, 40}, {0, -70}).AddComponent<Label>();
        caption.text = i % 2 ? "喂食" : "笼子";
        caption.fontSize = 30;
        caption.color = {0.29f, 0.2f, 0.13f, 1};
    }
    auto& coins = rect(canvas, {400, 80}, {-300, 880}).AddComponent<Label>();
    coins.text = "金币 1280";
    coins.fontSize = 56;
    // A progress bar of two plain coloured images. The 400-wide fill is shifted by -100 so that
    // its left edge, -100 - 200 = -300, meets that of the 600-wide bar, showing it two thirds
    // full.
    auto& bar = rect(canvas, {600, 30}, {0, 820});
    bar.AddComponent<Image>().color = {0.96f, 0.83f, 0.85f, 1};
    rect(bar, {400, 30}, {-100, 0}).AddComponent<Image>().color = {0.94f, 0.36f, 0.43f, 1};
    // Colour and bold tags in one text, so that a label with several styles is part of the
    // measured frame.
    auto& hub = rect(canvas, {800, 200}, {0, 300}).AddComponent<RichLabel>();
    hub.text = "青蛙吃掉了<color=#EF5B6E>蚊子</color>，经验 <b>+12</b>，心情 <color=#F4C542>+1</color>";
    hub.fontSize = 44;
}

// Called by the benchmarks that load templates or scenes, before they load them. BM_DrawBusyFrame
// adds engine components directly and registers only those.
void RegisterAll() {
    RegisterEngineComponents();
    RegisterHostComponents();
    RegisterGameComponents();
    RegisterPetComponents();
    RegisterUiComponents();
}

void BM_DrawBusyFrame(benchmark::State& state) {
    Log::SetConsoleLevel("off");
    RegisterEngineComponents();
    // Declared before the world and the drawer, so it is destroyed after them and the renderer and
    // fonts outlive their users.
    Canvas c;
    const auto root = std::filesystem::temp_directory_path() / "frogpet-sdl-bench";
    World world;
    EngineServices services(world);
    BuildBusyScene(world, root);
    // The world is stepped here and not in the loop, so the timed frames all show the same state
    // and only drawing and presenting are measured.
    world.Step(1 / 60.0f);
    SceneDrawer drawer(c.renderer, c.fonts.get());
    drawer.Draw(world);  // textures made once, as in a running game
    for (auto _ : state) {
        drawer.Draw(world);
        // Kept inside the timing because SDL may queue draw calls and carry them out only at the
        // present.
        SDL_RenderPresent(c.renderer);
    }
    // Counts from the last Draw, reported beside the time so that a faster run can be told from
    // one that drew fewer things.
    const auto& n = drawer.LastCounts();
    state.counters["pictures"] = n.pictures;
    state.counters["images"] = n.images;
    state.counters["labels"] = n.labels;
    state.counters["meshes"] = n.meshes;
    // Pictures and the Assets root outlive this function. BM_DrawBusyGameFrame loads "Pet/tongue"
    // too, and must get the package's picture, not the one written here.
    Pictures::ClearCache();
    Assets::ResetRoot();
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_DrawBusyFrame)->Unit(benchmark::kMillisecond);

// The game's own pieces from the package: the pond with its clouds and hut,
// the home panel, the frog, two of each insect and a tongue strip out.
void BM_DrawBusyGameFrame(benchmark::State& state) {
    Log::SetConsoleLevel("off");
    RegisterAll();
    Paths::SetPackageFolder(FROGPET_BUILT_PACKAGE);
    const auto storage = std::filesystem::temp_directory_path() / "frogpet-sdl-bench-storage";
    Paths::SetStorageFolder(storage);
    Canvas c;
    World world;
    EngineServices services(world);
    for (const char* t : {"Scene/CameraRig", "Scene/Background", "Scene/Clouds", "Scene/Room"})
        Templates::Instantiate(world, t);
    SceneObject& canvas = world.CreateObject("Canvas");
    canvas.tag = UiRoot::kTag;
    canvas.AddComponent<UiRoot>();
    canvas.AddComponent<UiScaler>().match = 1;
    Templates::Instantiate(world, "UI/HomePanel", &canvas);
    // Instantiate may return null; the scene is then drawn without that piece, which the counters
    // would show.
    if (SceneObject* frog = Templates::Instantiate(world, "Pet/Frog"))
        frog->transform.localPosition = {0, -1.4f, 0};
    int i = 0;
    for (const char* icon : {"mosquito", "fly", "moth", "bee", "dragonfly", "firefly"}) {
        // i counts across both loops, so the two copies of an insect take neighbouring places. The
        // first bee has i = 6 and opens the second row at (-2.0, 1.5).
        for (int k = 0; k < 2; ++k, ++i) {
            if (SceneObject* insect = Templates::Instantiate(world, std::string("Mosquito/") + icon))
                insect->transform.localPosition = {-2.0f + 0.7f * static_cast<float>(i % 6),
                                                   0.5f + static_cast<float>(i / 6), -1};
        }
    }
    SceneObject& tongue = world.CreateObject("Tongue");
    tongue.transform.localPosition = {-0.2f, -1.2f, -1};
    auto& display = tongue.AddComponent<MeshDisplay>();
    display.picture = Pictures::Load("Pet/tongue");
    auto mesh = std::make_shared<Mesh>();
    // The same vertex and triangle layout as in BuildBusyScene, but thinner (0.08 across) and
    // lower, with its tip at (-1.5, 1.2).
    for (int v = 0; v <= 32; ++v) {
        const float t = static_cast<float>(v) / 32;
        const float x = -1.5f * t, y = 2.0f * t - 0.8f * t * t;
        mesh->vertices.push_back({x - 0.04f, y, 0});
        mesh->vertices.push_back({x + 0.04f, y, 0});
        mesh->uv.push_back({0, t});
        mesh->uv.push_back({1, t});
        if (v < 32) {
            const int a = 2 * v;
            mesh->triangles.insert(mesh->triangles.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
        }
    }
    display.mesh = mesh;
    display.order = 5;
    // Half a second of game time, so that the instantiated pieces have started and run before the
    // first draw.
    for (int f = 0; f < 30; ++f) world.Step(1 / 60.0f);
    SceneDrawer drawer(c.renderer, c.fonts.get());
    // Left out of the timing so that textures and captions made on first use don't count towards
    // the loop.
    drawer.Draw(world);
    for (auto _ : state) {
        drawer.Draw(world);
        SDL_RenderPresent(c.renderer);
    }
    const auto& n = drawer.LastCounts();
    state.counters["pictures"] = n.pictures;
    state.counters["images"] = n.images;
    state.counters["labels"] = n.labels;
    state.counters["meshes"] = n.meshes;
    Pictures::ClearCache();
    std::filesystem::remove_all(storage);
}
BENCHMARK(BM_DrawBusyGameFrame)->Unit(benchmark::kMillisecond);

void BM_FirstHomeFrame(benchmark::State& state) {
    Log::SetConsoleLevel("off");
    RegisterAll();
    Paths::SetPackageFolder(FROGPET_BUILT_PACKAGE);
    const auto storage = std::filesystem::temp_directory_path() / "frogpet-sdl-bench-storage";
    Paths::SetStorageFolder(storage);
    Canvas c;
    const bool cached = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!cached) std::filesystem::remove_all(c.cache);
        // Done in both cases, so that cached:1 can reuse only the files in the cache folder, not
        // pictures still in memory.
        Pictures::ClearCache();
        // Held by pointers so that the teardown below can be placed inside the paused stretch.
        auto world = std::make_unique<World>();
        auto services = std::make_unique<EngineServices>(*world);
        state.ResumeTiming();
        Templates::LoadScene(*world, "scenes/home");
        world->Step(1 / 60.0f);
        SceneDrawer drawer(c.renderer, c.fonts.get());
        drawer.Draw(*world);
        SDL_RenderPresent(c.renderer);
        state.PauseTiming();
        // The services were built on the world, so they go first.
        services.reset();
        world.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(storage);
}
BENCHMARK(BM_FirstHomeFrame)->Arg(0)->Arg(1)->ArgName("cached")->Unit(benchmark::kMillisecond);

void BM_StartToFirstFrame(benchmark::State& state) {
    Log::SetConsoleLevel("off");
    RegisterAll();
    Paths::SetPackageFolder(FROGPET_BUILT_PACKAGE);
    const auto storage = std::filesystem::temp_directory_path() / "frogpet-sdl-bench-storage";
    Paths::SetStorageFolder(storage);
    const auto cache = std::filesystem::temp_directory_path() / "frogpet-sdl-bench-cache";
    std::filesystem::remove_all(cache);
    Paths::SetCacheFolder(cache);
    // Must be set before Window::Open starts SDL's video. The 1 overrides a driver already chosen
    // in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    for (auto _ : state) {
        Pictures::ClearCache();
        auto window = std::make_unique<Window>();
        Window::Options o;
        o.hidden = true;
        // After SkipWithError the loop has to be left; breaking out, not returning, still lets the
        // folders below be removed.
        if (!window->Open(o)) {
            state.SkipWithError("no window");
            break;
        }
        auto world = std::make_unique<World>();
        auto services = std::make_unique<EngineServices>(*world);
        Templates::LoadScene(*world, "scenes/home");
        world->Step(1 / 60.0f);
        window->Draw(*world);
        window->Present();
        state.PauseTiming();
        services.reset();
        world.reset();
        window.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(cache);
    std::filesystem::remove_all(storage);
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fp
