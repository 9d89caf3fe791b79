#pragma once
// The light of a scene: one directional light, sky and ground ambient, a sky gradient behind
// everything and fog that fades distant surfaces into that sky.
#include "platform/engine/Component.h"

namespace Engine {

/// Sky, ambient light and fog of the scene; an Environment component sets them from content.
struct RenderSettings {
    /// Sky gradient: straight up, at the horizon, straight down.
    Color skyTop{0.22f, 0.50f, 0.96f, 1};
    Color skyHorizon{0.72f, 0.86f, 1.0f, 1};
    Color skyBottom{0.90f, 0.94f, 1.0f, 1};
    /// Ambient light from above and from below (blended by the surface's facing).
    Color ambientSky{0.46f, 0.50f, 0.58f, 1};
    Color ambientGround{0.30f, 0.28f, 0.27f, 1};
    /// Fog towards the sky colour between these distances from the camera, world units.
    bool fog = true;
    float fogStart = 40.0f;
    float fogEnd = 160.0f;
    /// The light used when no Light component is live: direction as Euler angles (degrees) of its
    /// forward axis, colour and intensity.
    Vector3 lightRotation{50, -30, 0};
    Color lightColor{1.0f, 0.97f, 0.92f, 1};
    float lightIntensity = 0.75f;

    void DescribeFields(FieldVisitor& v);

    /// The settings in force: the last live Environment's, else the defaults.
    static const RenderSettings& Current();
};

/// A directional light shining along its object's forward axis.
class Light final : public Component {
    ENGINE_COMPONENT(Light)
public:
    Color color{1.0f, 0.97f, 0.92f, 1};
    float intensity = 0.75f;

    /// The direction light travels in, world space (unit).
    Vector3 Direction() const;
    void DescribeFields(FieldVisitor& v) override;

protected:
    void OnActivated() override;
    void OnDeactivated() override;
};

/// The scene's RenderSettings, in force while the component is live.
class Environment final : public Component {
    ENGINE_COMPONENT(Environment)
public:
    RenderSettings settings;
    void DescribeFields(FieldVisitor& v) override { settings.DescribeFields(v); }

protected:
    void OnActivated() override;
    void OnDeactivated() override;
};

/// The light of the frame: direction it travels in (unit), colour times intensity.
struct FrameLight {
    Vector3 direction;
    Vector3 color;
};
/// The first live Light, else the settings' light.
FrameLight CurrentLight();

}  // namespace Engine
