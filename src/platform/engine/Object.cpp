/*
 * Gives each object a process-wide id and a shared slot; the destructor nulls the slot, so
 * surviving references read empty.
 */
#include "platform/engine/Object.h"

#include <atomic>

namespace Engine {

namespace {
std::atomic<std::uint64_t> nextInstanceId{1};
}

Object::Object() : Object(std::string()) {}

Object::Object(std::string name)
    : name_(std::move(name)), instanceId_(nextInstanceId++), slot_(std::make_shared<ObjectSlot>()) {
    slot_->object = this;
}

Object::~Object() { slot_->object = nullptr; }

}  // namespace Engine
