/*
 * Turns the passage of a blade through a skinned body into a cutting plane. Entering the body
 * stores the base and tip positions, and leaving it stores them again; SweptPlane() builds the
 * plane from these four points, and the body is then asked to split along it. One body is tracked
 * at a time, and its reference marks whether a sweep is under way.
 */
#include "tools/Sword.h"

#include <chrono>
#include <cstdio>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/physics/Collider.h"
#include "splitting/EngineMeshData.h"
#include "tools/Extensions.h"

namespace Orvan::Demo {

void Sword::DescribeFields(Engine::FieldVisitor& v) {
    v("_basePosition", _basePosition);
    v("_tipPosition", _tipPosition);
}

void Sword::Start() {
    if (!_basePosition || !_tipPosition) {
        Engine::Log::Error("Sword on \"" + GetGameObject().Name() + "\": " + (!_basePosition ? "_basePosition" : "_tipPosition") +
                               " is not set",
                           this);
    }
}

void Sword::OnTriggerEnter(Engine::Collider& other) {
    if (!_basePosition || !_tipPosition) return;
    Splitting::SplittableSkinned* entered =
        Extensions::GetComponentInParentRecursive<Splitting::SplittableSkinned>(other.GetGameObject().GetTransform());
    // The first part of a body entered starts the sweep; the others of the same body are on its way.
    if (_splittable && entered == _splittable.Get()) return;
    // Touching something that cannot be cut does not end a sweep in progress. Entering a different
    // skinned body does replace the target, and the start points are taken afresh.
    if (_splittable && !entered) return;
    _splittable = entered;
    _startPoint0 = _basePosition->Position();
    _startPoint1 = _tipPosition->Position();
}

void Sword::OnTriggerExit(Engine::Collider& other) {
    if (!_basePosition || !_tipPosition || !_splittable) return;
    _endPoint0 = _basePosition->Position();
    _endPoint1 = _tipPosition->Position();
    // Only leaving a part of the tracked body ends the sweep, and the first part left is enough.
    if (Extensions::GetComponentInParentRecursive<Splitting::SplittableSkinned>(other.GetGameObject().GetTransform()) != _splittable.Get()) {
        return;
    }
    Splitting::SplittableSkinned& target = *_splittable;
    // Cleared before the plane is tested or the split is tried, so a failed attempt still leaves
    // the sword ready for a new sweep.
    _splittable = nullptr;
    Splitting::PointPlane plane;
    if (!SweptPlane(plane)) return;
    const auto started = std::chrono::steady_clock::now();
    try {
        // No callback is passed, and the time logged below covers this call alone.
        target.SplitAsync(plane, nullptr);
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("Sword cannot cut \"") + target.GetGameObject().Name() + "\": " + e.what(), &target);
        return;
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    char text[96];
    std::snprintf(text, sizeof text, "Sword cut \"%s\": %.3f ms to start the split", target.GetGameObject().Name().c_str(), ms);
    Engine::Log::Info(text, this);
}

bool Sword::SweptPlane(Splitting::PointPlane& out) const {
    // Blade and sweep are sums over both ends, twice the averages, which does no harm as the
    // normal is scaled to length 1 later. A blade from (0,0,0) to (0,1,0) that moves 2 along x
    // gives blade (0,2,0), sweep (4,0,0), normal (0,0,-8) and centre (1,0.5,0).
    const Engine::Vector3 blade = (_startPoint1 - _startPoint0) + (_endPoint1 - _endPoint0);
    const Engine::Vector3 sweep = (_endPoint0 + _endPoint1) - (_startPoint0 + _startPoint1);
    const Engine::Vector3 normal = glm::cross(blade, sweep);
    const float length = glm::length(normal);
    // The cross product shrinks with the sine of the angle between the two, so the limit scales
    // with their lengths. A blade that stood still or slid along itself is turned away, which also
    // keeps the division below from a zero length.
    if (length < 1e-6f * (glm::length(blade) * glm::length(sweep) + 1e-12f) || length == 0.0f) return false;
    const Engine::Vector3 centre = (_startPoint0 + _startPoint1 + _endPoint0 + _endPoint1) * 0.25f;
    out = Splitting::PointPlane(Splitting::ToCore(centre), Splitting::ToCore(normal / length));
    return true;
}

}  // namespace Orvan::Demo
