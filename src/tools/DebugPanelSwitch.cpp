/*
 * Funnels the F1 key and the button's click into one Toggle, so both obey the same build and panel
 * checks. Start registers the click listener and OnDestroy takes it back through the id kept in
 * between.
 */
#include "tools/DebugPanelSwitch.h"

#include "platform/engine/DevelopmentBuild.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/input/Input.h"

namespace Pellwick {

void DebugPanelSwitch::DescribeFields(Engine::FieldVisitor& v) {
    v("Panel", Panel);
    v("OpenButton", OpenButton);
}

void DebugPanelSwitch::Start() {
    if (!Panel) Engine::Log::Error("DebugPanelSwitch on \"" + GetGameObject().Name() + "\": Panel is not set", this);
    if (OpenButton) _listener = OpenButton->onClick.AddListener([this] { Toggle(); });
}

void DebugPanelSwitch::OnDestroy() {
    if (OpenButton && _listener != 0) OpenButton->onClick.RemoveListener(_listener);
    _listener = 0;
}

void DebugPanelSwitch::Update() {
    if (Engine::Input::HasInstance() && Engine::Input::Instance().GetKeyDown(Engine::Key::F1)) Toggle();
}

void DebugPanelSwitch::Toggle() {
    if (!Engine::IsDevelopmentBuild() || !Panel) return;
    // No separate open flag exists: the panel object's own active state decides the direction.
    Panel->Show(!Panel->GetGameObject().ActiveSelf());
}

}  // namespace Pellwick
