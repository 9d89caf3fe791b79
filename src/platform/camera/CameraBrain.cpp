/*
 * Chooses the pose of the main camera each frame. UpdateBrain first steps the live virtual
 * cameras, then asks for the best one, starts a blend if that differs from the camera shown so
 * far, and writes the result to output_ and the transform. Every path through it ends with
 * EndBrainStep, since the choice of camera depends on which step each was activated in. Enabled
 * brains list themselves in a shared vector that UpdateAll walks.
 */
#include "platform/camera/CameraBrain.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/GameObject.h"

namespace Engine {

namespace {

std::vector<CameraBrain*>& Brains() {
    static std::vector<CameraBrain*> brains = [] {
        std::vector<CameraBrain*> v;
        v.reserve(4);
        return v;
    }();
    return brains;
}

// Ease in and out with zero speed at both ends.
float SmoothStep(float t) {
    t = Clamp01(t);
    // At a quarter of the way, 0.25 * 0.25 * 2.5 gives about 0.16; halfway gives exactly 0.5.
    return t * t * (3.0f - 2.0f * t);
}

CameraPose Mix(const CameraPose& a, const CameraPose& b, float w) {
    return CameraPose{glm::mix(a.position, b.position, w), glm::slerp(a.rotation, b.rotation, w),
                      Lerp(a.fieldOfView, b.fieldOfView, w)};
}

}  // namespace

void CameraBrain::DescribeFields(FieldVisitor& v) {
    v("BlendTime", BlendTime);
    v("DefaultFieldOfView", DefaultFieldOfView);
}

void CameraBrain::Awake() {
    const Transform& t = GetTransform();
    // Gives Output() and FieldOfView() usable values before any virtual camera has been shown.
    output_ = CameraPose{t.Position(), t.Rotation(), DefaultFieldOfView};
}

void CameraBrain::OnEnable() { Brains().push_back(this); }

void CameraBrain::OnDisable() {
    auto& brains = Brains();
    const auto it = std::find(brains.begin(), brains.end(), this);
    if (it != brains.end()) brains.erase(it);
}

std::span<CameraBrain* const> CameraBrain::Live() { return Brains(); }

void CameraBrain::UpdateAll(float dt) {
    for (CameraBrain* brain : Brains()) brain->UpdateBrain(dt);
}

CameraHook& CameraBrain::FrameHook() {
    struct Hook final : CameraHook {
        void UpdateCameras(float dt) override { CameraBrain::UpdateAll(dt); }
    };
    static Hook hook;
    return hook;
}

float CameraBrain::BlendWeight() const {
    if (!blending_) return 1.0f;
    return BlendTime > 0.0f ? SmoothStep(blendElapsed_ / BlendTime) : 1.0f;
}

void CameraBrain::StartBlend(VirtualCamera* from) {
    // A source that is still live is followed while the blend runs, so its own motion continues on
    // screen.
    if (!blending_ && from && from->IsActiveAndEnabled()) {
        blendFrom_ = from;
        from_ = from->State();
    } else {
        // The old camera is gone, or a blend is cut short: start from where the camera is now.
        blendFrom_.Reset();
        from_ = output_;
    }
    blendElapsed_ = 0.0f;
    blending_ = true;
}

void CameraBrain::UpdateBrain(float dt) {
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    // Stepping comes before choosing, so a newly activated camera has already jumped to its
    // targets when its pose is read below.
    VirtualCamera::StepLive(dt);
    VirtualCamera* best = VirtualCamera::Best();

    if (!best) {
        // Nothing to show: hold the last pose until a camera goes live again.
        active_.Reset();
        blendFrom_.Reset();
        blending_ = false;
        VirtualCamera::EndBrainStep();
        return;
    }

    bool switched = false;
    if (best != active_.Get()) {
        // The first camera ever shown is cut to, as there is no earlier view to blend from. After
        // a spell with no live camera, hasShown_ is still true, so the next one blends from the
        // held pose.
        if (hasShown_ && BlendTime > 0.0f) {
            // Must run before active_ is replaced, because it needs the outgoing camera.
            StartBlend(active_.Get());
            switched = true;
        } else {
            blending_ = false;
        }
        active_ = best;
    }

    const CameraPose target = best->State();
    if (blending_) {
        const VirtualCamera* from = blendFrom_.Get();
        if (from && from->IsActiveAndEnabled()) {
            from_ = from->State();
        } else {
            // The source went away in mid-blend: from_ keeps its last pose and the blend carries
            // on from there.
            blendFrom_.Reset();
        }
        // The frame of the switch still shows the old pose; the blend ends BlendTime later.
        if (!switched) blendElapsed_ += dt;
        // This also protects the division below: if blending_ is still true after it, BlendTime is
        // above zero, even if it was set to 0 during the blend.
        if (blendElapsed_ >= BlendTime) {
            blending_ = false;
            blendFrom_.Reset();
        }
    }
    output_ = blending_ ? Mix(from_, target, SmoothStep(blendElapsed_ / BlendTime)) : target;
    GetTransform().SetPositionAndRotation(output_.position, output_.rotation);
    hasShown_ = true;
    VirtualCamera::EndBrainStep();
}

}  // namespace Engine
