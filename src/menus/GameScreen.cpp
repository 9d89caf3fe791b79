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
        if (bannerListener_ == 0) {
            Engine::Ref<GameScreen> self(this);
            bannerListener_ = FollowBannerSize([self](float height) {
                if (GameScreen* screen = self.Get()) screen->OnBannerSizeChanged(height);
            });
        }
    } else {
        StopFollowingBannerSize(bannerListener_);
    }
}

void GameScreen::OnBannerSizeChanged(float height) { (void)height; }

void GameScreen::Awake() {
    if (!SettingsButton) return;
    settingsListener_ = SettingsButton->onClick.AddListener([] {
        if (UI* ui = Engine::Service<UI>::Get(); ui && ui->SettingsScreen) ui->SettingsScreen->Show(true);
    });
}

void GameScreen::OnDestroy() {
    StopFollowingBannerSize(bannerListener_);
    if (SettingsButton) SettingsButton->onClick.RemoveListener(settingsListener_);
}

}  // namespace Pellwick
