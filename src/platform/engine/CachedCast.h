#pragma once
// dynamic_cast worked out once per dynamic type. Component look-ups and the walks that look at every
// component of the UI or of a drawn hierarchy every frame ask the same few types the same questions; a dynamic_cast
// climbs the class tree (comparing type names) on each. The answer for a given most-derived type
// is fixed, including where the target sits inside the object (a component holds one Component
// part, so a Component pointer always points at the same place in it), so it is kept: no
// allocation, a few dozen types per target and thread, and plain dynamic_cast past that.
#include <array>
#include <cstddef>
#include <typeinfo>

#include "platform/engine/Component.h"

namespace Engine {

/// `dynamic_cast<T*>(c)` (null for a null `c`).
template <class T>
T* CachedCast(Component* c) {
    struct Answer {
        const std::type_info* type;
        std::ptrdiff_t offset;  // of the T inside the object; -1: not a T
    };
    thread_local std::array<Answer, 48> answers{};
    thread_local std::size_t known = 0;
    if (c == nullptr) return nullptr;
    const std::type_info* type = &typeid(*c);
    char* const base = reinterpret_cast<char*>(c);
    for (std::size_t i = 0; i < known; ++i) {
        if (answers[i].type == type) return answers[i].offset < 0 ? nullptr : reinterpret_cast<T*>(base + answers[i].offset);
    }
    T* t = dynamic_cast<T*>(c);
    if (known < answers.size()) answers[known++] = {type, t ? reinterpret_cast<char*>(t) - base : -1};
    return t;
}

template <class T>
const T* CachedCast(const Component* c) {
    return CachedCast<T>(const_cast<Component*>(c));
}

}  // namespace Engine
