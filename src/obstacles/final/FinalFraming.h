#pragma once
// Fits the final stage to the player's head, whatever its size: the runner is measured standing
// beside the meter board, at the board's depth, so its head never covers a row (the sight line
// through the head's top falls on the row at the head's height, wherever the camera stands), and
// the final camera stands far enough back to show the whole board and the whole runner.
// While the run lasts the spot and the camera follow the head; once the final camera is live
// they hold, so the carry and the turn aim at what the camera shows.
#include <vector>

#include "platform/camera/VirtualCamera.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/geometry/Mesh.h"

namespace Pellwick {

class FinalFraming final : public Engine::Behaviour {
    ENGINE_COMPONENT(FinalFraming)
public:
    /// The meter board: shown whole, the runner stands past its right edge.
    Engine::Ref<Engine::Transform> Board;
    /// Where the runner is carried to (the stage's FinalPosition); moved sideways with the head.
    Engine::Ref<Engine::Transform> Spot;
    /// The final camera, placed and aimed here.
    Engine::Ref<Engine::VirtualCamera> Camera;
    /// Gap between the board's edge and the runner's widest part, units.
    float Clearance = 0.4f;
    /// How far the camera looks down on the middle of the framed group, degrees; it looks down
    /// further when that keeps `KeepOut` from standing in front of the group.
    float Elevation = 24.0f;
    /// Part of the view kept free at each edge (0.05: a twentieth of its width or height).
    float Margin = 0.06f;
    /// What must not stand in front of the board or the runner (the finish arch the camera looks over).
    std::vector<Engine::Ref<Engine::Transform>> KeepOut;

    void DescribeFields(Engine::FieldVisitor& v) override {
        v("Board", Board);
        v("Spot", Spot);
        v("Camera", Camera);
        v("Clearance", Clearance);
        v("Elevation", Elevation);
        v("Margin", Margin);
        v("KeepOut", KeepOut);
    }

protected:
    void Awake() override;
    /// Before the camera brain places the camera.
    void LateUpdate() override;

private:
    /// Lays out the spot and the camera for a runner whose drawn extent, around its feet, is `runner`.
    void Place(const Engine::Bounds& runner);
    /// Where the camera stands (this stage's frame) to show all of `group`, with `keepOut` (when
    /// given) behind it or below the group in the picture, looking at the group's middle.
    Engine::Vector3 Eye(const Engine::Bounds& group, const Engine::Bounds* keepOut, float fieldOfView, float aspect) const;
    bool _held = false;
    Engine::Vector3 _centre{0, 0, 0};  // the framed group's middle, world
};

}  // namespace Pellwick
