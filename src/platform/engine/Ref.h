#pragma once
// Weak references to engine objects: they read empty once the object has been destroyed.
#include <memory>
#include <typeinfo>

#include "platform/engine/Object.h"

namespace Engine {

/// A type-erased weak reference; content loading and template copying work through it.
class RefBase {
public:
    /// True when `object` (may be null) can be stored in this reference.
    bool Accepts(const Object* object) const { return object == nullptr || accepts_(object); }
    /// Points the reference at `object` (null clears it). Returns false, leaving it unchanged, on a type mismatch.
    bool Assign(Object* object) {
        if (!Accepts(object)) return false;
        slot_ = object ? object->Slot() : nullptr;
        return true;
    }
    /// The referenced object, or null when empty or destroyed.
    Object* GetObject() const { return slot_ ? slot_->object : nullptr; }
    /// Name of the referenced type, for messages.
    const char* TypeName() const { return typeName_(); }
    void Reset() { slot_.reset(); }

protected:
    using AcceptsFn = bool (*)(const Object*);
    using TypeNameFn = const char* (*)();
    RefBase(AcceptsFn accepts, TypeNameFn typeName) : accepts_(accepts), typeName_(typeName) {}

    std::shared_ptr<ObjectSlot> slot_;

private:
    AcceptsFn accepts_;
    TypeNameFn typeName_;
};

/// Weak reference to an object of type T (a component, game object, or any Object).
template <class T>
class Ref : public RefBase {
public:
    Ref() : RefBase(&AcceptsT, &NameT) {}
    Ref(T* object) : Ref() { slot_ = object ? object->Slot() : nullptr; }  // NOLINT: implicit by design
    Ref(T& object) : Ref(&object) {}                                      // NOLINT
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}  // NOLINT
    Ref(const Ref&) = default;
    Ref& operator=(const Ref&) = default;

    /// The object, or null once it is destroyed or when nothing was set.
    T* Get() const { return slot_ && slot_->object ? static_cast<T*>(slot_->object) : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    static bool AcceptsT(const Object* o) { return dynamic_cast<const T*>(o) != nullptr; }
    static const char* NameT() { return typeid(T).name(); }
};

}  // namespace Engine
