/*
 * Turns each frame's input into the player's actions: walk, look and jump wishes handed to the
 * physics controller, a turn of the slicing plane, a cut, and a grab. Cutting and grabbing both
 * start from the same ray out of the camera, which passes over trigger volumes. A cut looks for a
 * splittable from the object hit up through its parents, and its result decides whether the source
 * object is destroyed. A grab lasts across frames in three fields that are set on the press, used
 * while the button is held and emptied on release.
 */
#include "tools/PlayerScript.h"

#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/physics/Physics.h"
#include "splitting/EngineMeshData.h"
#include "splitting/SplitResult.h"
#include "splitting/SplittableBase.h"
#include "tools/Extensions.h"
#include "tools/InputController.h"

namespace Orvan::Demo {

PlayerScript* PlayerScript::_player = nullptr;

void PlayerScript::DescribeFields(Engine::FieldVisitor& v) {
    v("_transform", _transform);
    v("_physicsController", _physicsController);
    v("_onScreenUI", _onScreenUI);
    v("_camera", _camera);
    v("_selector", _selector);
    v("_grabPosition", _grabPosition);
    v("_planeTransform", _planeTransform);
    v("_rotationSpeed", _rotationSpeed);
    v("_planeUI", _planeUI);
    v("_splitAsync", _splitAsync);
}

void PlayerScript::Awake() {
    // With several players the one that woke last is the one Player() returns.
    _player = this;
    if (_onScreenUI) _onScreenUI->SetActive(true);
}

void PlayerScript::Start() {
    InputController::LockCursor(true);
    // Both references are taken from the object itself, so values set through the fields are
    // replaced here.
    _transform = &GetGameObject().GetTransform();
    _physicsController = GetGameObject().GetComponent<PhysicsController>();
    // A missing reference is only logged; the methods that need one test it again and do nothing
    // without it.
    const auto missing = [this](const char* field) {
        Engine::Log::Error("PlayerScript on \"" + GetGameObject().Name() + "\": " + field + " is not set", this);
    };
    if (!_physicsController) missing("_physicsController (no PhysicsController on the object)");
    if (!_camera) missing("_camera");
    if (!_planeTransform) missing("_planeTransform");
    if (!_grabPosition) missing("_grabPosition");
}

void PlayerScript::OnDestroy() {
    // Another player may have put itself here in the meantime, and its entry must survive this
    // one's end.
    if (_player == this) _player = nullptr;
    InputController::LockCursor(false);
}

void PlayerScript::Update() {
    // Read once, before Escape or a click can change it, so the click that locks a free cursor
    // does not also cut.
    const bool locked = InputController::CursorLocked();
    if (_physicsController) {
        _physicsController->Movement = {InputController::RunXAxis(), 0.0f, InputController::RunYAxis()};
        // A free cursor moves over the window without turning the view.
        _physicsController->Aim = locked ? Engine::Vector3(InputController::LookXAxis(), 0.0f, InputController::LookYAxis())
                                         : Engine::Vector3(0.0f);
        // Ground is tested at the moment of the press, so a press in mid-air is dropped and not
        // saved for the landing.
        if (InputController::JumpButtonDown() && _physicsController->IsGrounded()) _physicsController->Jump = true;
    }
    RotatePlane();
    if (InputController::MenuButtonDown()) InputController::LockCursor(false);
    if (InputController::SplitButtonDown()) {
        if (locked) {
            TrySplit();
        } else {
            InputController::LockCursor(true);
        }
    }
    HandleGrab();
}

void PlayerScript::RotatePlane() {
    float turn = 0.0f;
    // The rate is scaled by frame time: 120 degrees per second over a 0.02 s frame gives 2.4
    // degrees. With both keys held the two terms cancel and the method returns early.
    if (InputController::TurnPlaneLeftButton()) turn += _rotationSpeed * Engine::Time::DeltaTime();
    if (InputController::TurnPlaneRightButton()) turn -= _rotationSpeed * Engine::Time::DeltaTime();
    if (turn == 0.0f) return;
    // The plane and its overlay receive the same increment on their own z angles, and either may
    // be absent.
    for (Engine::Transform* t : {_planeTransform.Get(), _planeUI ? &_planeUI->GetGameObject().GetTransform() : nullptr}) {
        if (!t) continue;
        Engine::Vector3 euler = t->LocalEulerAngles();
        euler.z += turn;
        t->SetLocalEulerAngles(euler);
    }
}

bool PlayerScript::CameraRay(Engine::RaycastHit& hit) const {
    if (!_camera) return false;
    const Engine::Transform& eye = _camera->GetGameObject().GetTransform();
    // Trigger volumes are not things to cut or hold.
    return Engine::Physics::Raycast(eye.Position(), eye.Forward(), hit, kReach, Engine::Layers::kAll,
                                    Engine::QueryTriggerInteraction::Ignore);
}

Splitting::PointPlane PlayerScript::SlicePlane() const {
    // Without a plane the player's own transform stands in, so callers always get a value;
    // TrySplit() itself refuses to cut in that case.
    const Engine::Transform& plane = _planeTransform ? *_planeTransform : GetGameObject().GetTransform();
    return Splitting::PointPlane(Splitting::ToCore(plane.Position()), Splitting::ToCore(plane.Rotation()));
}

void PlayerScript::TrySplit() {
    Engine::RaycastHit hit;
    if (!CameraRay(hit) || !hit.GetTransform() || !_planeTransform) return;
    Splitting::SplittableBase* splittable = Extensions::GetComponentInParentRecursive<Splitting::SplittableBase>(*hit.GetTransform());
    if (!splittable) return;
    try {
        if (_splitAsync) {
            // The callback may run after the source has been destroyed, so it holds a Ref and not
            // a raw pointer; RemoveSource() then receives null and returns.
            Engine::Ref<Engine::GameObject> source(&splittable->GetGameObject());
            splittable->SplitAsync(SlicePlane(), [source](const Splitting::SplitResult& result) { RemoveSource(source.Get(), result); });
        } else {
            RemoveSource(&splittable->GetGameObject(), splittable->Split(SlicePlane()));
        }
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("cannot cut \"") + splittable->GetGameObject().Name() + "\": " + e.what(), splittable);
    }
}

void PlayerScript::RemoveSource(Engine::GameObject* source, const Splitting::SplitResult& result) {
    // An empty result means there are no pieces to replace the source, so it stays.
    if (!source || result.IsEmpty()) return;
    // A static cut leaves its source as it was, beside the two pieces; a skinned one keeps it as a piece.
    if (result.posObject.Get() == source || result.negObject.Get() == source) return;
    Engine::Destroy(*source);
}

void PlayerScript::HandleGrab() {
    if (InputController::InteractButtonDown()) {
        Engine::RaycastHit hit;
        if (_grabPosition && CameraRay(hit) && hit.rigidbody && hit.GetTransform()) {
            Engine::Rigidbody& body = *hit.rigidbody;
            Engine::Transform& object = body.GetGameObject().GetTransform();
            // The holding point jumps to the spot that was hit, so the object does not leap when
            // the drag begins.
            _grabPosition->SetPosition(hit.point);
            _grabObject = &object;
            _grabObjectRigidbody = &body;
            // Kept in the object's local space, so the same spot can be found again after the
            // object moves or turns.
            _grabPositionOnObject = object.InverseTransformPoint(hit.point);
            body.SetUseGravity(false);
        }
    }
    if (InputController::InteractButtonUp()) {
        Release();
        return;
    }
    if (InputController::InteractButton() && _grabObject && _grabPosition) {
        Engine::Transform& object = *_grabObject;
        // Moves the object by the gap between the holding point and the grabbed spot: with the
        // holding point at z 5 and the spot now at z 4, the object shifts by +1 in z. Its rotation
        // is left alone.
        object.SetPosition(object.Position() + (_grabPosition->Position() - object.TransformPoint(_grabPositionOnObject)));
        // Held still: no speed builds up against what it is pressed into.
        if (_grabObjectRigidbody) _grabObjectRigidbody->SetVelocity({0, 0, 0});
    }
}

// Runs on each release of the button, also when nothing is held; the references are then empty and
// nothing changes.
void PlayerScript::Release() {
    if (_grabObjectRigidbody) _grabObjectRigidbody->SetUseGravity(true);
    _grabObject = nullptr;
    _grabObjectRigidbody = nullptr;
}

}  // namespace Orvan::Demo
