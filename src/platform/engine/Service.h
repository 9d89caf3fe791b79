#pragma once
// Service slots: one instance per type, stored by whoever makes it and read by everyone else.
// Reading never creates an instance: an empty slot reads null.
//
//     Service<StaticData>::Set(&staticData);
//     if (StaticData* data = Service<StaticData>::Get()) ...
//
// A slot never owns an engine Object (component, game object): it keeps a weak Ref, so once that
// object is destroyed the slot reads null. Any other type is kept by pointer; Set(T*) does not take
// ownership (the caller keeps the instance alive), Set(std::shared_ptr<T>) shares it. Main thread only.
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"

namespace Engine {

/// Every slot that has been written, so tests (and a full reset) can empty them all at once.
class ServiceSlots {
public:
    /// Empties every slot.
    static void ClearAll() {
        for (auto clear : Clearers()) clear();
    }

private:
    template <class T>
    friend class Service;
    using ClearFn = void (*)();
    static std::vector<ClearFn>& Clearers() {
        static std::vector<ClearFn> clearers;
        return clearers;
    }
};

template <class T>
class Service {
    static constexpr bool kIsObject = std::is_base_of_v<Object, T>;
    using Storage = std::conditional_t<kIsObject, Ref<T>, std::shared_ptr<T>>;

public:
    /// Stores `instance` (null empties the slot), replacing what was there. Not owning.
    static void Set(T* instance) {
        Register();
        if constexpr (kIsObject) {
            Slot() = Ref<T>(instance);
        } else {
            // Aliasing an empty owner: a pointer without ownership and without a control block.
            Slot() = std::shared_ptr<T>(std::shared_ptr<void>(), instance);
        }
    }
    /// Stores `instance` and keeps it alive until the slot is cleared or replaced.
    static void Set(std::shared_ptr<T> instance)
        requires(!kIsObject)
    {
        Register();
        Slot() = std::move(instance);
    }
    /// The stored instance, or null when the slot is empty (or its object was destroyed).
    static T* Get() {
        if constexpr (kIsObject) {
            return Slot().Get();
        } else {
            return Slot().get();
        }
    }
    static bool Has() { return Get() != nullptr; }
    /// Empties the slot.
    static void Clear() { Slot() = Storage(); }

private:
    static Storage& Slot() {
        static Storage slot;
        return slot;
    }
    static void Register() {
        static const bool registered = [] {
            ServiceSlots::Clearers().push_back(&Service::Clear);
            return true;
        }();
        (void)registered;
    }
};

}  // namespace Engine
