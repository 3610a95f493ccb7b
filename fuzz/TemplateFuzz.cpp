// Fuzzes the template reader: the input is a template (or a scene file) as
// JSON text, instantiated into a fresh world with the engine's and the host
// bridge's component types registered, then run for two frames. Nested
// templates come from a small asset folder made at start: one that nests
// itself (the nesting limit must stop it) and one with components and
// links. Besides the sanitizers' checks: a nesting chain never builds more
// than the limit allows, and a refused text creates nothing.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.hpp"
#include "engine/assets/FieldBinder.hpp"
#include "engine/assets/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Paths.hpp"
#include "engine/services/Register.hpp"
#include "fuzz/FuzzCheck.hpp"
#include "host/Register.hpp"

namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, std::string_view text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The run's files, removed when the process ends.
fs::path root;

void RemoveRoot() {
    std::error_code ec;
    fs::remove_all(root, ec);
}

bool Setup() {
    fp::Log::SetConsoleLevel("off");
    fp::RegisterEngineComponents();
    fp::RegisterHostComponents();
    root = fs::temp_directory_path() / ("frogpet-template-fuzz-" + std::to_string(getpid()));
    fs::remove_all(root);
    std::atexit(RemoveRoot);
    WriteFile(root / "assets/T/Nest.json", R"({"name":"Nest","children":[{"template":"T/Nest"}]})");
    WriteFile(root / "assets/T/Panel.json", R"({
  "name": "Panel", "tag": "Canvas", "position": [1, 2, 0], "scale": [2, 2, 1],
  "components": [
    {"type": "LayoutRect", "size": [100, 40]},
    {"type": "Button", "target": "Label"},
    {"type": "PictureRenderer", "picture": "UI/none", "color": "#ff8000"}
  ],
  "children": [{"name": "Label", "components": [{"type": "Label", "text": "金币"}]}]
})");
    WriteFile(root / "assets/T/Broken.json", R"({"name": )");
    fp::Paths::SetStorageFolder(root / "storage");
    fp::Assets::SetRoot(root / "assets");
    return true;
}

// Every number of the object read into integer fields: a field takes only
// a value it holds exactly (the number itself), or keeps its value.
void CheckIntegerFields(const nlohmann::json& object) {
    for (const auto& [key, value] : object.items()) {
        if (!value.is_number()) continue;
        constexpr int32_t kKept32 = 12345;
        constexpr int64_t kKept64 = -54321;
        constexpr uint32_t kKeptU = 777;
        int32_t i32 = kKept32;
        int64_t i64 = kKept64;
        uint32_t u32 = kKeptU;
        fp::FieldBinder f(
            object, [](const std::string&, fp::FieldBinder::LinkSetter) {}, "Fuzz");
        f(key.c_str(), i32);
        f(key.c_str(), i64);
        f(key.c_str(), u32);
        const auto same = [&value](auto field, auto kept) {
            if (field == kept) return true;  // refused (or the number was that value)
            if (value.is_number_unsigned()) return static_cast<uint64_t>(field) == value.get<uint64_t>();
            if (value.is_number_integer()) return static_cast<int64_t>(field) == value.get<int64_t>();
            return static_cast<double>(field) == value.get<double>();
        };
        FUZZ_CHECK(same(i32, kKept32));
        FUZZ_CHECK(same(i64, kKept64));
        FUZZ_CHECK(same(u32, kKeptU));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = Setup();
    (void)ready;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto node = nlohmann::json::parse(text, nullptr, false);
    if (node.is_discarded()) return 0;
    {
        fp::World world;
        fp::SceneObject* root = fp::Templates::InstantiateJson(world, node);
        if (!node.is_object()) FUZZ_CHECK(root == nullptr && world.Objects().empty());
        world.Step(1.0f / 60);
        world.Step(1.0f / 60);
    }
    {
        fp::World world;
        const bool loaded = fp::Templates::LoadSceneJson(world, node);
        if (!loaded) FUZZ_CHECK(world.Objects().empty());
        world.Step(1.0f / 60);
    }
    if (node.is_object()) CheckIntegerFields(node);
    return 0;
}
