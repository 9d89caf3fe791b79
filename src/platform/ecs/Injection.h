#pragma once
// Fields a system declares so that its system list fills them at Init, by type.
//
//     class DeathSystem {
//     public:
//         void Run();
//     private:
//         Filter<Inc<CharacterRef, MakeDead>, Exc<Dead>> _filter;  // made from its lists
//         Injected<StaticData> _staticData;                       // the object given for that type
//         WorldRef _world;                                         // the list's world
//     };
//
// C++ has no reflection, so the field types register themselves with the system that
// SystemList::Add is constructing at that moment; declaring the field is the whole declaration.
// Consequences:
// - declare them as members of the system (directly or inside a member object); a field built
//   anywhere else (a local, a system made outside a SystemList) is not registered and stays unbound;
// - systems are built in place by the list and never copied or moved (these fields are neither);
// - using an unbound field throws std::logic_error naming the field type;
// - a field whose type was never given with SystemList::Inject makes Init throw InjectionError
//   naming the system and the type, before any system's Init runs.

#include "platform/ecs/TypeInfo.h"

#include <cstddef>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine::Ecs {

class World;

/// Raised by SystemList::Init when a system declares a field that the list cannot fill.
class InjectionError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

namespace Detail {

/// One object given to a system list for injection.
struct InjectedObject {
    std::size_t TypeIndex;
    void* Object;
    std::string_view TypeName;
};

/// What a field's bind step can see: the world, the injected objects and who is asking.
class Injector {
public:
    Injector(World& world, const std::vector<InjectedObject>& objects, std::string_view systemName) noexcept
        : world_(&world), objects_(&objects), systemName_(systemName) {}

    /// The system list's world.
    [[nodiscard]] World& GetWorld() const noexcept { return *world_; }
    /// The object injected for exactly type T (a const T reads the object given for T); throws
    /// InjectionError when none was given.
    template <class T>
    [[nodiscard]] T& Require() const {
        using Stored = std::remove_const_t<T>;
        return *static_cast<Stored*>(Find(TypeIndex<Stored>(), TypeName<Stored>()));
    }

private:
    [[nodiscard]] void* Find(std::size_t typeIndex, std::string_view typeName) const;

    World* world_;
    const std::vector<InjectedObject>* objects_;
    std::string_view systemName_;
};

using BindFunction = void (*)(void* field, const Injector& injector);

/// A field waiting to be bound: where it is and how to fill it.
struct FieldRecord {
    void* Field;
    BindFunction Bind;
};

/// Collects the self-registering fields of the system being constructed on this thread.
class FieldCollector {
public:
    /// Becomes the collector of this thread until destroyed (nests: the previous one comes back).
    FieldCollector() noexcept;
    ~FieldCollector();
    FieldCollector(const FieldCollector&) = delete;
    FieldCollector& operator=(const FieldCollector&) = delete;

    /// The fields registered so far, in declaration order.
    [[nodiscard]] std::vector<FieldRecord> Take() noexcept { return std::move(fields_); }

    /// Called by a field's constructor: recorded when a system is being built, ignored otherwise.
    static void Register(void* field, BindFunction bind);
    /// Called by a field's destructor: a field destroyed during construction is dropped.
    static void Forget(void* field) noexcept;

private:
    std::vector<FieldRecord> fields_;
    FieldCollector* outer_;
};

/// Throws std::logic_error for a field used before its list's Init.
[[noreturn]] void ThrowUnbound(std::string_view fieldKind, std::string_view typeName);

}  // namespace Detail

/// A system field holding the object given to the system list for type T (read-only as Injected<const T>).
template <class T>
class Injected {
public:
    Injected() { Detail::FieldCollector::Register(this, &BindField); }
    ~Injected() { Detail::FieldCollector::Forget(this); }
    Injected(const Injected&) = delete;
    Injected& operator=(const Injected&) = delete;

    /// The injected object; throws std::logic_error before Init.
    [[nodiscard]] T& Get() const {
        if (object_ == nullptr) {
            Detail::ThrowUnbound("Injected", TypeName<T>());
        }
        return *object_;
    }
    /// Member access to the injected object.
    T* operator->() const { return &Get(); }
    /// The injected object.
    T& operator*() const { return Get(); }
    /// True once Init has filled the field.
    [[nodiscard]] bool IsBound() const noexcept { return object_ != nullptr; }

private:
    static void BindField(void* field, const Detail::Injector& injector) {
        static_cast<Injected*>(field)->object_ = &injector.Require<T>();
    }

    T* object_ = nullptr;
};

/// A system field holding the system list's world.
class WorldRef {
public:
    WorldRef() { Detail::FieldCollector::Register(this, &BindField); }
    ~WorldRef() { Detail::FieldCollector::Forget(this); }
    WorldRef(const WorldRef&) = delete;
    WorldRef& operator=(const WorldRef&) = delete;

    /// The world; throws std::logic_error before Init.
    [[nodiscard]] World& Get() const {
        if (world_ == nullptr) {
            Detail::ThrowUnbound("WorldRef", "World");
        }
        return *world_;
    }
    /// Member access to the world.
    World* operator->() const { return &Get(); }
    /// The world.
    World& operator*() const { return Get(); }
    /// True once Init has filled the field.
    [[nodiscard]] bool IsBound() const noexcept { return world_ != nullptr; }

private:
    static void BindField(void* field, const Detail::Injector& injector) {
        static_cast<WorldRef*>(field)->world_ = &injector.GetWorld();
    }

    World* world_ = nullptr;
};

}  // namespace Engine::Ecs
