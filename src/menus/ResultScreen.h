#pragma once
// The win and lose screens: shown after a run, faded in after a short delay, and left through
// their next button, which loads the level Progress.CurrentLevel names (with an interstitial
// when the pacing allows).
#include <cstdint>

#include "menus/CoinFlight.h"
#include "menus/Screen.h"
#include "platform/tween/Ease.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"

namespace Pellwick {

/// What the win and lose screens share: the next button and the fade-in.
class ResultScreen : public Screen {
public:
    /// Goes on to the level Progress.CurrentLevel names.
    Engine::Ref<Engine::Ui::Button> NextLevel;
    /// Faded in on show.
    Engine::Ref<Engine::Ui::CanvasGroup> CanvasGroup;
    float DelayBeforeFade = 0.5f;
    float FadeTime = 0.5f;
    Engine::AnimationCurve FadeCurve;

    /// Shown: the canvas group fades from 0 to 1 over FadeTime after DelayBeforeFade. Hiding is immediate.
    void Show(bool state) override;

protected:
    void Awake() override;
    void OnDestroy() override;
    void DescribeResultFields(Engine::FieldVisitor& v);

private:
    Engine::Ui::ListenerId _nextListener = 0;
};

class WinScreen final : public ResultScreen {
    ENGINE_COMPONENT(WinScreen)
public:
    /// "<sprite=0>{0}" with the level's award.
    Engine::Ref<Engine::Ui::Text> AwardLabel;
    Engine::Ref<Engine::Ui::Text> TotalMoneyLabel;
    /// "<sprite=0><sprite name=money>{0}" with three times the award.
    Engine::Ref<Engine::Ui::Text> AwardX3Label;
    /// The tripled-reward offer.
    Engine::Ref<Engine::Ui::Button> X3Button;
    /// The award's coins flying into TotalMoneyLabel.
    Engine::Ref<CoinFlight> Flight;
    /// The level's award, as the win paid it (written with the labels); the tripled reward adds
    /// twice this.
    std::int32_t Award = 0;

    void DescribeFields(Engine::FieldVisitor& v) override;

protected:
    /// Wires the next and tripled-reward buttons.
    void Awake() override;
    void OnDestroy() override;

private:
    /// Watched to the end: twice the award more (three times in all, with the win's own) and the
    /// next level without an interstitial. Otherwise the screen stays; the button rests while the
    /// video is under way.
    void OfferTripledAward();

    Engine::Ui::ListenerId _x3Listener = 0;
};

class LoseScreen final : public ResultScreen {
    ENGINE_COMPONENT(LoseScreen)
public:
    void DescribeFields(Engine::FieldVisitor& v) override { DescribeResultFields(v); }
};

}  // namespace Pellwick
