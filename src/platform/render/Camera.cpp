/*
 * Keeps activated cameras in the shared RenderWorld list and converts points between world,
 * viewport and screen space. Every conversion rests on the object's pose and on PixelRect(), which
 * follows the target texture when there is one and the screen otherwise. Going out, a point passes
 * through the view and projection matrices; coming back, the same geometry is undone by hand
 * without inverting the projection, so the two directions must be changed together.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Transform.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Screen.h"

namespace Engine {

void Camera::OnActivated() { RenderWorld::Add(RenderWorld::Get().cameras, this); }
void Camera::OnDeactivated() { RenderWorld::Remove(RenderWorld::Get().cameras, this); }

void Camera::SortedCameras(std::vector<Camera*>& out) {
    out = RenderWorld::Get().cameras;
    // Insertion sort: stable, allocation-free, and there are only a few cameras. Cameras with a
    // target texture come first so the screen's cameras and the overlay can show their pictures.
    const auto before = [](const Camera* a, const Camera* b) {
        const bool ta = a->targetTexture != nullptr, tb = b->targetTexture != nullptr;
        // A strict comparison: cameras equal in both keys are not swapped, which keeps their order
        // in the list.
        return ta != tb ? ta : a->depth < b->depth;
    };
    for (std::size_t i = 1; i < out.size(); ++i) {
        Camera* c = out[i];
        std::size_t j = i;
        for (; j > 0 && before(c, out[j - 1]); --j) out[j] = out[j - 1];
        out[j] = c;
    }
}

Camera* Camera::Main() {
    Camera* best = nullptr;
    for (Camera* c : RenderWorld::Get().cameras) {
        if (c->targetTexture) continue;  // a camera drawing into a texture does not show the world to the player
        // Strictly less, so on equal depths the camera met first stays.
        if (!best || c->depth < best->depth) best = c;
    }
    return best;
}

Rect Camera::PixelRect() const {
    const bool target = targetTexture != nullptr;
    const float w = static_cast<float>(target ? targetTexture->Width() : Screen::Width());
    const float h = static_cast<float>(target ? targetTexture->Height() : Screen::Height());
    // At least one pixel each way, since Aspect() and ScreenToWorldPoint() divide by these sizes
    // and a viewport of zero size would break them.
    return {rect.x * w, rect.y * h, std::max(rect.width * w, 1.0f), std::max(rect.height * h, 1.0f)};
}

float Camera::Aspect() const {
    const Rect r = PixelRect();
    return r.width / r.height;
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    const Transform& t = GetTransform();
    // The scale is fixed at one, so scaling the camera's object does not distort the view.
    return glm::inverse(TRS(t.Position(), t.Rotation(), Vector3(1)));
}

Matrix4x4 Camera::ProjectionMatrix() const {
    const float nearZ = std::max(nearClipPlane, 1e-4f);
    // Keeps the far plane beyond the near one, or the projection would divide by zero: near 0.3
    // with far 0.1 gives about 0.3003.
    const float farZ = std::max(farClipPlane, nearZ * 1.001f);
    if (orthographic) {
        const float h = orthographicSize, w = h * Aspect();
        return glm::orthoLH_NO(-w, w, -h, h, nearZ, farZ);
    }
    return glm::perspectiveLH_NO(Clamp(fieldOfView, 1e-3f, 179.0f) * Deg2Rad, Aspect(), nearZ, farZ);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector4 view = WorldToCameraMatrix() * Vector4(world, 1.0f);
    const Vector4 clip = ProjectionMatrix() * view;
    // In perspective w is the depth along the forward axis, zero for a point level with the
    // camera. The returned z is the view depth, not clip depth, so it is negative for points
    // behind.
    const float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {(clip.x / w) * 0.5f + 0.5f, (clip.y / w) * 0.5f + 0.5f, view.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector3 v = WorldToViewportPoint(world);
    const Rect r = PixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& p) const {
    // Camera-space point at depth z on the line through the viewport point.
    const float nx = p.x * 2.0f - 1.0f, ny = p.y * 2.0f - 1.0f;
    Vector3 local;
    if (orthographic) {
        local = {nx * orthographicSize * Aspect(), ny * orthographicSize, p.z};
    } else {
        // Half the view's height at depth 1, with the same clamp as ProjectionMatrix() so both
        // directions agree. At 60 degrees it is about 0.577, so the top edge at depth 10 lies 5.77
        // units above the axis.
        const float tanHalf = std::tan(Clamp(fieldOfView, 1e-3f, 179.0f) * Deg2Rad * 0.5f);
        local = {nx * tanHalf * Aspect() * p.z, ny * tanHalf * p.z, p.z};
    }
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const {
    const Rect r = PixelRect();
    return ViewportToWorldPoint({(s.x - r.x) / r.width, (s.y - r.y) / r.height, s.z});
}

Ray Camera::ScreenPointToRay(const Vector3& s) const {
    // The same lower limit as in ProjectionMatrix(); it also keeps the start point off the
    // camera's position, where the perspective direction below would be zero.
    const float nearZ = std::max(nearClipPlane, 1e-4f);
    const Vector3 a = ScreenToWorldPoint({s.x, s.y, nearZ});
    if (orthographic) return Ray(a, GetTransform().Forward());
    return Ray(a, a - GetTransform().Position());
}

void Camera::DescribeFields(FieldVisitor& v) {
    v("fieldOfView", fieldOfView);
    v("nearClipPlane", nearClipPlane);
    v("farClipPlane", farClipPlane);
    v("orthographic", orthographic);
    v("orthographicSize", orthographicSize);
    v("clearFlags", clearFlags);
    v("backgroundColor", backgroundColor);
    v("depth", depth);
    v("depthTextureMode", depthTextureMode);
    v("targetTexture", targetTexture);
    // The visitor is given copies of the rectangle's two halves, so rect is rebuilt afterwards to
    // take up values it may have written.
    Vector2 pos(rect.x, rect.y), size(rect.width, rect.height);
    v("viewportPosition", pos);
    v("viewportSize", size);
    rect = {pos.x, pos.y, size.x, size.y};
}

}  // namespace Engine
