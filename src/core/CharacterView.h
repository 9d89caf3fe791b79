#pragma once
// The behaviour on every character (runner): the references the systems need, the tuning of the
// head's scaling, the animator parameter names and the character's entity. It plays the
// animations, scales the head with the IQ, drops a spawned character in, picks up hats it
// touches and attaches its entity to the route under it.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/ecs/Entity.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "splitting/Splittable.h"

namespace Pellwick {

class CharacterView final : public Engine::Behaviour {
    ENGINE_COMPONENT(CharacterView)
public:
    /// The body root: turned to the heading; origin and direction of the forward ray.
    Engine::Ref<Engine::Transform> Root;
    /// The whole head as a splittable mesh.
    Engine::Ref<Orvan::Splitting::Splittable> Splittable;
    /// Where a hat sits and head effects appear; moves with the head's scale.
    Engine::Ref<Engine::Transform> HatPosition;
    /// Top part of the head, hidden while the head is cut.
    Engine::Ref<Engine::GameObject> TopHead;
    /// Not read by code.
    Engine::Ref<Engine::GameObject> BottomHead;
    /// The character's entity, set by spawning.
    Engine::Ecs::EntityHandle Entity;
    /// Route index and skin index of the spawn request.
    std::int32_t RouteIndex = 0;
    std::int32_t CharacterIndex = 0;
    /// The head, scaled by the IQ.
    Engine::Ref<Engine::Transform> Head;
    /// Duration of an animated head scaling, seconds.
    float ScaleTime = 0.3f;
    /// Not read by code.
    std::int32_t ScaleVibrato = 3;
    /// Ease of an animated head scaling (a curve of fewer than two keys eases OutQuad).
    Engine::AnimationCurve ScalerCurve;
    /// Not read by code.
    float ScaleElasticity = 1;
    /// Head scale gained per IQ point, per axis.
    Engine::Vector3 ScalerCoefficient{0, 0, 0};
    /// The skin's picture on the skin buttons.
    Engine::SpritePtr Icon;
    /// Not read by code.
    std::int32_t _currentIndex = 0;
    /// The character's animation controller.
    Engine::Ref<Engine::Animator> Animator;
    /// Names of the animator's parameters.
    std::string RunBool = "Run";
    std::string FlyBool = "Fly";
    std::string HeadStrike = "HeadStrike";
    std::string DeathStrike = "WallDeath";
    std::string StumbleTrigger = "Stumble";
    /// Wait between a head strike's start and its effect, and after the effect, seconds.
    float DelayBeforeHeadStrikeTime = 0.5f;
    float DelayAfterHeadStrikeTime = 0.3f;

    /// Sets the running bool of the animator.
    void SetRun(bool state);
    /// Sets the flying bool of the animator.
    void SetFly(bool state);
    /// Fires the stumble trigger.
    void Stumble();
    /// Fires the head-strike trigger.
    void DoHeadStrike();
    /// Fires the death trigger.
    void DoWallDeath();
    /// Tweens Head's local scale to 1 + ScalerCoefficient * amount (per axis) over ScaleTime,
    /// eased by ScalerCurve; a new call starts from the current scale.
    void SetHeadAnimated(float amount);
    /// Sets Head's local scale to 1 + ScalerCoefficient * amount at once.
    void SetHeadNotAnimated(float amount);
    /// The drop-in of a spawned non-player character: raised 2 units, falls back in 0.2 s.
    void SpawnAnimation();
    /// Finds the route under the character (a ray from 0.5 above its origin, 1 unit down, on
    /// StaticData.FloorMask) and attaches Entity to it: SplineRef, SplinePosition.value, heading.
    /// Without a floor or a route there the entity's route components stay as they are.
    void DetectSplineUnder();
    /// The head scale for `amount`: (1, 1, 1) + ScalerCoefficient * amount.
    Engine::Vector3 HeadScaleFor(float amount) const;

    void DescribeFields(Engine::FieldVisitor& v) override;

protected:
    /// Hat pick-up: a touched HatView is worn.
    void OnTriggerEnter(Engine::Collider& other) override;

private:
    bool AnimatorReady(const char* operation);
    /// The head's scaling, made once and aimed anew at each change.
    Engine::ScaleTween& HeadTween();
    std::shared_ptr<Engine::ScaleTween> _headTween;
};

/// "Name (Type)": how an object is named in the log ("Floor (BoxCollider)"), written into `out`
/// (cut short to fit); returns `out`.
const char* DescribeObject(const Engine::Component& component, std::span<char> out);

}  // namespace Pellwick
