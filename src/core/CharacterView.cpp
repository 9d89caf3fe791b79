/*
 * Carries out what the game asks of one character: animator parameters, head scale, the drop-in,
 * hat pick-up and attachment to a route. The animator calls share one check, and both head setters
 * share one tween, so an instant scale and an animated one cannot fight over the head. Hat pick-up
 * and route attachment write into the entity's components and need Entity to be set and alive;
 * without that they leave the components alone.
 */
#include "core/CharacterView.h"

#include <cstdio>

#include "core/Components.h"
#include "core/HatView.h"
#include "core/RouteDescription.h"
#include "core/StaticData.h"
#include "platform/ecs/World.h"
#include "platform/engine/Log.h"
#include "platform/engine/Service.h"
#include "platform/physics/Physics.h"
#include "platform/spline/SplineComponents.h"
#include "platform/tween/TweenManager.h"

namespace Pellwick {

// `out` needs room for at least the terminating zero, since the result is read as a C string.
const char* DescribeObject(const Engine::Component& component, std::span<char> out) {
    std::snprintf(out.data(), out.size(), "%s (%s)", component.GetGameObject().Name().c_str(), component.TypeName());
    return out.data();
}

void CharacterView::DescribeFields(Engine::FieldVisitor& v) {
    v("Root", Root);
    v("Splittable", Splittable);
    v("HatPosition", HatPosition);
    v("TopHead", TopHead);
    v("BottomHead", BottomHead);
    v("RouteIndex", RouteIndex);
    v("CharacterIndex", CharacterIndex);
    v("Head", Head);
    v("ScaleTime", ScaleTime);
    v("ScaleVibrato", ScaleVibrato);
    v("ScalerCurve", ScalerCurve);
    v("ScaleElasticity", ScaleElasticity);
    v("ScalerCoefficient", ScalerCoefficient);
    v("Icon", Icon);
    v("_currentIndex", _currentIndex);
    v("Animator", Animator);
    v("RunBool", RunBool);
    v("FlyBool", FlyBool);
    v("HeadStrike", HeadStrike);
    v("DeathStrike", DeathStrike);
    v("StumbleTrigger", StumbleTrigger);
    v("DelayBeforeHeadStrikeTime", DelayBeforeHeadStrikeTime);
    v("DelayAfterHeadStrikeTime", DelayAfterHeadStrikeTime);
}

// Guards each animator call: a missing Animator logs the name of the operation and turns the call
// into a no-op.
bool CharacterView::AnimatorReady(const char* operation) {
    if (Animator) return true;
    Engine::Log::Error(std::string("CharacterView.") + operation + ": Animator is not set", this);
    return false;
}

void CharacterView::SetRun(bool state) {
    if (AnimatorReady("SetRun")) Animator->SetBool(RunBool, state);
}

void CharacterView::SetFly(bool state) {
    if (AnimatorReady("SetFly")) Animator->SetBool(FlyBool, state);
}

void CharacterView::Stumble() {
    if (AnimatorReady("Stumble")) Animator->SetTrigger(StumbleTrigger);
}

void CharacterView::DoHeadStrike() {
    if (AnimatorReady("DoHeadStrike")) Animator->SetTrigger(HeadStrike);
}

void CharacterView::DoWallDeath() {
    if (AnimatorReady("DoWallDeath")) Animator->SetTrigger(DeathStrike);
}

// Measured from a scale of 1, not from the current one, so repeated calls do not add up: a
// coefficient of 0.01 and an amount of 50 give 1.5 each time.
Engine::Vector3 CharacterView::HeadScaleFor(float amount) const { return Engine::Vectors::One + ScalerCoefficient * amount; }

void CharacterView::SetHeadAnimated(float amount) {
    if (!Head) {
        Engine::Log::Error("CharacterView.SetHeadAnimated: Head is not set", this);
        return;
    }
    // Only the newest scaling drives the head: the one tween starts again from where the head is.
    Engine::ScaleTween& tween = HeadTween();
    tween.Retarget(HeadScaleFor(amount), ScaleTime);
    // The ease is set at each call, so a curve edited after the tween was made still takes effect.
    if (ScalerCurve.keys.size() >= 2) {
        tween.SetEase(ScalerCurve);
    } else {
        tween.SetEase(Engine::Ease::OutQuad);
    }
    Engine::TweenManager::Instance().Play(_headTween);
}

// Makes the tween on first use, and again if Head has come to refer to another transform;
// otherwise the same one is returned. Head must be set, which both callers check first.
Engine::ScaleTween& CharacterView::HeadTween() {
    if (!_headTween || &_headTween->Driven() != Head.Get()) {
        _headTween = std::make_shared<Engine::ScaleTween>(*Head, HeadScaleFor(0), ScaleTime);
        _headTween->SetTarget(*Head);
        // The curve is copied in now, at spawn: later aims only overwrite it.
        if (ScalerCurve.keys.size() >= 2) _headTween->SetEase(ScalerCurve);
        // A new tween is left stopped; only SetHeadAnimated plays it, after giving it a real goal.
        _headTween->Kill();
    }
    return *_headTween;
}

void CharacterView::SetHeadNotAnimated(float amount) {
    if (!Head) {
        Engine::Log::Error("CharacterView.SetHeadNotAnimated: Head is not set", this);
        return;
    }
    // A scaling still under way would overwrite the scale set below on its next step. This call
    // also builds the tween if there is none yet, ahead of the first animated change.
    HeadTween().Kill();
    Head->SetLocalScale(HeadScaleFor(amount));
}

void CharacterView::SpawnAnimation() {
    Engine::Transform& t = GetTransform();
    Engine::Vector3 raised = t.LocalPosition();
    raised.y += 2.0f;
    t.SetLocalPosition(raised);
    // The goal is the height from before the raise: a character placed at y = 0 is lifted to 2 and
    // lands on 0 again.
    Engine::Tweens::LocalMoveY(t, raised.y - 2.0f, 0.2f).SetEase(Engine::Ease::InQuad);
}

void CharacterView::OnTriggerEnter(Engine::Collider& other) {
    HatView* hat = other.GetGameObject().GetComponentInParent<HatView>();
    if (!hat) return;
    // With its collider off, a hat that has been touched does not set off a second pick-up.
    if (hat->Collider) hat->Collider->SetEnabled(false);
    if (hat->WaitParticle) hat->WaitParticle->SetActive(false);
    Engine::Ecs::World* world = nullptr;
    Engine::Ecs::Entity entity;
    if (!Entity.Unpack(world, entity)) return;  // not spawned into a world (yet)
    world->Get<Hat>(entity).view = hat;
}

void CharacterView::DetectSplineUnder() {
    const StaticData* staticData = Engine::Service<StaticData>::Get();
    if (!staticData) {
        Engine::Log::Error("CharacterView.DetectSplineUnder: no StaticData in its service slot", this);
        return;
    }
    Engine::Transform& t = GetTransform();
    const Engine::Vector3 up = t.Up();
    const Engine::Vector3 origin = t.Position() + up * 0.5f;
    Engine::RaycastHit hit;
    // Cast along the character's own up axis, so it also works on a slope. Starting half a unit up
    // and running for 1 unit, the ray ends 0.5 below the origin; a floor further down is not
    // found.
    if (!Engine::Physics::Raycast(origin, -up, hit, 1.0f, staticData->FloorMask)) return;
    Engine::Collider* collider = hit.collider.Get();
    if (!collider) return;
    RouteDescription* route = collider->GetGameObject().GetComponentInParent<RouteDescription>();
    // On the stack: the frame a jump lands in takes nothing from the heap.
    char line[160] = "Find ";
    // Writes behind the 5 characters of "Find ", which leaves 155 for the description and its
    // terminator.
    DescribeObject(*collider, std::span(line).subspan(5));
    Engine::Log::Info(line, &collider->GetGameObject());
    // A floor that belongs to no route is still logged above, but changes nothing on the entity.
    if (!route) return;
    Engine::SplineComputer* spline = route->Spline.Get();
    if (!spline) {
        Engine::Log::Error("RouteDescription: Spline is not set", route);
        return;
    }
    Engine::Ecs::World* world = nullptr;
    Engine::Ecs::Entity entity;
    // Checked before the first write, so the route components are either all updated or all left
    // as they were.
    if (!Entity.Unpack(world, entity)) {
        Engine::Log::Error("CharacterView.DetectSplineUnder: the character has no live entity", this);
        return;
    }
    SplineRef& splineRef = world->Get<SplineRef>(entity);
    splineRef.value = spline;
    splineRef.Length = spline->CalculateLength(0.0, 1.0);
    splineRef.Width = route->Width;

    Engine::SplineSample sample;
    spline->Project(t.Position(), sample, 0.0, 1.0);
    // Only the heading is aligned with the route; the position stays where the character landed.
    t.SetForward(sample.forward);
    // Turns the projected fraction into a distance, so Length has to be set first: 0.25 of an
    // 80-unit route gives 20. The other SplinePosition fields, such as X, are not touched here.
    world->Get<SplinePosition>(entity).value = splineRef.Length * static_cast<float>(sample.percent);
}

}  // namespace Pellwick
