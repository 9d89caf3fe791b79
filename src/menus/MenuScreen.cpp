/*
 * Runs the menu shown before a run and its offer of a bigger start. Show refreshes the labels from
 * the saved progress and follows the banner while the menu is visible; Awake wires the buttons and
 * OnDestroy unwires them. The offer hands a callback to the rewarded video, and that callback
 * works through the service slots, since the level may have changed by the time it is called.
 */
#include "menus/MenuScreen.h"

#include "core/CharacterView.h"
#include "core/Helper.h"
#include "core/RuntimeData.h"
#include "core/StaticData.h"
#include "core/progress/Progress.h"
#include "menus/RewardedOffer.h"
#include "menus/UI.h"
#include "platform/ecs/World.h"
#include "platform/engine/Log.h"
#include "platform/engine/Service.h"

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
        if (_bannerListener == 0) {
            Engine::Ref<MenuScreen> self(this);
            _bannerListener = FollowBannerSize([self](float height) {
                if (MenuScreen* menu = self.Get()) menu->OnBannerSizeChanged(height);
            });
        }
        // Outside the listener check, so each Show(true) refreshes the money and the level, even
        // when the menu is already visible.
        if (MoneyLabel) MoneyLabel->SetText(FormatNumber("<sprite=0>{0}", Progress::SoftCurrency()));
        // Widened before adding one, so the largest saved level cannot overflow; a saved 0 reads
        // "LVL. 1".
        if (LevelLabel) LevelLabel->SetText(FormatNumber("LVL. {0}", static_cast<long long>(Progress::CurrentLevel()) + 1));
    } else {
        StopFollowingBannerSize(_bannerListener);
    }
}

void MenuScreen::OnBannerSizeChanged(float height) { (void)height; }

void MenuScreen::Awake() {
    Engine::Ref<MenuScreen> self(this);
    if (SettingsButton) {
        _settingsListener = SettingsButton->onClick.AddListener([self] {
            UI* ui = Engine::Service<UI>::Get();
            // The settings take the menu's place, whereas the skin button below opens its screen
            // without hiding the menu from here.
            if (MenuScreen* menu = self.Get()) menu->Show(false);
            if (ui && ui->SettingsScreen) ui->SettingsScreen->Show(true);
        });
    }
    if (SkinButton) {
        _skinListener = SkinButton->onClick.AddListener([] {
            if (UI* ui = Engine::Service<UI>::Get(); ui && ui->SkinScreen) ui->SkinScreen->Show(true);
        });
    }
    if (StartBiggerButton) {
        _startBiggerListener = StartBiggerButton->onClick.AddListener([self] {
            if (MenuScreen* menu = self.Get()) menu->OfferStartBigger();
        });
    }
}

void MenuScreen::OfferStartBigger() {
    Engine::Ref<Engine::Ui::Button> button = StartBiggerButton;
    // Locked until the video reports back, so a second tap cannot ask for another offer meanwhile.
    // The callback unlocks it whether or not the video was watched.
    if (button) button->SetInteractable(false);
    // Captures the button's Ref and not the menu, so the callback does not depend on the menu
    // still existing.
    OfferRewarded("StartBigger", [button](bool watched) {
        if (button) button->SetInteractable(true);
        if (!watched) return;
        Engine::Ecs::World* world = Engine::Service<Engine::Ecs::World>::Get();
        const RuntimeData* run = Engine::Service<RuntimeData>::Get();
        const StaticData* data = Engine::Service<StaticData>::Get();
        if (world == nullptr || run == nullptr || data == nullptr) {
            Engine::Log::Error("MenuScreen: the start-bigger video ended with no level running; nothing changes");
            return;
        }
        // Play starts before the player is looked up, so a watched video begins the run even when
        // there is no player to enlarge.
        Helper::ChangeState(*world, State::Playing);
        Engine::Ecs::World* home = nullptr;
        Engine::Ecs::Entity player;
        const CharacterView* view = run->Player.Get();
        // Unpack yields both the entity and the world it lives in, and fails when the handle's
        // entity no longer exists.
        if (view == nullptr || !view->Entity.Unpack(home, player)) {
            Engine::Log::Error("MenuScreen: no player to start bigger");
            return;
        }
        // Added rather than assigned, so an amount already waiting in the component is kept: 3
        // waiting and a bonus of 10 make 13.
        home->Get<UpdateAmount>(player).value += data->StartBiggerBonus;
    });
}

// The menu can be destroyed while still shown, so the banner is let go here as well as in
// Show(false).
void MenuScreen::OnDestroy() {
    StopFollowingBannerSize(_bannerListener);
    if (SettingsButton) SettingsButton->onClick.RemoveListener(_settingsListener);
    if (SkinButton) SkinButton->onClick.RemoveListener(_skinListener);
    if (StartBiggerButton) StartBiggerButton->onClick.RemoveListener(_startBiggerListener);
}

}  // namespace Pellwick
