#pragma once
// The screen registry: one canvas holding every screen, reachable through the UI service slot.
// Gameplay shows and hides screens through it and writes a few of their labels.
#include "menus/GameScreen.h"
#include "menus/MenuScreen.h"
#include "menus/ResultScreen.h"
#include "menus/Screen.h"
#include "menus/SettingsScreen.h"
#include "menus/SkinScreen.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"

namespace Pellwick {

class UI final : public Engine::Behaviour {
    ENGINE_COMPONENT(UI)
public:
    /// Part of the registry's object; not used by any operation.
    Engine::Ref<Engine::Audio::AudioSource> AudioSource;
    Engine::Ref<Pellwick::MenuScreen> MenuScreen;
    Engine::Ref<Pellwick::SettingsScreen> SettingsScreen;
    Engine::Ref<Pellwick::GameScreen> GameScreen;
    Engine::Ref<Pellwick::WinScreen> WinScreen;
    /// The registry's own event system; switched off when another one is already current.
    Engine::Ref<Engine::Ui::EventSystem> EventSystem;
    /// Part of the registry's object; not used by any operation.
    Engine::Ref<Engine::Ui::CanvasGroup> Fade;
    Engine::Ref<Engine::Ui::Canvas> Canvas;
    Engine::Ref<Pellwick::LoseScreen> LoseScreen;
    Engine::Ref<Pellwick::SkinScreen> SkinScreen;

    /// Hides the settings, game, win and lose screens.
    void CloseAll();

    void DescribeFields(Engine::FieldVisitor& v) override;

protected:
    /// Keeps exactly one event system active; every button of the registry clicks audibly; the
    /// shop's icons are rendered.
    void Awake() override;
};

}  // namespace Pellwick
