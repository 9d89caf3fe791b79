#pragma once
// The components of the entity world: plain value records; markers have no fields; events live
// on an entity of their own. Written through get-or-add so several producers share one record.
#include <cstdint>
#include <string>

#include "platform/ecs/Entity.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Physics.h"
#include "splitting/core/PointPlane.h"

namespace Engine {
class GameObject;
class Collider;
class SplineComputer;
}  // namespace Engine

namespace Pellwick {

class CharacterView;
class HatView;
class Jumper;
namespace Wrappers {
class Collectable;
}

/// The game state of the current level.
enum class State : std::int32_t { None = 0, Playing = 1, FinalSequence = 2, Win = 3, Lose = 4 };

/// Text form of a state, as the log shows it ("Playing"); the number for values outside the
/// enumeration ("7").
std::string ToString(State state);

// Reference components.

struct CharacterRef {
    Engine::Ref<CharacterView> value;
};

struct TransformRef {
    /// The transform that is moved.
    Engine::Ref<Engine::Transform> value;
    /// The transform turned to the heading (characters only).
    Engine::Ref<Engine::Transform> rotationRoot;
};

struct SplineRef {
    /// The route's usable width.
    float Width = 0;
    /// The route's centre line.
    Engine::Ref<Engine::SplineComputer> value;
    /// The spline's whole length in world units.
    float Length = 0;
};

struct Hat {
    Engine::Ref<HatView> view;
};

struct FlyTarget {
    Engine::Ref<Engine::Transform> transform;
};

struct Target {
    /// The character that collects.
    Engine::Ecs::EntityHandle value;
};

struct Jump {
    Engine::Ref<Pellwick::Jumper> Jumper;
};

struct HeadCutted {
    /// The lower cut piece that stays on the head.
    Engine::Ref<Engine::GameObject> go;
    /// Where a hat sits on the cut head.
    Engine::Ref<Engine::Transform> NewHatPosition;
};

struct Split {
    Orvan::Splitting::PointPlane plane;
};

struct RaycastInfo {
    Engine::RaycastHit hitInfo;
};

// Data components.

struct SplinePosition {
    /// Lateral offset from the centre line along the sample's right vector, units, positive right.
    float X = 0;
    /// Heading relative to the route's direction about the up axis, degrees.
    float CurrentAngle = 0;
    /// The heading CurrentAngle turns towards, degrees.
    float TargetAngle = 0;
    /// Distance travelled along the spline, world units.
    float value = 0;
};

struct StartTouchX {
    /// SplinePosition.X when the drag began.
    float X = 0;
};

struct Moving {
    /// Units per second.
    float Speed = 0;
};

struct FinishRadius {
    float value = 0;
};

struct Taken {
    /// The character's IQ (head size amount).
    float value = 0;
};

struct UpdateAmount {
    /// IQ change to apply.
    std::int32_t value = 0;
    bool skipAnimation = false;
    bool skipStumble = false;
    bool dontChangeScale = false;
};

struct Finished {
    std::int32_t index = 0;
};

// Markers.

struct Player {};
struct Stopped {};
struct NonControllable {};
struct MakeDead {};
struct Dead {};
struct FinalReached {};
struct SplitingInProcess {};

// Events.

struct ChangeStateEvent {
    State NewState = State::None;
};

struct SpawnCharacterEvent {
    std::int32_t RouteIndex = 0;
    /// Skin index into StaticData.Characters.
    std::int32_t CharacterIndex = 0;
    bool isPlayer = false;
};

struct EndTouchEvent {};

namespace Wrappers {

struct CollectableRef {
    Engine::Ref<Collectable> value;
};

struct TriggerEnter {
    /// The collider that touched the collectable.
    Engine::Ref<Engine::Collider> other;
};

}  // namespace Wrappers

}  // namespace Pellwick

template <>
struct Engine::EnumNames<Pellwick::State> {
    static constexpr const char* names[] = {"None", "Playing", "FinalSequence", "Win", "Lose"};
};
