// Object trees described as JSON files under the asset root (format: see
// TEMPLATES.md beside this file). Instantiating builds the whole tree, sets
// every field, resolves the links, then runs OnCreate on each component in
// tree order, all before it returns.
#pragma once

#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace fp {

class SceneObject;
class World;

class Templates {
public:
    // "Pet/Frog" → assets/Pet/Frog.json. None (logged) when there is no such
    // template or it cannot be read.
    static SceneObject* Instantiate(World& world, std::string_view path, SceneObject* parent = nullptr);
    static SceneObject* InstantiateJson(World& world, const nlohmann::json& node,
                                        SceneObject* parent = nullptr,
                                        std::string_view sourceName = "(inline)");
    static bool Exists(std::string_view path);
    // A scene file: {"objects": [node, ...]}; links resolve from the scene's
    // roots. Returns false (logged) when the file is missing or unreadable.
    static bool LoadScene(World& world, std::string_view path);
    static bool LoadSceneJson(World& world, const nlohmann::json& scene,
                              std::string_view sourceName = "(inline)");
    static void ClearCache();
};

}  // namespace fp
