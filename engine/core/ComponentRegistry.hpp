// Names component types so that templates can create them. Each library
// registers its types once at start-up (RegisterXComponents()); explicit
// calls, not static initialisers, so nothing is lost when linking statically.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/core/Component.hpp"

namespace fp {

class ComponentRegistry {
public:
    template <class T>
    static void Add(std::string name) {
        Add(std::type_index(typeid(T)), std::move(name), [] { return std::make_unique<T>(); });
    }
    static void Add(std::type_index type, std::string name, std::function<std::unique_ptr<Component>()> make);

    static bool Has(std::string_view name);
    // A new, unattached component; nullptr for an unknown name.
    static std::unique_ptr<Component> Make(std::string_view name);
    // The registered name, or the demangled C++ name for an unregistered type.
    static std::string NameOf(const Component& c);
};

}  // namespace fp
