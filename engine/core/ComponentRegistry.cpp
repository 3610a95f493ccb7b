/*
 * Holds two process-wide tables that Add fills together. Makers are found by name, to build a
 * component from text, and names by C++ type, to describe one that exists. NameOf falls back on
 * the language's own type name, so it also serves types that were not added.
 */
#include "engine/core/ComponentRegistry.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <unordered_map>

namespace fp {

namespace {
struct Tables {
    std::map<std::string, std::function<std::unique_ptr<Component>()>, std::less<>> makers;
    std::unordered_map<std::type_index, std::string> names;
};
Tables& GetTables() {
    static Tables t;
    return t;
}

std::string Demangle(const char* mangled) {
    int status = 0;
    char* out = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && out ? out : mangled;
    std::free(out);
    // Keeps what follows the last ::, so fp::SoundEmitter becomes SoundEmitter.
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}
}  // namespace

void ComponentRegistry::Add(std::type_index type, std::string name,
                            std::function<std::unique_ptr<Component>()> make) {
    auto& t = GetTables();
    // Copies the name before the next line moves it away. Adding a type or name again replaces its
    // earlier entry.
    t.names[type] = name;
    t.makers[std::move(name)] = std::move(make);
}

bool ComponentRegistry::Has(std::string_view name) {
    auto& m = GetTables().makers;
    return m.find(name) != m.end();
}

std::unique_ptr<Component> ComponentRegistry::Make(std::string_view name) {
    auto& m = GetTables().makers;
    auto it = m.find(name);
    if (it == m.end()) return nullptr;
    return it->second();
}

std::string ComponentRegistry::NameOf(const Component& c) {
    auto& names = GetTables().names;
    auto it = names.find(std::type_index(typeid(c)));
    if (it != names.end()) return it->second;
    return Demangle(typeid(c).name());
}

}  // namespace fp
