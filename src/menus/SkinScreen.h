#pragma once
// The skin shop: a button per skin of StaticData.Characters with the skin's icon, its lock and its
// selection marker; the balance; and two offers that grant a random skin not yet received, one
// for StaticData.UnlockPrice in soft currency, one for a rewarded video. While the shop is open
// the preview camera shows the runner.
#include <cstdint>
#include <vector>

#include "menus/Screen.h"
#include "menus/SkinButton.h"
#include "platform/engine/Routine.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"

namespace Pellwick {

class SkinScreen final : public Screen {
    ENGINE_COMPONENT(SkinScreen)
public:
    /// Closes the shop.
    Engine::Ref<Engine::Ui::Button> BackButton;
    /// Receive a skin for soft currency.
    Engine::Ref<Engine::Ui::Button> UnlockButton;
    /// The balance, "<sprite=0>{0}".
    Engine::Ref<Engine::Ui::Text> Amount;
    /// Parent of the skin buttons.
    Engine::Ref<Engine::Transform> Root;
    /// Template of one skin button.
    Engine::Ref<SkinButton> SkinButtonPrefab;
    /// The soft-currency price, "<sprite=0>{0}".
    Engine::Ref<Engine::Ui::Text> Price;
    /// Receive a skin for a rewarded video.
    Engine::Ref<Engine::Ui::Button> BuyButton;
    /// Label of the video offer (its text is content's).
    Engine::Ref<Engine::Ui::Text> BuyPriceLabel;
    /// Holds the offers; hidden once every skin is received.
    Engine::Ref<Engine::GameObject> ButtonRoot;
    /// Skin buttons a row, laid out from the top of Root.
    std::int32_t Columns = 3;
    /// Distance between the centres of neighbouring skin buttons, canvas units.
    Engine::Vector2 Spacing{300.0f, 300.0f};

    /// Shown: the preview camera comes on, the buttons are made (once) and refreshed. Hidden: the
    /// preview camera goes off.
    void Show(bool state) override;
    /// Renders the skins' icons (at level start, before the shop is first shown).
    void PrepareIcons();

    /// The skin buttons, position i for skin i (empty before the first showing).
    const std::vector<Engine::Ref<SkinButton>>& Buttons() const { return _buttons; }
    /// A rewarded video for a skin is under way.
    bool Buying() const { return _buying; }
    /// The icon of each skin, in order.
    const std::vector<Engine::SpritePtr>& Icons() const { return _icons; }

    void DescribeFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void CreateButtons();
    void UpdateSelection();
    void UpdateBalance();
    void UpdateButtonStates();
    void UpdateOffers();
    void OnSkinClicked(SkinButton& button);
    void PayWithSoftCurrency();
    void PayWithVideo();
    void Back();
    /// Picks a free skin, walks the punch over the buttons up to it, grants and wears it.
    static Engine::Routine Grant(Engine::Ref<SkinScreen> self);
    static void SpawnPlayerSkin(std::int32_t skin);

    std::vector<Engine::Ref<SkinButton>> _buttons;
    bool _buying = false;
    std::vector<Engine::SpritePtr> _icons;
    Engine::Ui::ListenerId _backListener = 0;
    Engine::Ui::ListenerId _unlockListener = 0;
    Engine::Ui::ListenerId _buyListener = 0;
};

}  // namespace Pellwick
