#pragma once
// Per-type identity without RTTI lookups: a dense index for storage tables and a readable name
// for error messages.

#include <cstddef>
#include <string_view>

namespace Engine::Ecs {

namespace Detail {
/// Hands out 0, 1, 2, ... once per distinct type that asks (process-wide).
std::size_t NextTypeIndex() noexcept;

/// Cuts the type's name out of a compiler's signature string of TypeName<T>().
std::string_view ExtractTypeName(std::string_view signature) noexcept;
}  // namespace Detail

/// Dense process-wide index of type T, stable for the whole run; indexes per-world tables.
template <class T>
std::size_t TypeIndex() noexcept {
    static const std::size_t index = Detail::NextTypeIndex();
    return index;
}

/// Readable name of T ("Pellwick::StaticData"), for messages only; never parse it.
template <class T>
std::string_view TypeName() noexcept {
#if defined(__clang__) || defined(__GNUC__)
    static const std::string_view name = Detail::ExtractTypeName(__PRETTY_FUNCTION__);
#else
    static const std::string_view name = Detail::ExtractTypeName(__FUNCSIG__);
#endif
    return name;
}

}  // namespace Engine::Ecs
