#pragma once
// The slicing demo's first-person player: walks and looks through its PhysicsController, turns the
// slicing plane with Z and X, cuts the splittable under the crosshair with the left button and
// drags physical objects with the right one. Escape frees the cursor; a click locks it again.
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "tools/PhysicsController.h"

namespace Orvan::Splitting {
struct PointPlane;
struct SplitResult;
}

namespace Orvan::Demo {

class PlayerScript final : public Engine::Behaviour {
    ENGINE_COMPONENT(PlayerScript)
public:
    /// How far the crosshair ray reaches, units.
    static constexpr float kReach = 100.0f;

    Engine::Ref<Engine::Transform> _transform;
    Engine::Ref<PhysicsController> _physicsController;
    /// The crosshair and plane overlay, shown while the player exists.
    Engine::Ref<Engine::GameObject> _onScreenUI;
    Engine::Ref<Engine::Camera> _camera;
    /// The crosshair.
    Engine::Ref<Engine::Ui::RectTransform> _selector;
    /// In front of the camera: where a grabbed point is held.
    Engine::Ref<Engine::Transform> _grabPosition;
    /// The slicing plane, a child of the camera; its up axis is the cut's normal.
    Engine::Ref<Engine::Transform> _planeTransform;
    /// Plane turn rate, degrees per second.
    float _rotationSpeed = 120.0f;
    /// The overlay that shows the plane; turned with it.
    Engine::Ref<Engine::Ui::RectTransform> _planeUI;
    /// Cut with the geometry on a worker (false: at once).
    bool _splitAsync = true;

    /// The player made last (null when it is gone).
    static PlayerScript* Player() { return _player; }

    /// The object being dragged, empty when none.
    Engine::GameObject* GrabObject() const { return _grabObject ? &_grabObject->GetGameObject() : nullptr; }
    /// The plane a cut would use now (world space).
    Splitting::PointPlane SlicePlane() const;

    void DescribeFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void RotatePlane();
    void TrySplit();
    void HandleGrab();
    void Release();
    bool CameraRay(Engine::RaycastHit& hit) const;
    /// Destroys the object a cut was made from once its pieces stand in for it.
    static void RemoveSource(Engine::GameObject* source, const Splitting::SplitResult& result);

    Engine::Ref<Engine::Transform> _grabObject;
    Engine::Ref<Engine::Rigidbody> _grabObjectRigidbody;
    Engine::Vector3 _grabPositionOnObject{0, 0, 0};

    static PlayerScript* _player;
};

}  // namespace Orvan::Demo
