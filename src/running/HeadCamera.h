#pragma once
// Keeps the run camera's view of the road ahead clear of a growing head: the camera's follow and
// look-at offsets move by a set amount per unit of head scale above 1 (a head twice its size
// raises and pulls back the camera by one step), eased so a sudden change does not jolt it.
#include "platform/camera/VirtualCamera.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace Pellwick {

class HeadCamera final : public Engine::Behaviour {
    ENGINE_COMPONENT(HeadCamera)
public:
    /// The camera to move (its own object's when left empty).
    Engine::Ref<Engine::VirtualCamera> Camera;
    /// Offsets at head scale 1.
    Engine::Vector3 FollowOffset{0, 10, -6.5f};
    Engine::Vector3 LookAtOffset{0, 1.2f, 8};
    /// Added per unit of head scale above 1.
    Engine::Vector3 FollowPerScale{0, 1.6f, -1.1f};
    Engine::Vector3 LookAtPerScale{0, 0.6f, 0.8f};
    /// Seconds to close most of a change of head scale.
    float Smoothing = 0.4f;

    void DescribeFields(Engine::FieldVisitor& v) override {
        v("Camera", Camera);
        v("FollowOffset", FollowOffset);
        v("LookAtOffset", LookAtOffset);
        v("FollowPerScale", FollowPerScale);
        v("LookAtPerScale", LookAtPerScale);
        v("Smoothing", Smoothing);
    }

protected:
    void Awake() override;
    /// Before the camera brain places the camera.
    void LateUpdate() override;

private:
    float _scale = 1;
};

}  // namespace Pellwick
