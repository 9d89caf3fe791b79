/*
 * Turns a state into text by using its value as an index, so the name table must keep the
 * enumeration's order.
 */
#include "core/Components.h"

#include <string>

namespace Pellwick {

std::string ToString(State state) {
    const auto value = static_cast<std::int32_t>(state);
    // Compared as a signed number, so -1 also ends up as digits.
    if (value >= 0 && value < static_cast<std::int32_t>(std::size(Engine::EnumNames<State>::names))) {
        return Engine::EnumNames<State>::names[value];
    }
    return std::to_string(value);
}

}  // namespace Pellwick
