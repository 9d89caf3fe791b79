#pragma once
// Creates components by the type name content files use. Each module registers its types through
// an explicit function the app calls (registration from static initialisers is lost when the
// linker drops unreferenced objects of a static library).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"

namespace Engine {

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    /// The registry the app fills and content loading and copying use unless given another.
    static ComponentRegistry& Default();

    /// Registers T under T::kTypeName (see ENGINE_COMPONENT); registering again replaces.
    template <class T>
    void Register() {
        Register(T::kTypeName, [] { return std::unique_ptr<Component>(std::make_unique<T>()); });
    }
    /// Registers a factory under `typeName`.
    void Register(std::string typeName, Factory factory);

    /// A new, unattached component of that type, or null when the name is not registered.
    std::unique_ptr<Component> Create(std::string_view typeName) const;
    /// True for registered names and for "Transform", which every object has.
    bool Knows(std::string_view typeName) const;
    /// Registered names, sorted (for messages).
    std::vector<std::string> Names() const;

private:
    std::map<std::string, Factory, std::less<>> factories_;
};

}  // namespace Engine
