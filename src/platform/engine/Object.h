#pragma once
// Base of everything the engine can destroy: game objects, components, scenes.
#include <cstdint>
#include <memory>
#include <string>

namespace Engine {

class Object;

/// Shared between an object and its weak references; cleared when the object is destroyed.
struct ObjectSlot {
    Object* object = nullptr;
};

class Object {
public:
    Object();
    explicit Object(std::string name);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Name shown in logs and used by lookups by name.
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    /// Unique for the life of the process, never reused.
    std::uint64_t InstanceId() const { return instanceId_; }

    /// True once Destroy() was asked for; the object still exists until the end of the frame.
    bool IsDestroyRequested() const { return destroyRequested_; }

    /// The slot weak references read; empty once the object is gone.
    const std::shared_ptr<ObjectSlot>& Slot() const { return slot_; }

protected:
    friend class SceneManager;
    void MarkDestroyRequested() { destroyRequested_ = true; }

private:
    std::string name_;
    std::uint64_t instanceId_;
    bool destroyRequested_ = false;
    std::shared_ptr<ObjectSlot> slot_;
};

}  // namespace Engine
