/*
 * Drives systems through a one-way life: building, running, destroyed. Init binds fields and calls
 * the Init operations, Run makes one pass over the entries, and Destroy ends the systems and frees
 * them.
 */
#include "platform/ecs/SystemList.h"

#include <string>

namespace Engine::Ecs {

SystemList::SystemList(World& world) : world_(&world) {
    entries_.reserve(32);
    objects_.reserve(8);
}

SystemList::~SystemList() { FreeSystems(); }

void SystemList::RequireBuilding(std::string_view operation) const {
    if (stage_ != Stage::Building) {
        throw std::logic_error("Ecs: SystemList::" + std::string(operation) + " after Init or Destroy");
    }
}

void SystemList::Init() {
    RequireBuilding("Init");
    for (const Entry& entry : entries_) {
        const Detail::Injector injector(*world_, objects_, entry.Name);
        for (const Detail::FieldRecord& field : entry.Fields) {
            field.Bind(field.Field, injector);
        }
    }
    // Set after binding, so a failed bind leaves the list building and Init can be retried once
    // the object is injected. Set before the Init operations, so a system that tries to add
    // entries from its Init throws instead of changing entries_ during the loop.
    stage_ = Stage::Running;
    for (const Entry& entry : entries_) {
        if (entry.InitOperation != nullptr) {
            entry.InitOperation(entry.Object);
        }
    }
}

void SystemList::Run() {
    if (stage_ == Stage::Building) {
        throw std::logic_error("Ecs: SystemList::Run before Init");
    }
    for (const Entry& entry : entries_) {
        if (entry.RunOperation != nullptr) {
            entry.RunOperation(entry.Object, *world_);
        }
    }
}

void SystemList::Destroy() {
    if (stage_ == Stage::Destroyed) {
        return;
    }
    if (stage_ == Stage::Running) {
        for (const Entry& entry : entries_) {
            if (entry.DestroyOperation != nullptr) {
                entry.DestroyOperation(entry.Object);
            }
        }
    }
    FreeSystems();
    stage_ = Stage::Destroyed;
}

void SystemList::FreeSystems() noexcept {
    // Last added first, like members of one object.
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
        // Removal entries own no object and have no Delete.
        if (entry->Delete != nullptr) {
            entry->Delete(entry->Object);
        }
    }
    // Emptying the list lets the destructor call this again after Destroy, and makes a later Run
    // do nothing.
    entries_.clear();
}

}  // namespace Engine::Ecs
