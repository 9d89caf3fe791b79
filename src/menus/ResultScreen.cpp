/*
 * Runs the screens shown after a run: the shared fade-in and next button, and the win screen's
 * offer to triple the award for a rewarded video. Listeners are added in Awake and removed in
 * OnDestroy, and WinScreen calls the base version of both so that the next button stays wired. The
 * offer ends in a callback that may come after the screen is gone, so it holds references and
 * checks them.
 */
#include "menus/ResultScreen.h"

#include <algorithm>
#include <cstdint>

#include "core/Helper.h"
#include "core/progress/Progress.h"
#include "menus/RewardedOffer.h"
#include "platform/engine/Log.h"
#include "platform/engine/Service.h"
#include "platform/tween/TweenManager.h"

namespace Pellwick {

void ResultScreen::DescribeResultFields(Engine::FieldVisitor& v) {
    v("NextLevel", NextLevel);
    v("CanvasGroup", CanvasGroup);
    v("DelayBeforeFade", DelayBeforeFade);
    v("FadeTime", FadeTime);
    v("FadeCurve", FadeCurve);
}

void ResultScreen::Awake() {
    // Awake runs when the screen first becomes active, which is when its listener is added.
    if (NextLevel) _nextListener = NextLevel->onClick.AddListener([] { Helper::LoadLevel(true); });
}

void ResultScreen::OnDestroy() {
    if (NextLevel && _nextListener != 0) NextLevel->onClick.RemoveListener(_nextListener);
    _nextListener = 0;
}

void ResultScreen::Show(bool state) {
    Screen::Show(state);
    if (!state || !CanvasGroup) return;
    Engine::Ui::CanvasGroup& group = *CanvasGroup;
    // Cleared before the delay starts, so the screen stays invisible until the fade. With the
    // default 0.5 and 0.5 it is fully opaque about one second after Show.
    group.SetAlpha(0.0f);
    Engine::Tween& fade = Engine::Tweens::Float(
        group, [&group] { return group.Alpha(); }, [&group](float a) { group.SetAlpha(a); }, 1.0f, FadeTime);
    fade.SetDelay(DelayBeforeFade);
    // A curve needs two keys to describe a change; with fewer, the tween keeps its own ease.
    if (FadeCurve.keys.size() >= 2) fade.SetEase(FadeCurve);
}

void WinScreen::Awake() {
    ResultScreen::Awake();
    Engine::Ref<WinScreen> self(this);
    if (X3Button) {
        _x3Listener = X3Button->onClick.AddListener([self] {
            if (WinScreen* win = self.Get()) win->OfferTripledAward();
        });
    }
}

void WinScreen::OnDestroy() {
    ResultScreen::OnDestroy();
    if (X3Button) X3Button->onClick.RemoveListener(_x3Listener);
}

void WinScreen::OfferTripledAward() {
    Engine::Ref<Engine::Ui::Button> button = X3Button;
    Engine::Ref<WinScreen> self(this);
    // Disabled before the request, because without an ad wrapper the answer comes inside the
    // OfferRewarded call and enables the button again.
    if (button) button->SetInteractable(false);
    OfferRewarded("X3Award", [button, self](bool watched) {
        if (button) button->SetInteractable(true);
        if (!watched) return;
        const WinScreen* win = self.Get();
        if (win == nullptr) {
            Engine::Log::Error("WinScreen: gone before its video ended; the tripled award is not paid");
        } else {
            // Saturates like the win's own payment: a balance never wraps round.
            const std::int64_t total = static_cast<std::int64_t>(Progress::SoftCurrency()) + 2LL * win->Award;
            // The sum is made in 64 bits and then capped: a balance of 2147483600 with an award of
            // 50 gives 2147483700, stored as 2147483647.
            Progress::SetSoftCurrency(static_cast<std::int32_t>(std::min<std::int64_t>(total, INT32_MAX)));
        }
        Helper::LoadLevel(false);
    });
}

void WinScreen::DescribeFields(Engine::FieldVisitor& v) {
    // The first five repeat DescribeResultFields; a field added there must be added here too.
    v("NextLevel", NextLevel);
    v("CanvasGroup", CanvasGroup);
    v("DelayBeforeFade", DelayBeforeFade);
    v("FadeTime", FadeTime);
    v("FadeCurve", FadeCurve);
    v("AwardLabel", AwardLabel);
    v("TotalMoneyLabel", TotalMoneyLabel);
    v("Flight", Flight);
    v("AwardX3Label", AwardX3Label);
    v("X3Button", X3Button);
}

}  // namespace Pellwick
