/*
 * Runs the skin shop: it builds a button for each character on the first showing, lets an unlocked
 * skin be picked, and sells a new one for soft currency or a rewarded video. Both ways of paying
 * end in Grant, which punches along the buttons, records the skin in Progress and requests a
 * runner wearing it. Progress is the shared state: the Update methods copy it into the marker,
 * balance, button looks and offers, so they must run after it is written.
 */
#include "menus/SkinScreen.h"

#include "core/Components.h"
#include "core/RuntimeData.h"
#include "core/Sounds.h"
#include "core/StaticData.h"
#include "core/progress/Progress.h"
#include "menus/RewardedOffer.h"
#include "menus/SkinIconStudio.h"
#include "menus/UI.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/ecs/World.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/RoutineScheduler.h"
#include "platform/engine/Service.h"
#include "platform/engine/TemplateCopy.h"

namespace Pellwick {

namespace {

const StaticData* Tuning() { return Engine::Service<StaticData>::Get(); }

std::size_t SkinCount() {
    const StaticData* data = Tuning();
    return data ? data->Characters.size() : 0;
}

}  // namespace

void SkinScreen::DescribeFields(Engine::FieldVisitor& v) {
    v("BackButton", BackButton);
    v("UnlockButton", UnlockButton);
    v("Amount", Amount);
    v("Root", Root);
    v("SkinButtonPrefab", SkinButtonPrefab);
    v("Price", Price);
    v("BuyButton", BuyButton);
    v("BuyPriceLabel", BuyPriceLabel);
    v("ButtonRoot", ButtonRoot);
    v("Columns", Columns);
    v("Spacing", Spacing);
}

void SkinScreen::Awake() {
    Engine::Ref<SkinScreen> self(this);
    // Turns a member function into a click listener that does nothing once the shop is gone.
    auto call = [self](void (SkinScreen::*handler)()) {
        return [self, handler] {
            if (SkinScreen* shop = self.Get()) (shop->*handler)();
        };
    };
    if (BackButton) _backListener = BackButton->onClick.AddListener(call(&SkinScreen::Back));
    if (UnlockButton) _unlockListener = UnlockButton->onClick.AddListener(call(&SkinScreen::PayWithSoftCurrency));
    if (BuyButton) _buyListener = BuyButton->onClick.AddListener(call(&SkinScreen::PayWithVideo));
}

void SkinScreen::OnDestroy() {
    if (BackButton) BackButton->onClick.RemoveListener(_backListener);
    if (UnlockButton) UnlockButton->onClick.RemoveListener(_unlockListener);
    if (BuyButton) BuyButton->onClick.RemoveListener(_buyListener);
}

void SkinScreen::PrepareIcons() {
    // The pictures are taken once and kept. An empty result is not remembered as done, so the next
    // call tries again.
    if (const StaticData* data = Tuning(); data && _icons.empty()) _icons = SkinIconStudio::Shoot(data->Characters);
}

void SkinScreen::Show(bool state) {
    Screen::Show(state);
    RuntimeData* run = Engine::Service<RuntimeData>::Get();
    Engine::GameObject* preview = run ? run->Preview.Get() : nullptr;
    if (!state) {
        if (preview) preview->SetActive(false);
        return;
    }
    if (preview) preview->SetActive(true);
    // Built only once, and before the updates below, which walk _buttons to set the marker and the
    // locked looks.
    if (_buttons.empty()) CreateButtons();
    UpdateSelection();
    UpdateBalance();
    UpdateButtonStates();
    UpdateOffers();
}

void SkinScreen::CreateButtons() {
    if (!SkinButtonPrefab) {
        Engine::Log::Error("SkinScreen: SkinButtonPrefab is not set; the shop has no skins to show", this);
        return;
    }
    PrepareIcons();
    // At least one column, since the cell position below divides by this number.
    const std::int32_t columns = std::max<std::int32_t>(Columns, 1);
    for (std::size_t i = 0; i < SkinCount(); ++i) {
        SkinButton* button = Engine::Instantiate(*SkinButtonPrefab, Root.Get());
        const auto index = static_cast<std::int32_t>(i);
        button->Index = index;
        button->GetGameObject().SetActive(true);
        if (auto* rect = button->GetGameObject().GetComponent<Engine::Ui::RectTransform>()) {
            // Centres the columns on Root and lets rows grow downwards. With 3 columns and a
            // spacing of 100 by 120, index 5 is column 2, row 1: x is (2 - 1) * 100 = 100 and y is
            // -120. With 2 columns the offsets are -0.5 and 0.5.
            const float column = static_cast<float>(index % columns) - static_cast<float>(columns - 1) * 0.5f;
            rect->anchoredPosition = Engine::Vector2(column * Spacing.x, -static_cast<float>(index / columns) * Spacing.y);
        }
        if (i < _icons.size()) {
            for (const Engine::Ref<Engine::Ui::Image>& image : button->Icon) {
                if (image) image->sprite = _icons[i];
            }
        }
        Engine::Ref<SkinScreen> self(this);
        // The listener goes through a reference to the shop, so a click after the shop is
        // destroyed is ignored.
        button->Clicked.AddListener([self](SkinButton& clicked) {
            if (SkinScreen* shop = self.Get()) shop->OnSkinClicked(clicked);
        });
        button->SetState(Progress::Players().Contains(index) ? SkinButton::ButtonState::Unlocked : SkinButton::ButtonState::Locked);
        _buttons.emplace_back(button);
    }
}

void SkinScreen::UpdateSelection() {
    for (const Engine::Ref<SkinButton>& button : _buttons) {
        if (button) button->SetSelected(Progress::CurrentSkin() == button->Index);
    }
}

void SkinScreen::UpdateBalance() {
    if (Amount) Amount->SetText(FormatNumber("<sprite=0>{0}", Progress::SoftCurrency()));
}

void SkinScreen::UpdateButtonStates() {
    for (const Engine::Ref<SkinButton>& button : _buttons) {
        if (!button) continue;
        button->SetState(Progress::Players().Contains(button->Index) ? SkinButton::ButtonState::Unlocked
                                                                     : SkinButton::ButtonState::Locked);
    }
}

void SkinScreen::UpdateOffers() {
    const StaticData* data = Tuning();
    if (Price && data) Price->SetText(FormatNumber("<sprite=0>{0}", data->UnlockPrice));
    // The offers stay while a skin is left to sell: 5 received of 6 shows them, 6 of 6 hides them.
    // Without StaticData the count is 0 and they are hidden.
    if (ButtonRoot) ButtonRoot->SetActive(Progress::Players().ReceivedSkins.size() < SkinCount());
}

// Spawns nothing itself: it puts a SpawnCharacterEvent on a new entity. It uses no shop instance,
// which lets Grant call it after the shop is gone.
void SkinScreen::SpawnPlayerSkin(std::int32_t skin) {
    Engine::Ecs::World* world = Engine::Service<Engine::Ecs::World>::Get();
    if (world == nullptr) {
        Engine::Log::Error("SkinScreen: no entity world; the runner keeps its skin");
        return;
    }
    SpawnCharacterEvent& spawn = world->Get<SpawnCharacterEvent>(world->NewEntity());
    spawn.RouteIndex = 0;
    spawn.CharacterIndex = skin;
    spawn.isPlayer = true;
}

void SkinScreen::OnSkinClicked(SkinButton& button) {
    // Ignores locked skins and the one already in use, so a repeated click does not request
    // another runner.
    if (button.State != SkinButton::ButtonState::Unlocked || button.IsSelected()) return;
    // Stored first, because UpdateSelection compares each button with Progress::CurrentSkin.
    Progress::SetCurrentSkin(button.Index);
    UpdateSelection();
    SpawnPlayerSkin(button.Index);
}

void SkinScreen::PayWithSoftCurrency() {
    const StaticData* data = Tuning();
    // A balance equal to the price is enough: 500 against a price of 500 passes and leaves 0.
    if (data == nullptr || Progress::SoftCurrency() < data->UnlockPrice) return;
    Progress::SetSoftCurrency(Progress::SoftCurrency() - data->UnlockPrice);
    UpdateBalance();
    // The price is taken before the routine starts, so the label already shows the new balance
    // while the buttons punch.
    Engine::RoutineRunner::Start(Grant(Engine::Ref<SkinScreen>(this)));
}

void SkinScreen::PayWithVideo() {
    if (_buying) return;
    // Set before the offer, since the answer can come at once and clears it. It blocks a second
    // request while a video is pending; during the walk that follows, Grant disables the buttons
    // instead.
    _buying = true;
    Engine::Ref<SkinScreen> self(this);
    OfferRewarded("Unlock skin", [self](bool watched) {
        SkinScreen* shop = self.Get();
        if (shop == nullptr) return;
        if (watched) Engine::RoutineRunner::Start(Grant(self));
        shop->_buying = false;
    });
}

void SkinScreen::Back() {
    Show(false);
    if (UI* ui = Engine::Service<UI>::Get(); ui && ui->MenuScreen) ui->MenuScreen->Show(true);
}

// Takes the reference by value so that the coroutine keeps its own copy across the waits; the
// lambda below refers to that copy.
Engine::Routine SkinScreen::Grant(Engine::Ref<SkinScreen> self) {
    // Runs on the routine runner, not on the shop: closing the shop mid-walk must not lose a skin
    // already paid for. The shop may be gone after any wait.
    auto offers = [&self](bool interactable) {
        SkinScreen* shop = self.Get();
        if (shop && shop->UnlockButton) shop->UnlockButton->SetInteractable(interactable);
        if (shop && shop->BuyButton) shop->BuyButton->SetInteractable(interactable);
    };
    offers(false);
    co_await Engine::NextFrame();

    std::int32_t skin = -1;
    const StaticData* data = Tuning();
    if (data != nullptr && StaticData::GetFree(data->Characters, Progress::Players().ReceivedSkins, skin)) {
        // Punches the buttons one after another up to the granted skin: for skin 2 it visits 0, 1
        // and 2, waiting out each punch. The condition tests self again after every wait, before
        // _buttons is touched.
        for (std::int32_t i = 0; i <= skin && self; ++i) {
            // Running out of buttons ends only the walk; the skin is still granted below.
            if (static_cast<std::size_t>(i) >= self->_buttons.size()) break;
            SkinButton* button = self->_buttons[static_cast<std::size_t>(i)].Get();
            if (button != nullptr) co_await Engine::WaitSeconds(button->DoPunch());
        }
        Progress::SetCurrentSkin(skin);
        // Outside any check of self, so the skin is recorded even when the shop went away during
        // the walk.
        Progress::Players().Add(skin);
        SpawnPlayerSkin(skin);
        Engine::Audio::PlayEffect(Sounds::SkinGranted);
        // The marker follows the new skin at once, not only at the next showing.
        if (self) self->UpdateSelection();
    }
    co_await Engine::NextFrame();

    // Enabled again only after the grant is recorded; UpdateOffers then hides the offers if that
    // was the last skin.
    offers(true);
    if (self) {
        self->UpdateOffers();
        // Shows the new skin as unlocked, which also makes its button pass the check in
        // OnSkinClicked.
        self->UpdateButtonStates();
    }
}

}  // namespace Pellwick
