#include "menus/MenuScreen.h"

#include "core/progress/Progress.h"

namespace Pellwick {

void MenuScreen::DescribeFields(Engine::FieldVisitor& v) {
    v("SettingsButton", SettingsButton);
    v("SkinButton", SkinButton);
    v("MoneyLabel", MoneyLabel);
    v("LevelLabel", LevelLabel);
    v("StartBiggerButton", StartBiggerButton);
}

void MenuScreen::Show(bool state) {
    Screen::Show(state);
    if (state) {
        if (bannerListener_ == 0) {
            Engine::Ref<MenuScreen> self(this);
            bannerListener_ = FollowBannerSize([self](float height) {
                if (MenuScreen* menu = self.Get()) menu->OnBannerSizeChanged(height);
            });
        }
        if (MoneyLabel) MoneyLabel->SetText(FormatNumber("<sprite=0>{0}", Progress::SoftCurrency()));
        if (LevelLabel) LevelLabel->SetText(FormatNumber("LVL. {0}", static_cast<long long>(Progress::CurrentLevel()) + 1));
    } else {
        StopFollowingBannerSize(bannerListener_);
    }
}

void MenuScreen::OnBannerSizeChanged(float height) { (void)height; }

void MenuScreen::OnDestroy() { StopFollowingBannerSize(bannerListener_); }

}  // namespace Pellwick
