/*
 * Lays out the final stage in the stage's own frame, where the board's right edge is simply its
 * largest x. Until the final camera is live, LateUpdate measures the runner each frame and
 * PlaceSpot derives the spot and the group to be framed. PlaceCamera then turns the newest group
 * into a camera pose, with Eye searching for the position. The flags order this: _measured keeps
 * the board's boxes, _cameraPending marks a group not yet used for the camera, and _held ends the
 * measuring.
 */
#include "obstacles/final/FinalFraming.h"

#include <algorithm>
#include <cmath>

#include "core/CharacterView.h"
#include "core/RuntimeData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Service.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"

namespace Pellwick {

namespace {

constexpr float kNearest = 0.5f;  // no framed corner closer to the camera than this

// The three low bits of i choose low or high for x, y and z: i = 5 gives hi.x, lo.y, hi.z. All
// eight corners are needed, because under a rotation any of them can become the outermost.
void AddCorners(FramingBox& box, const Engine::Matrix4x4& toFrame, const Engine::Vector3& lo, const Engine::Vector3& hi) {
    for (int i = 0; i < 8; ++i) {
        const Engine::Vector3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        box.Add(Engine::TransformPoint(toFrame, corner));
    }
}

// The drawn meshes and plates of `node` (placed in the world by `nodeToWorld`) and everything below
// it that is active, in the frame `toFrame` maps world points into. Each child's matrix is its
// parent's times its own, as Transform::LocalToWorldMatrix makes it, without walking up again.
void AddDrawn(FramingBox& box, const Engine::Transform& node, const Engine::Matrix4x4& nodeToWorld, const Engine::Matrix4x4& toFrame) {
    const Engine::GameObject& object = node.GetGameObject();
    // An inactive node ends its whole branch, so hidden children add nothing to the box.
    if (!object.ActiveInHierarchy()) return;
    const Engine::Matrix4x4 toFrameOfNode = toFrame * nodeToWorld;
    if (const auto* filter = object.GetComponent<Engine::MeshFilter>(); filter && filter->sharedMesh) {
        const Engine::Bounds& b = filter->sharedMesh->bounds;
        AddCorners(box, toFrameOfNode, b.Min(), b.Max());
    }
    if (const auto* plate = object.GetComponent<Engine::SpriteRenderer>()) {
        // A plate is flat and centred on its node, so its box has no depth before it is
        // transformed.
        const Engine::Vector3 half(plate->size * 0.5f, 0.0f);
        AddCorners(box, toFrameOfNode, -half, half);
    }
    for (std::size_t i = 0; i < node.ChildCount(); ++i) {
        const Engine::Transform& child = node.GetChild(i);
        AddDrawn(box, child, nodeToWorld * Engine::TRS(child.LocalPosition(), child.LocalRotation(), child.LocalScale()), toFrame);
    }
}

// Starts from the root's full world matrix, which already holds its ancestors; the recursion only
// multiplies in local matrices from there.
void AddDrawn(FramingBox& box, const Engine::Transform& root, const Engine::Matrix4x4& toFrame) {
    AddDrawn(box, root, root.LocalToWorldMatrix(), toFrame);
}

}  // namespace

void FinalFraming::Awake() {
    if (!Board) Engine::Log::Error("FinalFraming: Board is not set; the final stage keeps its authored layout", this);
    if (!Spot) Engine::Log::Error("FinalFraming: Spot is not set; the final stage keeps its authored layout", this);
    if (!Camera) Engine::Log::Error("FinalFraming: Camera is not set; the final stage keeps its authored layout", this);
}

// For each tilt, finds the nearest distance that shows the whole group, then checks the keep-out
// box against that view. If the box is in the way, the tilt grows by 2 degrees and the search runs
// again: from 24 it goes to 26, 28 and so on. Once 80 is reached, the position is returned whether
// or not the box is clear.
Engine::Vector3 FinalFraming::Eye(const Engine::Bounds& group, const Engine::Bounds* keepOut, float fieldOfView,
                                  float aspect) const {
    // The share of each half of the view that may be filled: a Margin of 0.06 leaves 0.94. The
    // clamp keeps it at 0.55 or more.
    const float free = 1.0f - Engine::Clamp(Margin, 0.0f, 0.45f);
    const float tanV = std::tan(Engine::Clamp(fieldOfView, 1.0f, 170.0f) * 0.5f * Engine::Deg2Rad);
    const float tanH = tanV * std::max(aspect, 1e-3f);
    const auto corner = [](const Engine::Bounds& box, int i) {
        return box.center + Engine::Vector3((i & 1) ? box.extents.x : -box.extents.x, (i & 2) ? box.extents.y : -box.extents.y,
                                            (i & 4) ? box.extents.z : -box.extents.z);
    };
    Engine::Vector3 eye = group.center;
    for (float degrees = Engine::Clamp(Elevation, -80.0f, 80.0f);; degrees += 2.0f) {
        const float elevation = degrees * Engine::Deg2Rad;
        // The unit direction from the group to the camera. The tilt stays below 82 degrees; at 90
        // it would be parallel to world up and the cross product for right would vanish.
        const Engine::Vector3 back(0, std::sin(elevation), -std::cos(elevation));
        const Engine::Vector3 forward = -back;
        const Engine::Vector3 right = glm::normalize(glm::cross(Engine::Vectors::Up, forward));
        const Engine::Vector3 up = glm::cross(forward, right);
        const auto shows = [&](float distance) {
            const Engine::Vector3 from = group.center + back * distance;
            for (int i = 0; i < 8; ++i) {
                const Engine::Vector3 v = corner(group, i) - from;
                const float depth = glm::dot(v, forward);
                // The depth test comes first, because a corner behind the camera has no meaningful
                // place in the picture. The limits are multiplied by depth instead of dividing by
                // it, so no depth of zero can reach a division.
                if (depth < kNearest || std::fabs(glm::dot(v, right)) > tanH * free * depth ||
                    std::fabs(glm::dot(v, up)) > tanV * free * depth) {
                    return false;
                }
            }
            return true;
        };
        // Bisection in which hi remains a distance that shows the group and lo one that does not.
        // Forty halvings shrink the 1000-unit span to about a billionth. If even 1000 units fail,
        // the loop does not run and hi stays 1000.
        float lo = 0.0f, hi = 1000.0f;
        for (int i = 0; i < 40 && shows(hi); ++i) {
            const float mid = 0.5f * (lo + hi);
            (shows(mid) ? hi : lo) = mid;
        }
        eye = group.center + back * hi;
        if (keepOut == nullptr || degrees >= 80.0f) return eye;
        // Clear when wholly behind the camera, or wholly below the group in the picture.
        float groupBottom = 1e30f, keepOutTop = -1e30f;
        bool behind = true;
        for (int i = 0; i < 8; ++i) {
            const Engine::Vector3 g = corner(group, i) - eye;
            // Height divided by depth is the height in the picture: a corner 1 unit above the view
            // axis at depth 4 sits at 0.25. The lowest such value is the group's bottom edge.
            groupBottom = std::min(groupBottom, glm::dot(g, up) / glm::dot(g, forward));
            const Engine::Vector3 k = corner(*keepOut, i) - eye;
            const float depth = glm::dot(k, forward);
            behind = behind && depth < kNearest;
            // One corner too near or behind sets the top to 1e30, and the later max calls keep it
            // there. A box partly behind the camera therefore cannot pass as lying below the
            // group.
            keepOutTop = depth < kNearest ? 1e30f : std::max(keepOutTop, glm::dot(k, up) / depth);
        }
        if (behind || keepOutTop < groupBottom) return eye;
    }
}

// Board is used without a check: LateUpdate gets here through PlaceSpot only when Board, Spot and
// Camera are set.
void FinalFraming::MeasureStage() {
    _measured = true;
    const Engine::Matrix4x4 toStage = GetTransform().WorldToLocalMatrix();
    AddDrawn(_board, *Board, toStage);
    for (const auto& part : KeepOut) {
        if (part) AddDrawn(_keepOut, *part, toStage);
    }
}

void FinalFraming::PlaceSpot(const Engine::Bounds& runner) {
    if (!_measured) MeasureStage();
    // A board with nothing drawn gives no edge to stand beside, so the spot and camera keep their
    // poses.
    if (_board.Empty()) return;
    const Engine::Transform& stage = GetTransform();
    const Engine::Matrix4x4 toStage = stage.WorldToLocalMatrix();

    // The runner stands clear of the board's right edge by its widest reach from its feet.
    const float reach = std::max({std::fabs(runner.Min().x), std::fabs(runner.Max().x), std::fabs(runner.Min().z),
                                  std::fabs(runner.Max().z)});
    Engine::Vector3 spot = Engine::TransformPoint(toStage, Spot->Position());
    // With the board's edge at 2, a Clearance of 0.4 and a reach of 0.9, the spot lands at 3.3 and
    // the runner's near side at 2.4. Height and depth stay as they were.
    spot.x = _board.max.x + Clearance + reach;
    Spot->SetPosition(stage.TransformPoint(spot));

    FramingBox group = _board;
    // These two corners span the runner's reach on both sides and its height measured from the
    // feet, so the framed group covers the board and the runner together.
    group.Add(spot + Engine::Vector3(-reach, runner.Min().y, -reach));
    group.Add(spot + Engine::Vector3(reach, runner.Max().y, reach));
    _framed = group.ToBounds();
    _cameraPending = true;
}

void FinalFraming::PlaceCamera() {
    if (!_cameraPending || !Camera) return;
    // Cleared here, so another call leaves the camera alone until PlaceSpot supplies a newer
    // group.
    _cameraPending = false;
    const Engine::Transform& stage = GetTransform();
    const Engine::Camera* main = Engine::Camera::Main();
    // Without a main camera the screen's shape is used; the height is taken as at least 1 to avoid
    // dividing by zero.
    const float aspect = main ? main->Aspect()
                              : static_cast<float>(Engine::Screen::Width()) / static_cast<float>(std::max(Engine::Screen::Height(), 1));
    const Engine::Bounds hidden = _keepOut.ToBounds();
    const Engine::Vector3 eye = Eye(_framed, _keepOut.Empty() ? nullptr : &hidden, Camera->FieldOfView, aspect);
    _centre = stage.TransformPoint(_framed.center);
    const Engine::Vector3 eyeWorld = stage.TransformPoint(eye);
    Camera->GetTransform().SetPositionAndRotation(eyeWorld, Engine::LookRotation(_centre - eyeWorld, Engine::Vectors::Up));
}

// The last step runs every frame, also after the layout is held: the hat moves during the carry,
// so LookAtOffset must be worked out anew for target plus offset to stay on _centre.
void FinalFraming::LateUpdate() {
    if (!Board || !Spot || !Camera) return;
    // Tested before the measuring below, so the spot does not move in the frame the camera is
    // found live. If FinalStage has already placed the camera, PlaceCamera finds nothing pending.
    if (!_held && Camera->GetGameObject().ActiveInHierarchy()) {
        _held = true;
        PlaceCamera();  // made live by someone other than FinalStage
    }
    if (!_held) {
        const RuntimeData* runtime = Engine::Service<RuntimeData>::Get();
        const CharacterView* player = runtime ? runtime->Player.Get() : nullptr;
        if (player == nullptr) return;
        // The runner's drawn extent around its feet, in this stage's frame.
        const Engine::Transform& body = player->GetTransform();
        const Engine::Matrix4x4 toStage = GetTransform().WorldToLocalMatrix();
        FramingBox drawn;
        AddDrawn(drawn, body, toStage);
        if (drawn.Empty()) return;
        const Engine::Vector3 feet = Engine::TransformPoint(toStage, body.Position());
        // The extent is passed relative to the feet, so the same measurements hold at the spot,
        // wherever the runner is now.
        PlaceSpot({drawn.ToBounds().center - feet, drawn.ToBounds().extents});
    }
    // The camera aims at the hat (the finale points it there): offset the aim onto the group's middle.
    if (const Engine::Transform* target = Camera->LookAt.Get()) Camera->LookAtOffset = _centre - target->Position();
}

}  // namespace Pellwick
