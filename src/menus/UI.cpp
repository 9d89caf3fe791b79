/*
 * Prepares the shared canvas when it wakes and gives gameplay one call that clears the screens of
 * a run. Each screen reference is tested before use, so a registry with some of them unset still
 * works.
 */
#include "menus/UI.h"

#include <vector>

#include "core/Sounds.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/engine/GameObject.h"

namespace Pellwick {

void UI::DescribeFields(Engine::FieldVisitor& v) {
    v("AudioSource", AudioSource);
    v("MenuScreen", MenuScreen);
    v("SettingsScreen", SettingsScreen);
    v("GameScreen", GameScreen);
    v("WinScreen", WinScreen);
    v("EventSystem", EventSystem);
    v("Fade", Fade);
    v("Canvas", Canvas);
    v("LoseScreen", LoseScreen);
    v("SkinScreen", SkinScreen);
}

void UI::Awake() {
    Engine::Ui::EventSystem* current = Engine::Ui::EventSystem::Current();
    // Only the registry's own event system is switched off, and only if a different one is
    // current; with none current it stays as it is.
    if (current && EventSystem && current != EventSystem.Get()) EventSystem->SetEnabled(false);
    std::vector<Engine::Ui::Button*> buttons;
    GetGameObject().GetComponentsInChildren(buttons, true);
    for (Engine::Ui::Button* button : buttons) button->onClick.AddListener([] { Engine::Audio::PlayEffect(Sounds::ButtonClick); });
    if (SkinScreen) SkinScreen->PrepareIcons();
}

// The menu and skin screens are left as they are, so a caller must hide those itself.
void UI::CloseAll() {
    if (SettingsScreen) SettingsScreen->Show(false);
    if (GameScreen) GameScreen->Show(false);
    if (WinScreen) WinScreen->Show(false);
    if (LoseScreen) LoseScreen->Show(false);
}

}  // namespace Pellwick
