/*
 * Plays a clip by writing sampled curve values straight to transforms. Play binds each curve to
 * its target and notes the target's current value, then Update advances the time through Step,
 * which hands it to Sample. Bindings match the clip's curves by index, so the two lists must keep
 * the same order and size.
 */
#include "platform/anim/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace Engine {

namespace {

// Takes the last key as the latest, so keys must be in time order.
float LastKeyTime(const AnimationCurve& curve) { return curve.keys.empty() ? 0.0f : curve.keys.back().time; }

Vector3 Current(const Transform& t, ClipProperty property) {
    switch (property) {
        case ClipProperty::LocalPosition: return t.LocalPosition();
        case ClipProperty::LocalRotation: return t.LocalEulerAngles();
        case ClipProperty::LocalScale: return t.LocalScale();
    }
    return Vector3(0);
}

float Axis(const AnimationCurve& curve, float time, float rest) { return curve.keys.empty() ? rest : curve.Evaluate(time); }

}  // namespace

float AnimationClip::Length() const {
    float length = 0.0f;
    for (const ClipCurve& c : Curves) {
        length = std::max({length, LastKeyTime(c.X), LastKeyTime(c.Y), LastKeyTime(c.Z)});
    }
    // A clip with a non-finite length counts as empty, so Play ends at once.
    return std::isfinite(length) ? length : 0.0f;
}

void Animation::DescribeFields(FieldVisitor& v) {
    v("Clip", Clip);
    v("PlayAutomatically", PlayAutomatically);
}

// The bindings' room is made with the object: the frame that first plays the clip (a door opening)
// takes nothing from the heap.
void Animation::Awake() { bindings_.reserve(Clip.Curves.size()); }

void Animation::OnEnable() {
    if (PlayAutomatically) Play();
}

void Animation::Update() { Step(Engine::Time::DeltaTime()); }

void Animation::Bind() {
    bindings_.resize(Clip.Curves.size());
    Transform& self = GetTransform();
    for (std::size_t i = 0; i < Clip.Curves.size(); ++i) {
        const ClipCurve& c = Clip.Curves[i];
        Transform* t = c.Path.empty() ? &self : self.Find(c.Path);
        // A path not found leaves the target null, and Sample passes over that curve.
        bindings_[i].target = t;
        if (t) bindings_[i].rest = Current(*t, c.Property);
    }
}

void Animation::Play() {
    if (playing_) return;
    // Binding again on each start takes the rest values from the pose the objects have now,
    // perhaps the end of an earlier run.
    Bind();
    time_ = 0.0f;
    Sample(0.0f);
    // A clip without length is over as soon as it starts (also when it loops).
    playing_ = Clip.Length() > 0.0f;
}

void Animation::Sample(float time) {
    // Lets Sample work before any Play, and after curves were added or removed.
    if (bindings_.size() != Clip.Curves.size()) Bind();
    time = Clamp(time, 0.0f, Clip.Length());
    for (std::size_t i = 0; i < Clip.Curves.size(); ++i) {
        Transform* t = bindings_[i].target.Get();
        if (!t) continue;
        const ClipCurve& c = Clip.Curves[i];
        const Vector3& rest = bindings_[i].rest;
        const Vector3 value(Axis(c.X, time, rest.x), Axis(c.Y, time, rest.y), Axis(c.Z, time, rest.z));
        switch (c.Property) {
            case ClipProperty::LocalPosition: t->SetLocalPosition(value); break;
            case ClipProperty::LocalRotation: t->SetLocalEulerAngles(value); break;
            case ClipProperty::LocalScale: t->SetLocalScale(value); break;
        }
    }
}

void Animation::Step(float dt) {
    if (!playing_) return;
    // A NaN added to time_ would stay there and the clip would never reach its end.
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    const float length = Clip.Length();
    time_ += dt;
    if (time_ >= length) {
        if (Clip.Loop && length > 0.0f) {
            // Keeps the overshoot so the loop holds its pace: with length 2, time 1.9 and dt 0.3
            // give 2.2, which wraps to 0.2.
            time_ = std::fmod(time_, length);
        } else {
            time_ = length;
            playing_ = false;
        }
    }
    Sample(time_);
}

}  // namespace Engine
