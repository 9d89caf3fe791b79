/*
 * Holds what the screens share: switching a screen's object on and off, building label texts
 * without the heap, and following the banner's height. The two banner functions look the ad
 * wrapper up on each call, and an id of 0 means no subscription.
 */
#include "menus/Screen.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Service.h"
#include "services/IronSourceWrapper.h"

namespace Pellwick {

void Screen::Show(bool state) { GetGameObject().SetActive(state); }

FormattedNumber::FormattedNumber(std::string_view format, long long value) {
    // The longest value, -9223372036854775808, takes 20 characters; to_chars adds no terminator,
    // so the length comes from its end pointer.
    char number[24];
    const std::string_view digits(number, static_cast<std::size_t>(std::to_chars(number, number + sizeof number, value).ptr - number));
    const std::size_t at = format.find("{0}");
    // Only the first "{0}" is replaced. Without one, substr takes the whole format as the text
    // before and the number is left out.
    const std::string_view before = format.substr(0, at);
    const std::string_view after = at == std::string_view::npos ? std::string_view() : format.substr(at + 3);
    const std::string_view middle = at == std::string_view::npos ? std::string_view() : digits;
    if (before.size() + middle.size() + after.size() > Capacity) {
        Engine::Log::Error("FormatNumber: the label format \"" + std::string(format) + "\" is longer than " + std::to_string(Capacity) +
                           " characters with its number; cut there");
    }
    for (const std::string_view part : {before, middle, after}) {
        // Once the buffer is full, n is 0 and later parts add nothing: parts of 90, 5 and 10
        // characters are copied as 90, 5 and 1.
        const std::size_t n = std::min(part.size(), Capacity - _size);
        part.copy(_text + _size, n);
        _size += n;
    }
}

FormattedNumber FormatNumber(std::string_view format, long long value) { return {format, value}; }

Engine::Ui::ListenerId FollowBannerSize(std::function<void(float)> listener) {
    Wrappers::IronSourceWrapper* wrapper = Engine::Service<Wrappers::IronSourceWrapper>::Get();
    return wrapper ? wrapper->BannerSizeChanged.AddListener(std::move(listener)) : 0;
}

void StopFollowingBannerSize(Engine::Ui::ListenerId& listener) {
    if (listener == 0) return;
    if (Wrappers::IronSourceWrapper* wrapper = Engine::Service<Wrappers::IronSourceWrapper>::Get()) {
        wrapper->BannerSizeChanged.RemoveListener(listener);
    }
    listener = 0;
}

}  // namespace Pellwick
