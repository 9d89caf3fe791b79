/*
 * Ties the run's screen to two outside sources, the banner height and the settings button. The
 * banner is followed only between Show(true) and Show(false) or destruction, while the button
 * stays wired from Awake to OnDestroy.
 */
#include "menus/GameScreen.h"

#include "menus/UI.h"
#include "platform/engine/Service.h"

namespace Pellwick {

void GameScreen::DescribeFields(Engine::FieldVisitor& v) {
    v("SettingsButton", SettingsButton);
    v("IQCounter", IQCounter);
    v("ProgressSlider", ProgressSlider);
    v("CurrentLevelLabel", CurrentLevelLabel);
    v("NextLevelLabel", NextLevelLabel);
}

void GameScreen::Show(bool state) {
    Screen::Show(state);
    if (state) {
        // Zero means no listener, so showing the screen twice does not subscribe it twice.
        if (_bannerListener == 0) {
            // The callback holds a Ref and checks it on each call, instead of keeping a bare
            // pointer to the screen.
            Engine::Ref<GameScreen> self(this);
            _bannerListener = FollowBannerSize([self](float height) {
                if (GameScreen* screen = self.Get()) screen->OnBannerSizeChanged(height);
            });
        }
    } else {
        StopFollowingBannerSize(_bannerListener);
    }
}

void GameScreen::OnBannerSizeChanged(float height) { (void)height; }

void GameScreen::Awake() {
    if (!SettingsButton) return;
    _settingsListener = SettingsButton->onClick.AddListener([] {
        if (UI* ui = Engine::Service<UI>::Get(); ui && ui->SettingsScreen) ui->SettingsScreen->Show(true);
    });
}

void GameScreen::OnDestroy() {
    StopFollowingBannerSize(_bannerListener);
    if (SettingsButton) SettingsButton->onClick.RemoveListener(_settingsListener);
}

}  // namespace Pellwick
