#pragma once
// Base of every screen: showing and hiding activates and deactivates the screen's object.
#include <cstddef>
#include <string_view>

#include <functional>

#include "platform/engine/Behaviour.h"
#include "platform/ui/UiEvent.h"

namespace Pellwick {

class Screen : public Engine::Behaviour {
public:
    /// Shows (true) or hides (false) the screen.
    virtual void Show(bool state);
};

/// Subscribes `listener` to the ad wrapper's banner height (wrapper of the service slot); 0 when
/// there is no wrapper.
Engine::Ui::ListenerId FollowBannerSize(std::function<void(float)> listener);
/// Unsubscribes and clears `listener`.
void StopFollowingBannerSize(Engine::Ui::ListenerId& listener);

/// A label's text made from a format with a number in it, kept in the object: making one takes
/// nothing from the heap. Its view lives as long as the object (pass it straight to the label).
class FormattedNumber {
public:
    static constexpr std::size_t Capacity = 96;

    FormattedNumber(std::string_view format, long long value);
    operator std::string_view() const { return {_text, _size}; }  // NOLINT: used as the text itself
    friend bool operator==(const FormattedNumber& a, std::string_view b) { return std::string_view(a) == b; }

private:
    char _text[Capacity];
    std::size_t _size = 0;
};

/// Text of a whole number in a label format: "{0}" replaced by `value` in decimal. A format too
/// long for FormattedNumber::Capacity is cut there, with an error naming it.
FormattedNumber FormatNumber(std::string_view format, long long value);

}  // namespace Pellwick
