/*
 * Picks the light and settings of a frame from RenderWorld's lists, which Light and Environment
 * components join when activated and leave when deactivated. The first light in its list wins, but
 * the last environment does; without either, the default settings apply.
 */
#include "platform/render/Lighting.h"

#include "platform/engine/Transform.h"
#include "platform/render/RenderWorld.h"

namespace Engine {

void RenderSettings::DescribeFields(FieldVisitor& v) {
    v("skyTop", skyTop);
    v("skyHorizon", skyHorizon);
    v("skyBottom", skyBottom);
    v("ambientSky", ambientSky);
    v("ambientGround", ambientGround);
    v("fog", fog);
    v("fogStart", fogStart);
    v("fogEnd", fogEnd);
    v("lightRotation", lightRotation);
    v("lightColor", lightColor);
    v("lightIntensity", lightIntensity);
}

// The reference may point into a live Environment, so it should be fetched again rather than kept
// beyond that component's life.
const RenderSettings& RenderSettings::Current() {
    static const RenderSettings defaults;
    const auto& envs = RenderWorld::Get().environments;
    return envs.empty() ? defaults : envs.back()->settings;
}

Vector3 Light::Direction() const { return GetTransform().Forward(); }

void Light::DescribeFields(FieldVisitor& v) {
    v("color", color);
    v("intensity", intensity);
}

void Light::OnActivated() { RenderWorld::Add(RenderWorld::Get().lights, this); }
void Light::OnDeactivated() { RenderWorld::Remove(RenderWorld::Get().lights, this); }
void Environment::OnActivated() { RenderWorld::Add(RenderWorld::Get().environments, this); }
void Environment::OnDeactivated() { RenderWorld::Remove(RenderWorld::Get().environments, this); }

FrameLight CurrentLight() {
    const auto& lights = RenderWorld::Get().lights;
    if (!lights.empty()) {
        const Light& l = *lights.front();
        // Colour alpha is ignored. A default Light gives (1, 0.97, 0.92) * 0.75 = (0.75, 0.7275,
        // 0.69).
        return {Normalized(l.Direction()), Vector3(l.color.r, l.color.g, l.color.b) * l.intensity};
    }
    const RenderSettings& s = RenderSettings::Current();
    return {Normalized(Euler(s.lightRotation) * Vectors::Forward),
            Vector3(s.lightColor.r, s.lightColor.g, s.lightColor.b) * s.lightIntensity};
}

}  // namespace Engine
