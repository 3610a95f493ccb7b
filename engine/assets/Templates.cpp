/*
 * Turns JSON nodes into live object trees in a World. LoadJson parses and caches a file, a Builder
 * walks the nodes recursively, creating objects and attaching components, and Finish then resolves
 * the collected links and runs creation. The two phases must keep that order, since a link may
 * name an object that is built later than the component holding it. One Builder serves one
 * instantiation or scene load, so its lists cover the whole tree.
 */
#include "engine/assets/Templates.hpp"

#include <map>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.hpp"
#include "engine/assets/FieldBinder.hpp"
#include "engine/assets/JsonTypes.hpp"
#include "engine/core/ComponentRegistry.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Log.hpp"

namespace fp {

using nlohmann::json;

namespace {

constexpr int kMaxNesting = 16;  // a template that includes itself stops here

std::map<std::string, std::shared_ptr<const json>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<const json>, std::less<>> c;
    return c;
}

// A failed read or parse is not cached, so the next call tries again. Callers hold the returned
// pointer while they build, which keeps the JSON alive if the cache is cleared meanwhile.
std::shared_ptr<const json> LoadJson(std::string_view path) {
    auto& cache = Cache();
    // Keyed by the root too: a template read under one asset root is not
    // another root's.
    const std::string key = (Assets::Root() / std::string(path)).string();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    const auto text = Assets::ReadText(path, ".json");
    if (!text) return nullptr;
    // With exceptions switched off, a syntax error comes back as a discarded value.
    auto parsed = json::parse(*text, nullptr, false);
    if (parsed.is_discarded()) {
        Log::Error("template {} is not valid JSON", std::string(path));
        return nullptr;
    }
    auto shared = std::make_shared<const json>(std::move(parsed));
    cache.emplace(key, shared);
    return shared;
}

template <class T>
T ValueOr(const json& node, const char* key, T fallback) {
    if (!node.is_object() || !node.contains(key)) return fallback;
    try {
        return node[key].get<T>();
    } catch (const std::exception& e) {
        Log::Error("template key {} ignored: {}", key, e.what());
        return fallback;
    }
}

struct Builder {
    World& world;
    std::string source;
    std::vector<Component*> created;
    struct Link {
        SceneObject* base;  // nullptr: scene scope
        std::string path;
        FieldBinder::LinkSetter set;
    };
    std::vector<Link> links;
    int depth = 0;

    // The fallbacks are the object's present values, so an entry that includes a template
    // overrides just the keys it names.
    void ApplyObjectKeys(SceneObject& o, const json& node) {
        if (node.contains("name")) o.name = ValueOr<std::string>(node, "name", o.name);
        o.tag = ValueOr<std::string>(node, "tag", o.tag);
        o.transform.localPosition = ValueOr<Vector3>(node, "position", o.transform.localPosition);
        o.transform.localScale = ValueOr<Vector3>(node, "scale", o.transform.localScale);
        o.keepAcrossScenes = ValueOr<bool>(node, "keepAcrossScenes", o.keepAcrossScenes);
    }

    // Each nullptr return comes before an object is created for the node, so a refused entry
    // leaves nothing behind; its siblings are still built.
    SceneObject* Build(const json& node, SceneObject* parent, SceneObject* base, bool sceneScope) {
        if (!node.is_object()) {
            Log::Error("template {}: an object entry must be a JSON object", source);
            return nullptr;
        }
        SceneObject* o = nullptr;
        if (node.contains("template")) {
            const std::string path = ValueOr<std::string>(node, "template", "");
            // depth counts the includes now open. A template whose child includes that same
            // template gets 16 nested copies; the 17th is refused.
            if (depth >= kMaxNesting) {
                Log::Error("template {}: nesting deeper than {} at {}", source, kMaxNesting, path);
                return nullptr;
            }
            const auto nested = LoadJson(path);
            if (!nested) {
                Log::Error("template {}: no template {}", source, path);
                return nullptr;
            }
            ++depth;
            // The nested root becomes its own link base, so relative links inside an included
            // template resolve the same way wherever it is placed, even in a scene.
            o = Build(*nested, parent, nullptr, false);
            --depth;
            if (!o) return nullptr;
        } else {
            o = &world.CreateObject(ValueOr<std::string>(node, "name", "Object"), parent);
        }
        ApplyObjectKeys(*o, node);
        // The flag goes on before any component is created, so an inactive
        // object's components get no OnEnable.
        if (node.contains("active") && !ValueOr<bool>(node, "active", true)) o->SetActive(false);

        // The root call has no base and uses its own object, which the children then inherit, so a
        // relative path starts at the root from any depth. In a scene the base stays nullptr and
        // paths are looked up in the world.
        SceneObject* linkBase = sceneScope ? nullptr : (base ? base : o);
        if (node.contains("components")) {
            const json& list = node["components"];
            if (!list.is_array()) {
                Log::Error("template {}: \"components\" must be an array", source);
            } else {
                for (const json& cj : list) AddComponent(*o, cj, linkBase);
            }
        }
        if (node.contains("children")) {
            const json& list = node["children"];
            if (!list.is_array()) {
                Log::Error("template {}: \"children\" must be an array", source);
            } else {
                for (const json& child : list) Build(child, o, linkBase, sceneScope);
            }
        }
        return o;
    }

    void AddComponent(SceneObject& o, const json& cj, SceneObject* linkBase) {
        const std::string type = ValueOr<std::string>(cj, "type", "");
        auto c = ComponentRegistry::Make(type);
        if (!c) {
            Log::Error("template {}: unknown component type \"{}\" on {}", source, type, o.name);
            return;
        }
        Component& attached = o.Attach(std::move(c), false);
        if (cj.contains("enabled") && !ValueOr<bool>(cj, "enabled", true)) attached.SetEnabled(false);
        FieldBinder binder(
            cj,
            [this, linkBase](std::string path, FieldBinder::LinkSetter set) {
                // The setter refers to the component's own field, and for a list to an index in
                // it, so the component and the list must stay in place until Finish.
                links.push_back({linkBase, std::move(path), std::move(set)});
            },
            type);
        attached.Fields(binder);
        created.push_back(&attached);
    }

    // "Canvas/Bar" is looked up from the base, "/Canvas/Bar" as "Canvas/Bar" in the world.
    SceneObject* Resolve(const Link& l) const {
        // Must come first: front() on an empty string is undefined.
        if (l.path.empty()) return nullptr;
        if (l.path == ".") return l.base;
        if (l.path.front() == '/' || !l.base) {
            return world.Find(l.path.front() == '/' ? std::string_view(l.path).substr(1)
                                                    : std::string_view(l.path));
        }
        return l.base->FindChild(l.path);
    }

    void Finish() {
        for (const Link& l : links) {
            SceneObject* target = Resolve(l);
            if (!target) Log::Debug("template {}: link {} names nothing", source, l.path);
            // A failed lookup still calls the setter, with nullptr, which unsets the link.
            l.set(target);
        }
        // Runs after all links are set, so OnCreate can use them.
        for (Component* c : created) world.RunCreate(*c);
    }
};

}  // namespace

SceneObject* Templates::Instantiate(World& world, std::string_view path, SceneObject* parent) {
    const auto node = LoadJson(path);
    if (!node) {
        Log::Error("no template {}", std::string(path));
        return nullptr;
    }
    return InstantiateJson(world, *node, parent, path);
}

SceneObject* Templates::InstantiateJson(World& world, const json& node, SceneObject* parent,
                                        std::string_view sourceName) {
    Builder b{world, std::string(sourceName), {}, {}, 0};
    SceneObject* root = b.Build(node, parent, nullptr, false);
    b.Finish();
    return root;
}

// Looks for the file without reading it; true does not mean that it parses.
bool Templates::Exists(std::string_view path) {
    return Assets::Resolve(path, {".json"}).has_value();
}

bool Templates::LoadScene(World& world, std::string_view path) {
    const auto node = LoadJson(path);
    if (!node) {
        if (const auto problem = Assets::RootProblem()) {
            Log::Error("no scene {}: {}", std::string(path), *problem);
        } else {
            Log::Error("no scene {}", std::string(path));
        }
        return false;
    }
    return LoadSceneJson(world, *node, path);
}

bool Templates::LoadSceneJson(World& world, const json& scene, std::string_view sourceName) {
    if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array()) {
        Log::Error("scene {} needs an \"objects\" array", std::string(sourceName));
        return false;
    }
    // One Builder for all entries lets a link name an object further down the list. A bad entry is
    // logged and skipped, and the load still returns true.
    Builder b{world, std::string(sourceName), {}, {}, 0};
    for (const json& node : scene["objects"]) b.Build(node, nullptr, nullptr, true);
    b.Finish();
    return true;
}

void Templates::ClearCache() {
    Cache().clear();
}

}  // namespace fp
