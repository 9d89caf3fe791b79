#pragma once
// A camera: perspective (or orthographic) projection from its object's pose, looking along the
// object's +Z with +X to the right of the picture and +Y up. Screen points are pixels from the
// bottom-left corner of the screen (Screen.h); their z is a distance along the camera's forward
// axis in world units.
#include "platform/engine/Component.h"
#include "platform/geometry/Ray.h"
#include "platform/render/Material.h"
#include "platform/render/Rect.h"

namespace Engine {

/// What the camera fills its viewport with before drawing: the sky gradient of the environment,
/// `backgroundColor`, nothing but depth (draws over earlier cameras), or nothing at all.
enum class CameraClearFlags : std::int32_t { Sky, SolidColor, DepthOnly, Nothing };

template <>
struct EnumNames<CameraClearFlags> {
    static constexpr const char* names[] = {"sky", "solidColor", "depthOnly", "nothing"};
};

class Camera final : public Component {
    ENGINE_COMPONENT(Camera)
public:
    /// Vertical field of view, degrees.
    float fieldOfView = 60.0f;
    /// Near and far clip distances, world units.
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    /// Half the viewport's height in world units, when orthographic.
    float orthographicSize = 5.0f;
    CameraClearFlags clearFlags = CameraClearFlags::Sky;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    /// Cameras draw in increasing depth; the lowest is Main().
    float depth = 0.0f;
    /// Part of the screen drawn to, in [0, 1] of its width and height.
    Rect rect{0, 0, 1, 1};
    /// Draw into this render target (Texture::CreateRenderTarget) instead of the screen; such
    /// cameras draw before the screen's, and their pixel maths use the target's size.
    TexturePtr targetTexture;
    /// Extra textures effects asked this camera to keep. kDepthTexture: its opaque pass's depth is
    /// copied into a texture the later surfaces read (materials with depthFade fade into it).
    std::int32_t depthTextureMode = 0;
    static constexpr std::int32_t kDepthTexture = 1;

    /// The camera that gameplay aims with: the live screen camera (no target texture) of lowest
    /// depth, first activated on ties; null when there is none.
    static Camera* Main();
    /// Live cameras in drawing order: those with a target texture first, each group by increasing
    /// depth, then activation order.
    static void SortedCameras(std::vector<Camera*>& out);

    /// Viewport in pixels of the screen (or of the target texture).
    Rect PixelRect() const;
    /// Width over height of the viewport.
    float Aspect() const;

    /// World to camera space (camera space: +Z forward, +X right, +Y up).
    Matrix4x4 WorldToCameraMatrix() const;
    /// Camera space to GL clip space (depth -1 at the near plane, +1 at the far plane).
    Matrix4x4 ProjectionMatrix() const;

    /// The ray from the near plane through a screen point (x, y pixels; z ignored).
    Ray ScreenPointToRay(const Vector3& screenPoint) const;
    Ray ScreenPointToRay(const Vector2& screenPoint) const { return ScreenPointToRay(Vector3(screenPoint, 0)); }
    /// Screen position (x, y pixels) of a world point, z = its depth in front of the camera (world units).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    /// The world point at screen (x, y pixels) and depth z in front of the camera.
    Vector3 ScreenToWorldPoint(const Vector3& screenPoint) const;
    /// Like WorldToScreenPoint with x, y in [0, 1] of the viewport.
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewportPoint) const;

    void DescribeFields(FieldVisitor& v) override;

protected:
    void OnActivated() override;
    void OnDeactivated() override;
};

}  // namespace Engine
