#pragma once
// Entities and entity handles.
//
// An `Entity` is a world-local value: a slot id plus the generation that slot had when the entity
// was created. Destroying an entity bumps the slot's generation, so every copy of the old value
// reads as dead even after the id has been recycled for a new entity.
//
// An `EntityHandle` adds the owning world, so it can be kept anywhere (a scene behaviour keeps
// its character's handle) and asked later whether its entity still exists. The test never touches
// a destroyed world: worlds are looked up through a small registry of (slot, generation) pairs.

#include <cstdint>

namespace Engine::Ecs {

class World;

/// A world-local entity: id of its slot and the slot's generation at creation.
struct Entity {
    /// Slot id, dense from 0; reused after the entity is destroyed.
    std::uint32_t Id = UINT32_MAX;
    /// Generation of the slot when this entity was made; 0 is never alive.
    std::uint32_t Generation = 0;

    friend bool operator==(const Entity&, const Entity&) = default;
};

/// Id, generation and owning world of an entity; default-constructed it is null and never alive.
class EntityHandle {
public:
    /// The null handle.
    EntityHandle() = default;
    /// Handle of `entity` in `world` (the entity need not be alive; the handle then reads as dead).
    EntityHandle(const World& world, Entity entity) noexcept;

    /// True while the world exists, the entity has not been destroyed and its id not recycled.
    [[nodiscard]] bool IsAlive() const noexcept;
    /// Writes the entity to `outEntity` and returns true when alive; otherwise leaves it and returns false.
    [[nodiscard]] bool Unpack(Entity& outEntity) const noexcept;
    /// Like Unpack, and also hands out the owning world.
    [[nodiscard]] bool Unpack(World*& outWorld, Entity& outEntity) const noexcept;
    /// The owning world, or nullptr once it has been destroyed (or for the null handle).
    [[nodiscard]] World* GetWorld() const noexcept;
    /// The entity as stored, alive or not; for diagnostics and map keys.
    [[nodiscard]] Entity Raw() const noexcept { return entity_; }

    friend bool operator==(const EntityHandle&, const EntityHandle&) = default;

private:
    Entity entity_;
    std::uint32_t worldSlot_ = 0;
    std::uint32_t worldGeneration_ = 0;
};

}  // namespace Engine::Ecs
