#pragma once
// Applies the IQ changes requested on runners (UpdateAmount): keeps the IQ at or above 0, shows
// it on the game screen, plays the grow or shrink effect, scales the head, mends a cut head on a
// gain and marks a runner whose IQ reached 0 for death.
#include <memory>

#include "core/Components.h"
#include "platform/ecs/Ecs.h"
#include "platform/tween/TweenManager.h"

namespace Pellwick {

struct RuntimeData;
struct StaticData;
class UI;

class ChangeHeadSystem {
public:
    /// Makes the IQ counter's punch, once per level.
    void Init();
    /// Once per pass, at its place in the pipeline.
    void Run();

private:
    Engine::Ecs::Filter<Engine::Ecs::Inc<CharacterRef, Taken, UpdateAmount>> _filter;
    Engine::Ecs::Injected<StaticData> _staticData;
    Engine::Ecs::Injected<RuntimeData> _runtimeData;
    Engine::Ecs::Injected<UI> _ui;
    Engine::Ecs::Injected<Engine::TweenManager> _tweens;
    /// The counter's punch, aimed anew at each change.
    std::shared_ptr<Engine::PunchScaleTween> _counterPunch;
};

/// The IQ counter's text for `iq`: "IQ " and the IQ rounded half away from zero ("IQ 3" for 2.5).
std::string IQCounterText(float iq);

}  // namespace Pellwick
