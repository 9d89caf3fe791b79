#pragma once
// Fits the final stage to the player's head, whatever its size: the runner is measured standing
// beside the meter board, at the board's depth, so its head never covers a row (the sight line
// through the head's top falls on the row at the head's height, wherever the camera stands), and
// the final camera stands far enough back to show the whole board and the whole runner.
// While the run lasts the spot follows the head; the camera is placed for the last layout only when
// it is about to go live (its pose shows nowhere before), and once it is live both hold, so the
// carry and the turn aim at what the camera shows.
#include <vector>

#include "platform/camera/VirtualCamera.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/geometry/Mesh.h"

namespace Pellwick {

/// Points gathered into an axis-aligned box; empty until the first is added.
struct FramingBox {
    Engine::Vector3 min{1e30f};
    Engine::Vector3 max{-1e30f};
    bool Empty() const { return min.x > max.x; }
    void Add(const Engine::Vector3& p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    Engine::Bounds ToBounds() const { return {(min + max) * 0.5f, (max - min) * 0.5f}; }
};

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

    /// Places the camera to show the board and the runner as the spot was last laid out for, unless
    /// it has been since; FinalStage calls it before it reads the camera to start the finale.
    void PlaceCamera();

protected:
    void Awake() override;
    /// Before the camera brain places the camera.
    void LateUpdate() override;

private:
    /// Moves the spot clear of the board for a runner whose drawn extent, around its feet, is
    /// `runner`, and keeps the group the camera is to show.
    void PlaceSpot(const Engine::Bounds& runner);
    /// Measures the board and KeepOut in this stage's frame, once: nothing moves them while the
    /// run lasts, and the layout holds after it.
    void MeasureStage();
    /// Where the camera stands (this stage's frame) to show all of `group`, with `keepOut` (when
    /// given) behind it or below the group in the picture, looking at the group's middle.
    Engine::Vector3 Eye(const Engine::Bounds& group, const Engine::Bounds* keepOut, float fieldOfView, float aspect) const;
    bool _held = false;
    bool _measured = false;
    FramingBox _board, _keepOut;  // this stage's frame
    Engine::Bounds _framed{};     // the group the camera is to show, this stage's frame
    bool _cameraPending = false;  // `_framed` is newer than the camera's pose
    Engine::Vector3 _centre{0, 0, 0};  // the framed group's middle, world
};

}  // namespace Pellwick
