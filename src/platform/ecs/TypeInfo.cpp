#include "platform/ecs/TypeInfo.h"

#include <atomic>

namespace Engine::Ecs::Detail {

std::size_t NextTypeIndex() noexcept {
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

std::string_view ExtractTypeName(std::string_view signature) noexcept {
    // g++: "... TypeName() [with T = Foo; std::string_view = ...]", clang: "... [T = Foo]".
    constexpr std::string_view marker = "T = ";
    const std::size_t start = signature.find(marker);
    if (start == std::string_view::npos) {
        return signature;
    }
    std::string_view name = signature.substr(start + marker.size());
    // Template arguments can hold ';' or ']' only inside brackets, so stop at depth 0.
    int depth = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '<' || c == '(' || c == '[') {
            ++depth;
        } else if (c == '>' || c == ')') {
            --depth;
        } else if ((c == ';' || c == ']') && depth == 0) {
            return name.substr(0, i);
        } else if (c == ']') {
            --depth;
        }
    }
    return name;
}

}  // namespace Engine::Ecs::Detail
