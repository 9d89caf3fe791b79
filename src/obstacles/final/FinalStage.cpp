/*
 * Runs the finale: StartMoving makes the final camera live and builds the sequence that carries
 * the runner to FinalPosition and turns it to the camera. When the sequence ends, Completed finds
 * the ResultView the head has reached, plays it and switches the state to Win. The result travels
 * through RuntimeData's WinCategoryResultView, which Measure must set before PlayAnimation reads
 * it.
 */
#include "obstacles/final/FinalStage.h"

#include <algorithm>

#include "core/CharacterView.h"
#include "core/Helper.h"
#include "core/RuntimeData.h"
#include "core/progress/Progress.h"
#include "obstacles/final/FinalFraming.h"
#include "platform/ecs/World.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Service.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenManager.h"

namespace Pellwick {

namespace {
constexpr float kPauseBeforeMeasure = 0.5f;
constexpr float kSightLineLength = 100.0f;

// A turn about world up only, so a tilted runner stays upright.
Engine::Quaternion HeadingTowards(const Engine::Vector3& from, const Engine::Vector3& to, const Engine::Quaternion& keep) {
    Engine::Vector3 dir = to - from;
    dir.y = 0;
    // When the two points coincide once height is dropped, there is no direction to look in, so
    // the given rotation is kept.
    return glm::length(dir) > 1e-6f ? Engine::LookRotation(dir, Engine::Vectors::Up) : keep;
}
}  // namespace

void FinalStage::StartMoving(CharacterView* character) {
    if (!character) {
        Engine::Log::Error("FinalStage.StartMoving: no character (RuntimeData.Player is empty); nothing to carry", this);
        return;
    }
    if (_started) {
        Engine::Log::Warning("FinalStage.StartMoving: the finale is already under way; the second request is ignored", this);
        return;
    }
    // Set after the character check, so a call without a character does not use up the one start.
    _started = true;

    // The stage's framing places the camera only now that it is wanted.
    if (auto* framing = GetGameObject().GetComponent<FinalFraming>()) framing->PlaceCamera();
    if (FinalCamera) {
        // The target is set before the camera is activated, so the camera already has its aim when
        // it goes live. FinalFraming bases its offset on this same target.
        FinalCamera->LookAt = character->HatPosition;
        FinalCamera->GetGameObject().SetActive(true);
    } else {
        Engine::Log::Error("FinalStage: FinalCamera is not set; the running camera's last view stays", this);
    }

    Engine::Transform& body = character->GetGameObject().GetTransform();
    const Engine::Vector3 start = body.Position();
    const Engine::Vector3 end = FinalPosition ? FinalPosition->Position() : start;
    if (!FinalPosition) Engine::Log::Error("FinalStage: FinalPosition is not set; the runner is measured where it stands", this);
    // The camera turn is worked out from where the carry ends, not from where the runner is now.
    const Engine::Vector3 camera = FinalCamera ? FinalCamera->GetTransform().Position() : end - body.Forward();
    // The fallbacks are nested: if the camera is straight above or below the end point, the runner
    // keeps its travel heading, and if it has nowhere to travel, its present rotation. Without a
    // FinalCamera, a point one unit behind the runner stands in for the camera.
    const Engine::Quaternion faceCamera = HeadingTowards(end, camera, HeadingTowards(start, end, body.Rotation()));

    Engine::Tween& carry = Engine::Tweens::Move(body, end, PlayerSpeed);
    // A curve with fewer than two keys describes no course, so the tween keeps its own ease.
    if (PlayerFinalMoveCurve.keys.size() >= 2) carry.SetEase(PlayerFinalMoveCurve);
    Engine::Tween& turnToStage = Engine::Tweens::LookAt(body, end, RotationTime, Engine::AxisConstraint::Y);
    // The callbacks hold Refs, because the runner or this stage may be destroyed before the
    // sequence ends.
    Engine::Ref<CharacterView> runner = character;
    Engine::Tween& turnToCamera = Engine::Tweens::Rotate(body, faceCamera, RotationTime);
    turnToCamera.OnComplete([runner] {
        if (CharacterView* view = runner.Get()) view->SetRun(false);
    });

    Engine::Ref<FinalStage> self = this;
    Engine::Sequence& sequence = Engine::Tweens::NewSequence();
    // The turn to the stage runs beside the carry; the turn to the camera starts after them, and
    // the pause comes before measuring, when the runner has come to rest.
    sequence.Append(carry).Join(turnToStage).Append(turnToCamera).AppendInterval(kPauseBeforeMeasure);
    sequence.SetTarget(character->GetGameObject());
    sequence.OnComplete([self, runner] {
        if (FinalStage* stage = self.Get()) stage->Completed(runner.Get());
    });
}

void FinalStage::Completed(CharacterView* character) {
    RuntimeData* runtimeData = Engine::Service<RuntimeData>::Get();
    Engine::Ecs::World* world = Engine::Service<Engine::Ecs::World>::Get();
    // Any of the three missing ends the finale without a result and without the change to Win.
    if (!runtimeData || !world || !character) {
        Engine::Log::Error("FinalStage: the level's data is gone; the finale ends without a result", this);
        return;
    }
    Measure(*character, *runtimeData);
    PlayAnimation();
    Helper::ChangeState(*world, State::Win);
}

// Casts a ray from the main camera through the hat onto the board, so the row chosen is the one
// seen behind the hat. If no row is hit within 100 units, FindView decides instead.
ResultView* FinalStage::Measure(CharacterView& character, RuntimeData& runtimeData) {
    ResultView* reached = nullptr;
    const Engine::Camera* camera = Engine::Camera::Main();
    if (camera && character.HatPosition) {
        const Engine::Vector3 origin = camera->GetTransform().Position();
        const Engine::Vector3 direction = character.HatPosition->Position() - origin;
        Engine::RaycastHit hit;
        if (glm::length(direction) > 1e-6f &&
            Engine::Physics::Raycast(origin, direction, hit, kSightLineLength, FinalBoardLayer) && hit.collider) {
            // The collider may sit on a child of the row, so the view is looked for up the
            // hierarchy.
            reached = hit.collider->GetGameObject().GetComponentInParent<ResultView>();
        }
    }
    if (reached) {
        runtimeData.WinCategoryResultView = reached;
    } else {
        FindView(runtimeData);
    }
    return runtimeData.WinCategoryResultView.Get();
}

// The fallback picks between the two ends of the board: a hat at or above the top row's height
// gets the top row, and any other case, including a missing player, the bottom one. The old result
// is cleared first, so an empty board leaves none.
void FinalStage::FindView(RuntimeData& runtimeData) {
    runtimeData.WinCategoryResultView = nullptr;
    ResultView* lowest = nullptr;
    ResultView* highest = nullptr;
    if (MeterBoard) {
        for (const Engine::Ref<ResultView>& view : MeterBoard->Results) {
            if (!view) continue;
            // Heights are not compared: the first filled entry counts as lowest and the last as
            // highest, so Results must be listed from bottom to top.
            if (!lowest) lowest = view.Get();
            highest = view.Get();
        }
    }
    if (!highest) {
        Engine::Log::Error("FinalStage.FindView: the meter board has no result views; the level has no category", this);
        return;
    }
    const CharacterView* player = runtimeData.Player.Get();
    const bool aboveTop = player && player->HatPosition &&
                          player->HatPosition->Position().y >= highest->GetTransform().Position().y;
    runtimeData.WinCategoryResultView = aboveTop ? highest : lowest;
}

void FinalStage::PlayAnimation() {
    const RuntimeData* runtimeData = Engine::Service<RuntimeData>::Get();
    ResultView* view = runtimeData ? runtimeData->WinCategoryResultView.Get() : nullptr;
    if (!view) return;
    view->PlayAnimation();
    if (!MeterBoard) return;
    const auto& results = MeterBoard->Results;
    const auto found = std::find_if(results.begin(), results.end(),
                                    [view](const Engine::Ref<ResultView>& r) { return r.Get() == view; });
    // A view that is not in the board's list still plays its animation but cannot set a record.
    if (found == results.end()) return;
    const auto index = static_cast<std::int32_t>(found - results.begin());
    // The record is a position in Results, not an IQ: with 3 stored, reaching index 4 stores 4,
    // while reaching 3 again changes nothing. Reordering Results would change what saved records
    // mean.
    if (Progress::MaxIQ() >= index) return;
    Progress::SetMaxIQ(index);
    if (view->NameLabel) {
        view->NameLabel->text = "NEW HIGH SCORE";
        view->NameLabel->GetGameObject().SetActive(true);
    }
}

}  // namespace Pellwick
