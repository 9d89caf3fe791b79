#pragma once
// Base of every screen: showing and hiding activates and deactivates the screen's object.
#include <string>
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

/// Text of a whole number in a label format: "{0}" replaced by `value` in decimal.
std::string FormatNumber(std::string_view format, long long value);

}  // namespace Pellwick
