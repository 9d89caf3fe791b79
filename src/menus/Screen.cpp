#include "menus/Screen.h"

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Service.h"
#include "services/IronSourceWrapper.h"

namespace Pellwick {

void Screen::Show(bool state) { GetGameObject().SetActive(state); }

std::string FormatNumber(std::string_view format, long long value) {
    std::string out(format);
    const std::size_t at = out.find("{0}");
    if (at != std::string::npos) out.replace(at, 3, std::to_string(value));
    return out;
}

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
