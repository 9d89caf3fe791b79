#pragma once
// Shows at a glance whether the player can pass a door: its sign's frame and number turn the pass
// colour while the player's IQ is above the door's target and the fail colour otherwise, until a
// runner has met the door.
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextLabel3D.h"

namespace Pellwick {

class Door;

class DoorPassCue final : public Engine::Behaviour {
    ENGINE_COMPONENT(DoorPassCue)
public:
    /// The door judged (its own object's when left empty).
    Engine::Ref<Pellwick::Door> Door;
    /// The sign's frame, tinted.
    Engine::Ref<Engine::MeshRenderer> Frame;
    /// The sign's number, tinted.
    Engine::Ref<Engine::TextLabel3D> Number;
    Engine::Color PassColor{0.36f, 0.8f, 0.37f, 1};
    Engine::Color FailColor{1.0f, 0.35f, 0.35f, 1};

    void DescribeFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Update() override;

private:
    Engine::Material* _frame = nullptr;
    int _shown = -1;  ///< 1 pass, 0 fail, -1 not yet shown
};

}  // namespace Pellwick
