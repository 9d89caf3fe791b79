/*
 * Maps content type names to factories and creates components from them. Transform is recognised
 * by name although no factory has to be registered for it.
 */
#include "platform/engine/ComponentRegistry.h"

#include "platform/engine/Transform.h"

namespace Engine {

ComponentRegistry& ComponentRegistry::Default() {
    static ComponentRegistry registry;
    return registry;
}

void ComponentRegistry::Register(std::string typeName, Factory factory) {
    // Assignment through the index operator lets a later registration replace an earlier one;
    // emplace would keep the first.
    factories_[std::move(typeName)] = std::move(factory);
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view typeName) const {
    const auto it = factories_.find(typeName);
    if (it == factories_.end()) return nullptr;
    return it->second();
}

bool ComponentRegistry::Knows(std::string_view typeName) const {
    // Knowing a name does not promise that Create returns something: unless a factory was
    // registered for it, "Transform" is known here while Create gives null.
    return typeName == Transform::kTypeName || factories_.find(typeName) != factories_.end();
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> names;
    names.reserve(factories_.size());
    for (const auto& entry : factories_) names.push_back(entry.first);
    return names;
}

}  // namespace Engine
