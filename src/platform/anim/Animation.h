#pragma once
// The legacy clip player (a door's opening): one content-authored clip of keyframed local
// position, rotation and scale curves, each driving an object found by its path below the player.
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Ease.h"

namespace Engine {

/// Which local value of its object a clip curve drives.
enum class ClipProperty : std::int32_t {
    LocalPosition,  ///< units
    LocalRotation,  ///< Euler angles in degrees (applied Z, then X, then Y)
    LocalScale,
};

template <>
struct EnumNames<ClipProperty> {
    static constexpr const char* names[] = {"LocalPosition", "LocalRotation", "LocalScale"};
};

/// The curves of one property of one object; time in seconds from the clip's start.
struct ClipCurve {
    /// Path of names below the player's object ("Leaf", "Frame/Leaf"); empty: the player's own object.
    std::string Path;
    ClipProperty Property = ClipProperty::LocalPosition;
    /// One curve per axis; an axis without keys keeps the value the object had when the clip was bound
    /// (for rotations that value is read back as Euler angles, so key all three axes of an object
    /// whose rest rotation turns about more than one axis).
    AnimationCurve X;
    AnimationCurve Y;
    AnimationCurve Z;

    void DescribeFields(FieldVisitor& v) {
        v("Path", Path);
        v("Property", Property);
        v("X", X);
        v("Y", Y);
        v("Z", Z);
    }
};

struct AnimationClip {
    std::string Name;
    std::vector<ClipCurve> Curves;
    /// Plays again from the start when it reaches its end.
    bool Loop = false;

    /// Seconds: the time of the latest last key of all curves (0 for a clip without keys).
    float Length() const;

    void DescribeFields(FieldVisitor& v) {
        v("Name", Name);
        v("Curves", Curves);
        v("Loop", Loop);
    }
};

class Animation final : public Behaviour {
    ENGINE_COMPONENT(Animation)
public:
    Animation() = default;

    /// The clip Play() plays.
    AnimationClip Clip;
    /// Plays the clip whenever the object becomes active.
    bool PlayAutomatically = false;

    void DescribeFields(FieldVisitor& v) override;

    /// Starts the clip from its beginning when it is not playing (a playing clip goes on). The
    /// objects of its curves are looked up now; missing ones are skipped.
    void Play();
    /// Stops where it is; the objects keep the pose last sampled.
    void Stop() { playing_ = false; }
    /// True from Play() until a clip that does not loop has reached its end.
    bool IsPlaying() const { return playing_; }
    /// Seconds into the clip.
    float Time() const { return time_; }
    /// Length of the clip in seconds.
    float Length() const { return Clip.Length(); }
    /// Puts the pose of `time` seconds (clamped to the clip) on the objects.
    void Sample(float time);
    /// Advances a playing clip by `dt` seconds; at the end it shows the exact end pose and stops.
    /// Update() calls this with the frame's game time (Time::DeltaTime()). Allocation-free once playing.
    void Step(float dt);

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    struct Binding {
        Ref<Transform> target;
        Vector3 rest{0, 0, 0};
    };
    void Bind();

    std::vector<Binding> bindings_;
    float time_ = 0.0f;
    bool playing_ = false;
};

}  // namespace Engine
