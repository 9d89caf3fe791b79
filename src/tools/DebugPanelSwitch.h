#pragma once
// Opens and closes the debug panel in development builds: F1, or the small button on the menu.
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiEvent.h"
#include "tools/DebugScreen.h"

namespace Pellwick {

class DebugPanelSwitch final : public Engine::Behaviour {
    ENGINE_COMPONENT(DebugPanelSwitch)
public:
    Engine::Ref<DebugScreen> Panel;
    /// The menu's control (a DebugOnly object, so it is there only when it works).
    Engine::Ref<Engine::Ui::Button> OpenButton;

    /// Shows the panel when hidden, hides it when shown; nothing outside development builds.
    void Toggle();

    void DescribeFields(Engine::FieldVisitor& v) override;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    Engine::Ui::ListenerId _listener = 0;
};

}  // namespace Pellwick
