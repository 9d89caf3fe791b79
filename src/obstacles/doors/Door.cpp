/*
 * Takes a door from its trigger to the runner's release: the entering collider is traced to a
 * runner's entity, the IQ is compared with TargetIQ, and one of two routines starts. The routines
 * steer the runner through components on its entity, and the IQ loss is left as an UpdateAmount
 * for ChangeHeadSystem to apply. The runner or its level can vanish during a wait, so the entity
 * is looked up again after each one instead of being kept.
 */
#include "obstacles/doors/Door.h"

#include <string>

#include "core/CharacterView.h"
#include "core/Components.h"
#include "core/StaticData.h"
#include "platform/ecs/World.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Math.h"
#include "platform/engine/Service.h"
#include "platform/engine/Time.h"
#include "platform/spline/SplineComponents.h"
#include "platform/audio/AudioPlayer.h"
#include "core/Sounds.h"

namespace Pellwick {

namespace {

/// The runner's entity and world while both live; false once the runner or its level is gone.
bool RunnerEntity(const Engine::Ref<CharacterView>& view, Engine::Ecs::World*& world, Engine::Ecs::Entity& entity) {
    const CharacterView* character = view.Get();
    return character != nullptr && character->Entity.Unpack(world, entity);
}

// Get is called for its side effect: it adds a T when the entity has none. Nothing happens once
// the runner is gone, so a routine can call this after a wait without a check of its own.
template <class T>
void Add(const Engine::Ref<CharacterView>& view) {
    Engine::Ecs::World* world = nullptr;
    Engine::Ecs::Entity entity;
    if (RunnerEntity(view, world, entity)) world->Get<T>(entity);
}

template <class T>
void Remove(const Engine::Ref<CharacterView>& view) {
    Engine::Ecs::World* world = nullptr;
    Engine::Ecs::Entity entity;
    if (RunnerEntity(view, world, entity)) world->Del<T>(entity);
}

/// Heading straight along the route; a runner off its route (mid-jump) has no heading to set.
void HeadStraight(const Engine::Ref<CharacterView>& view) {
    Engine::Ecs::World* world = nullptr;
    Engine::Ecs::Entity entity;
    if (RunnerEntity(view, world, entity) && world->Has<SplinePosition>(entity)) {
        world->Get<SplinePosition>(entity).TargetAngle = 0.0f;
    }
}

}  // namespace

float LateralOffsetOf(const Engine::SplineComputer& spline, const Engine::Vector3& goal) {
    Engine::SplineSample sample;
    spline.Project(goal, sample, 0.0, 1.0);
    // The dot product keeps just the sideways part of the gap, so differences in height or along
    // the route add nothing. With right at (1, 0, 0), a sample at x 2 and a goal at x 3.5 give
    // 1.5.
    return glm::dot(goal - sample.position, sample.right);
}

void Door::DescribeFields(Engine::FieldVisitor& v) {
    v("Animation", Animation);
    v("Collider", Collider);
    v("TargetIQ", TargetIQ);
    v("IQDecrease", IQDecrease);
    v("Label", Label);
    v("GoalTransform", GoalTransform);
    v("LockControlTime", LockControlTime);
}

// Searches only for references that are still empty, so one set by hand is kept and a second call
// leaves filled ones alone.
void Door::FillReferences() {
    Engine::GameObject& self = GetGameObject();
    if (!Label) Label = self.GetComponentInChildren<Engine::TextLabel3D>(true);
    if (!Collider) Collider = self.GetComponentInChildren<Engine::Collider>(true);
    if (!Animation) Animation = self.GetComponentInChildren<Engine::Animation>(true);
}

void Door::Validate() {
    FillReferences();
    if (Engine::TextLabel3D* label = Label.Get()) {
        const std::string target = std::to_string(TargetIQ);
        if (label->text != target) label->text = target;
    }
}

void Door::Awake() {
    // The sign's text is content: written when the door is authored, never at run time.
    FillReferences();
    if (!Collider) Engine::Log::Error("Door: Collider is not set and the door has none; it never reacts", this);
}

void Door::OnTriggerEnter(Engine::Collider& other) {
    Engine::Log::Info("Door collision");
    CharacterView* view = other.GetGameObject().GetComponentInParent<CharacterView>();
    if (view == nullptr) return;
    Engine::Ecs::World* world = nullptr;
    Engine::Ecs::Entity entity;
    // A character without a live entity (not spawned by the game) has no IQ to judge.
    if (!view->Entity.Unpack(world, entity)) return;
    // Disabled only after the checks above, so a collider without a character or live entity
    // leaves the door armed for the next runner. DoorPassCue also reads this state to stop
    // updating its colours.
    if (Engine::Collider* trigger = Collider.Get()) trigger->SetEnabled(false);

    // A runner without Taken is judged as IQ 0. The comparison is strict: with TargetIQ 5, an IQ
    // of 5 is blocked and 5.5 passes.
    const float iq = world->Has<Taken>(entity) ? world->Get<Taken>(entity).value : 0.0f;
    Engine::Audio::PlayEffect(iq > static_cast<float>(TargetIQ) ? Sounds::DoorPassed : Sounds::DoorBlocked);
    if (iq > static_cast<float>(TargetIQ)) {
        StartRoutine(PlayOpeningNormal(view));
    } else {
        StartRoutine(PlayOpeningDecrease(view));
    }
}

// Takes a Ref, not a pointer, because the runner may be destroyed during the wait; Remove then
// does nothing.
Engine::Routine Door::PlayOpeningNormal(Engine::Ref<CharacterView> characterView) {
    Add<NonControllable>(characterView);
    HeadStraight(characterView);
    if (Engine::Animation* clip = Animation.Get()) clip->Play();
    co_await Engine::WaitSeconds(LockControlTime);
    Remove<NonControllable>(characterView);
}

Engine::Routine Door::PlayOpeningDecrease(Engine::Ref<CharacterView> characterView) {
    Engine::Ecs::World* world = nullptr;
    Engine::Ecs::Entity entity;
    // A runner already gone ends the routine here, before any component is added and without
    // opening the door.
    if (!RunnerEntity(characterView, world, entity)) co_return;

    world->Get<NonControllable>(entity);
    HeadStraight(characterView);
    const Engine::Transform* goal = GoalTransform.Get();
    const Engine::SplineComputer* spline =
        world->Has<SplineRef>(entity) ? world->Get<SplineRef>(entity).value.Get() : nullptr;
    if (goal == nullptr) {
        Engine::Log::Error("Door: GoalTransform is not set; the runner strikes where it stands", this);
    } else if (spline != nullptr && world->Has<SplinePosition>(entity)) {
        // Only the sideways offset changes; the runner's progress along the spline is not touched
        // here.
        world->Get<SplinePosition>(entity).X = LateralOffsetOf(*spline, goal->Position());
    }
    world->Get<Stopped>(entity);

    // Turn straight before the strike. Without a turning rate the turn would never end, so such a
    // runner is set straight at once.
    const StaticData* tuning = Engine::Service<StaticData>::Get();
    const float angleSpeed = tuning != nullptr ? tuning->AngleSpeed : 0.0f;
    // Both the entity and its SplinePosition are checked again each frame, since either may go
    // while the routine waits. Losing them ends the turn, not the routine; the strike still
    // follows if the view lives.
    while (RunnerEntity(characterView, world, entity) && world->Has<SplinePosition>(entity)) {
        SplinePosition& position = world->Get<SplinePosition>(entity);
        if (position.CurrentAngle == position.TargetAngle) break;
        if (angleSpeed <= 0.0f) {
            position.CurrentAngle = position.TargetAngle;
            break;
        }
        // The step is scaled by frame time: at an AngleSpeed of 90, a frame of 0.02 seconds turns
        // the runner by at most 1.8 degrees.
        position.CurrentAngle =
            Engine::MoveTowardsAngle(position.CurrentAngle, position.TargetAngle, Engine::Time::DeltaTime() * angleSpeed);
        co_await Engine::NextFrame();
    }

    CharacterView* view = characterView.Get();
    if (view == nullptr) co_return;
    view->DoHeadStrike();
    co_await Engine::WaitSeconds(view->DelayBeforeHeadStrikeTime);

    if (RunnerEntity(characterView, world, entity)) {
        // The loss is subtracted from a request that may already be waiting, so a pickup in the
        // same pass is not lost: +2 pending and an IQDecrease of 3 leave -1. Assigning the value
        // would drop the pickup.
        UpdateAmount& request = world->Get<UpdateAmount>(entity);
        request.value -= IQDecrease;
        request.skipStumble = true;
    }
    // Outside the entity check, so the door opens even if the runner disappeared during the strike
    // delay.
    if (Engine::Animation* clip = Animation.Get()) clip->Play();
    // Fetched again because the pointer from before the wait may no longer be valid.
    view = characterView.Get();
    if (view == nullptr) co_return;
    co_await Engine::WaitSeconds(view->DelayAfterHeadStrikeTime);

    // Stopped goes first and NonControllable later, so the runner gets through the doorway before
    // the player can steer it again.
    Remove<Stopped>(characterView);
    co_await Engine::WaitSeconds(LockControlTime);
    Remove<NonControllable>(characterView);
}

}  // namespace Pellwick
