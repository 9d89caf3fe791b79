/*
 * Links injected fields to the system under construction through a per-thread pointer to the
 * innermost collector. Field constructors and destructors add and drop records there, and the bind
 * step later looks up objects by type index.
 */
#include "platform/ecs/Injection.h"

#include <algorithm>
#include <string>

namespace Engine::Ecs::Detail {

namespace {
thread_local FieldCollector* t_current = nullptr;
}  // namespace

void* Injector::Find(std::size_t typeIndex, std::string_view typeName) const {
    for (const InjectedObject& object : *objects_) {
        if (object.TypeIndex == typeIndex) {
            return object.Object;
        }
    }
    throw InjectionError("Ecs: " + std::string(systemName_) + " declares Injected<" + std::string(typeName) +
                         "> but no object of that type was given to the system list (call Inject before Init)");
}

FieldCollector::FieldCollector() noexcept : outer_(t_current) { t_current = this; }

// Restores the enclosing collector, so nested collectors must end in reverse order of their
// creation.
FieldCollector::~FieldCollector() { t_current = outer_; }

void FieldCollector::Register(void* field, BindFunction bind) {
    if (t_current != nullptr) {
        t_current->fields_.push_back(FieldRecord{field, bind});
    }
}

void FieldCollector::Forget(void* field) noexcept {
    if (t_current == nullptr) {
        return;
    }
    // Without this, a field that dies during construction would leave a dangling pointer for Init
    // to bind through. Only the innermost collector is searched.
    std::vector<FieldRecord>& fields = t_current->fields_;
    fields.erase(std::remove_if(fields.begin(), fields.end(),
                                [field](const FieldRecord& record) { return record.Field == field; }),
                 fields.end());
}

void ThrowUnbound(std::string_view fieldKind, std::string_view typeName) {
    throw std::logic_error("Ecs: " + std::string(fieldKind) + " field of type " + std::string(typeName) +
                           " used before its system list's Init bound it (or outside a SystemList)");
}

}  // namespace Engine::Ecs::Detail
