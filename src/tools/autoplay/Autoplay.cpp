/*
 * Steers a runner by feeding pointer events, deciding anew at each call of Poll. Poll first sorts
 * out the game's state: it taps to start, taps on from a result, or holds a finger down in play.
 * PlanLane then turns the scanned obstacles into a grid of rewards by lane and distance, Solve and
 * Follow read the best line from it, and FingerFor turns the chosen offset into a screen position.
 * They share member grids and drag fields, so order matters: Scan before PlanLane, Solve before
 * Follow, and Poll's drag start and camera before FingerFor.
 */
#include "tools/autoplay/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/CharacterView.h"
#include "core/Components.h"
#include "core/HatView.h"
#include "core/RouteDescription.h"
#include "core/RuntimeData.h"
#include "core/SceneData.h"
#include "core/StaticData.h"
#include "menus/ResultScreen.h"
#include "menus/UI.h"
#include "obstacles/collectables/Collectable.h"
#include "obstacles/doors/Door.h"
#include "obstacles/gates/MathAnswer.h"
#include "obstacles/gates/MathObstacle.h"
#include "obstacles/saws/HeadSawObstacle.h"
#include "platform/ecs/World.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Service.h"
#include "platform/geometry/Ray.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PrimitiveColliders.h"
#include "platform/render/Camera.h"
#include "platform/spline/SplineComponents.h"
#include "platform/ui/RectTransform.h"

namespace Pellwick {

namespace {

// Where the finger lands to start a run or a drag: the middle of the play area, below the
// menu's title and above its buttons.
constexpr float kPressX = 0.5f;
constexpr float kPressY = 0.46f;  // from the bottom
// Half the width of the runner's capsule, and of a saw's trigger.
constexpr float kRunnerRadius = 0.42f;
constexpr float kSawHalfWidth = 1.25f;
// Large enough to outweigh ordinary pickups, yet finite, so that when every lane is blocked the
// search can still compare them and take the least bad one.
constexpr float kBlocked = -1000.0f;

// Worked out from the current screen size at each call, so a resize moves the point too.
Engine::Vector2 PressPoint(const Engine::Input& input) {
    return {kPressX * static_cast<float>(input.ScreenWidth()), kPressY * static_cast<float>(input.ScreenHeight())};
}

// The lists are filled once per play, so a pickup that has since gone or been switched off is
// weeded out here, at each plan.
bool Alive(const Wrappers::Collectable* c) {
    return c != nullptr && c->GetGameObject().ActiveInHierarchy() && c->Trigger && c->Trigger->IsActiveAndEnabled();
}

// One answer with its collider missing or off is enough to write off the whole gate. Null answers
// are passed over, so a gate without answers counts as unspent; PlanLane then finds no panel in it
// and skips it.
bool Spent(const MathObstacle& gate) {
    for (const auto& answer : gate.Answers) {
        if (const MathAnswer* a = answer.Get()) {
            const Engine::Collider* collider = a->GetGameObject().GetComponentInChildren<Engine::Collider>();
            if (collider == nullptr || !collider->IsActiveAndEnabled()) return true;
        }
    }
    return false;
}

}  // namespace

// The inner source may be null. It is held as a bare pointer and not deleted here, so it must
// outlive the polling.
Autoplay::Autoplay(Aim aim, Engine::InputSource* inner) : _aim(aim), _inner(inner) {}

// Projects the point onto every scanned route and keeps the closest fit. The result is read from
// out.route, so pass a fresh Item: one that already names a route would report success without a
// match.
bool Autoplay::Locate(const Engine::Vector3& world, Item& out) const {
    float best = 1e9f;
    for (const Engine::SplineComputer* route : _routes) {
        Engine::SplineSample sample;
        route->Project(world, sample);
        const Engine::Vector3 offset = world - sample.position;
        const float height = std::fabs(glm::dot(offset, sample.up));
        const float lateral = glm::dot(offset, sample.right);
        // Things stand on their road (up to a few units above it, hats hover).
        if (height > 2.5f || std::fabs(lateral) > 6.0f) continue;
        // Height counts ten times as much as sideways offset, so stacked roads are told apart
        // first. A road 0.2 below and 3 aside scores 0.5 and beats one 1.0 below and dead centre,
        // which scores 1.0.
        const float score = height + std::fabs(lateral) * 0.1f;
        if (score < best) {
            best = score;
            out.route = route;
            out.lateral = lateral;
            // The sample gives a fraction of the spline; it is turned into units of length here
            // because PlanLane subtracts the runner's own distance from it.
            out.distance = route->CalculateLength(0.0, sample.percent);
        }
    }
    return out.route != nullptr;
}

// Clears the lists before anything can return early, so nothing from an earlier level survives.
// Objects that Locate can't place on a road are left out.
void Autoplay::Scan(const Engine::SplineComputer& playerRoute) {
    _routes.clear();
    _pickups.clear();
    _hats.clear();
    _saws.clear();
    _gates.clear();
    _doors.clear();
    Engine::Scene* scene = playerRoute.GetGameObject().GetScene();
    if (scene == nullptr) return;
    // Routes need a pass of their own: Locate searches _routes, and an obstacle may come before
    // its road in the scene's list.
    for (const auto& object : scene->Objects()) {
        if (auto* route = object->GetComponent<RouteDescription>(); route && route->Spline) {
            _routes.push_back(route->Spline.Get());
        }
    }
    for (const auto& object : scene->Objects()) {
        const Engine::Vector3 at = object->GetTransform().Position();
        if (auto* c = object->GetComponent<Wrappers::Collectable>()) {
            Pickup p;
            p.collectable = c;
            p.value = c->IQ;
            if (Locate(at, p)) _pickups.push_back(p);
        }
        if (auto* hat = object->GetComponent<HatView>()) {
            HatItem h;
            h.hat = hat;
            if (Locate(at, h)) _hats.push_back(h);
        }
        if (auto* saw = object->GetComponent<HeadSawObstacle>()) {
            SawItem s;
            s.saw = saw;
            // A saw that slides in is judged where its rail ends: it is there before the runner.
            Engine::Vector3 where = at;
            if (auto* follower = object->GetComponent<Engine::SplineFollower>(); follower && follower->Spline) {
                where = follower->Spline->EvaluatePosition(1.0);
            }
            if (Locate(where, s)) _saws.push_back(s);
        }
        if (auto* gate = object->GetComponent<MathObstacle>()) {
            GateItem g;
            g.gate = gate;
            if (Locate(at, g)) _gates.push_back(g);
        }
        if (auto* door = object->GetComponent<Door>()) {
            DoorItem d;
            d.door = door;
            const auto* box = dynamic_cast<const Engine::BoxCollider*>(door->Collider.Get());
            // A box 4 wide under a scale of 1.5 gives 0.5 * 4 * 1.5 = 3. The absolute value keeps
            // a mirrored door's width positive; a collider that isn't a box gets 2.5.
            d.halfWidth = box ? 0.5f * box->Size().x * std::fabs(object->GetTransform().LossyScale().x) : 2.5f;
            if (Locate(at, d)) _doors.push_back(d);
        }
    }
}

// Adds the reward to one slice, in the lanes whose centre is within `radius` of the item. An item
// 7.3 units ahead lands in slice 14 (7.3 / 0.5 = 14.6, cut down); from 45 units on it is beyond
// the grid.
void Autoplay::AddReward(const Item& item, float along, float radius, float reward) {
    const float ahead = item.distance - along;
    // Tested before the cast, which cuts towards zero: an item 0.3 behind would otherwise land in
    // slice 0.
    if (ahead <= 0.0f) return;
    const int slice = static_cast<int>(ahead / kSlice);
    if (slice >= kSlices) return;
    for (int l = 0; l < kLanes; ++l) {
        if (std::fabs(_laneX[l] - item.lateral) < radius) _reward[slice][l] += reward;
    }
}

// Works backwards from the far end, where nothing follows and the value is the reward alone. Each
// nearer slice then needs only the finished one after it.
void Autoplay::Solve(int reach) {
    _value[kSlices - 1] = _reward[kSlices - 1];
    for (int s = kSlices - 2; s >= 0; --s) {
        for (int l = 0; l < kLanes; ++l) {
            float bestNext = -1e30f;
            // The window is clipped to the road and includes the lane itself, so with a reach of
            // zero or more there is a next value to take.
            for (int j = std::max(0, l - reach); j <= std::min(kLanes - 1, l + reach); ++j) {
                bestNext = std::max(bestNext, _value[s + 1][j]);
            }
            _value[s][l] = _reward[s][l] + bestNext;
        }
    }
}

// Walks forward through _value, so Solve must have run on the current rewards. Stops early at the
// last slice.
int Autoplay::Follow(int lane, int from, int slices, int reach) const {
    // Staying in lane on ties.
    for (int s = from + 1; s <= from + slices && s < kSlices; ++s) {
        // Near lanes are tried first and a farther one must be better by more than 1e-4, so equal
        // lines and rounding noise don't make the finger wander.
        int pick = lane;
        for (int d = 1; d <= reach; ++d) {
            for (int j : {lane - d, lane + d}) {
                if (j >= 0 && j < kLanes && _value[s][j] > _value[s][pick] + 1e-4f) pick = j;
            }
        }
        lane = pick;
    }
    return lane;
}

// Fills the grid from pickups, hats, saws and gates, solves it, judges the doors along that first
// line, and solves again if any door changed the rewards. Items on other routes are ignored.
float Autoplay::PlanLane(const Engine::SplineComputer& route, float along, float x, float halfWidth, bool wearsHat,
                         float iq) {
    const float half = std::max(halfWidth - 0.05f, 0.0f);
    // Spreads the lanes evenly from edge to edge. With a half of 2 they run from -2 to 2 in steps
    // of 0.25, lane 8 being the centre.
    for (int l = 0; l < kLanes; ++l) _laneX[l] = -half + 2.0f * half * static_cast<float>(l) / (kLanes - 1);
    for (auto& row : _reward) row.fill(0.0f);
    const bool best = _aim != Aim::Wrong;

    for (const Pickup& p : _pickups) {
        if (p.route != &route || !Alive(p.collectable.Get())) continue;
        if (p.value >= 0) {
            AddReward(p, along, 0.85f, best ? static_cast<float>(p.value) : -static_cast<float>(p.value));
        } else {
            // Aiming for the best, a rotten pickup of -5 costs 15 over a wider strip, so it is
            // passed with room to spare. A loser gets a flat 10 for it, over a narrower strip that
            // makes a hit surer.
            AddReward(p, along, best ? 1.3f : 0.8f, best ? 3.0f * static_cast<float>(p.value) : 10.0f);
        }
    }
    // What each slice and lane adds to the IQ, to judge the doors by.
    _iq = _reward;
    // A loser's rewards have their signs turned, so they say nothing of IQ; its doors are judged
    // by the present IQ alone.
    if (!best) {
        for (auto& row : _iq) row.fill(0.0f);
    }
    for (const HatItem& h : _hats) {
        const HatView* hat = h.hat.Get();
        if (h.route != &route || wearsHat || hat == nullptr || !hat->Collider || !hat->Collider->IsActiveAndEnabled()) continue;
        if (best) AddReward(h, along, 0.8f, 4.0f);
    }
    for (const SawItem& s : _saws) {
        const HeadSawObstacle* saw = s.saw.Get();
        if (s.route != &route || saw == nullptr || saw->Cuted()) continue;
        // The best aim keeps 1.25 + 0.42 + 0.15 = 1.82 from the saw's centre. A loser must come
        // within 1.27, well inside the contact distance.
        const float reach = kSawHalfWidth + kRunnerRadius + (best ? 0.15f : -0.4f);
        // Marks the saw's depth along the road, not just its centre. One 10 units ahead is entered
        // at 9.25, 9.75, 10.25 and 10.75, which fills slices 18 to 21.
        for (float d = -0.75f; d <= 0.75f; d += kSlice) {
            Item at = s;
            at.distance += d;
            AddReward(at, along, reach, best ? kBlocked : 40.0f);
        }
    }
    for (const GateItem& g : _gates) {
        const MathObstacle* gate = g.gate.Get();
        if (g.route != &route || gate == nullptr || Spent(*gate)) continue;
        // The panel to strike: the right one, or for a loser the first wrong one.
        const MathAnswer* target = nullptr;
        for (const auto& answer : gate->Answers) {
            const MathAnswer* a = answer.Get();
            if (a != nullptr && a->IsCorrect == best && target == nullptr) target = a;
        }
        if (target == nullptr) continue;
        Item panel;
        // The panel is located afresh at each plan, from where it stands now, unlike the gate's
        // own stored distance.
        if (!Locate(target->GetTransform().Position(), panel) || panel.route != &route) continue;
        // Blocks the lanes more than 0.45 from the panel over the last 3 units, so the runner is
        // lined up before the gate. A gate 20 units ahead blocks slices 34 to 40.
        for (float d = -3.0f; d <= 0.0f; d += kSlice) {
            const float ahead = g.distance + d - along;
            if (ahead <= 0.0f) continue;
            const int slice = static_cast<int>(ahead / kSlice);
            if (slice >= kSlices) continue;
            for (int l = 0; l < kLanes; ++l) {
                if (std::fabs(_laneX[l] - panel.lateral) > 0.45f) _reward[slice][l] += kBlocked;
            }
        }
    }

    // Best total reward from each slice and lane onwards, moving at most `reach` lanes a slice.
    float speed = 9.0f;
    if (const StaticData* data = Engine::Service<StaticData>::Get()) speed = std::max(data->StartSpeed, 1.0f);
    const float laneStep = kLanes > 1 ? 2.0f * half / (kLanes - 1) : 1.0f;
    // How many lanes the finger can cross while the runner covers one slice. At speed 9 a slice
    // lasts 0.056 s, or 0.5 units sideways, which is 2 lanes of 0.25. At least 1, or the line
    // could never change lane.
    const int reach = std::max(1, static_cast<int>(kFingerSpeed * kSlice / speed / std::max(laneStep, 1e-3f)));
    int lane = 0;
    for (int l = 1; l < kLanes; ++l) {
        if (std::fabs(_laneX[l] - x) < std::fabs(_laneX[lane] - x)) lane = l;
    }
    Solve(reach);

    // Each door ahead, judged by the IQ the best line so far brings to it: a bang costs the IQ
    // it takes and the stop (a loser looks for bangs; a doorless line goes around).
    bool doors = false;
    for (const DoorItem& d : _doors) {
        const Pellwick::Door* door = d.door.Get();
        if (d.route != &route || door == nullptr || !door->Collider || !door->Collider->Enabled()) continue;
        const float ahead = d.distance - along;
        if (ahead <= 0.0f || ahead >= kSlice * kSlices) continue;
        const int at = static_cast<int>(ahead / kSlice);
        float arriving = iq;
        // Sums the IQ of the slices before the door along the chosen line. _value stays as first
        // solved throughout this loop, so one door's cost doesn't sway how the next is judged.
        for (int s = 0, on = lane; s < at; ++s) {
            arriving += _iq[s][on];
            on = Follow(on, s, 1, reach);
        }
        // Equal isn't enough: arriving with 30 at a target of 30 is a bang. With an IQDecrease of
        // 10 that costs the best aim 3 * 10 + 8 = 38 a slice.
        const bool passes = arriving > static_cast<float>(door->TargetIQ);
        float cost = 0.0f;
        if (_aim == Aim::Doorless) {
            cost = kBlocked;
        } else if (!passes) {
            cost = best ? -(3.0f * static_cast<float>(door->IQDecrease) + 8.0f) : 20.0f;
        }
        if (cost == 0.0f) continue;
        doors = true;
        // Spread over up to four slices, so a line that stays in front of the door pays several
        // times over, and one that swerves in late still pays.
        for (int s = std::max(0, at - 3); s <= at; ++s) {
            for (int l = 0; l < kLanes; ++l) {
                if (std::fabs(_laneX[l] - d.lateral) < d.halfWidth + kRunnerRadius) _reward[s][l] += cost;
            }
        }
    }
    if (doors) Solve(reach);
    // Follow the best path a few slices ahead.
    return _laneX[Follow(lane, 0, 3, reach)];
}

void Autoplay::TapNext(Engine::Input& input, State state) {
    // Like a player who reads the result first: the screen has faded in by then.
    if (++_resultFrames % 150 != 0) return;
    const UI* ui = Engine::Service<UI>::Get();
    if (ui == nullptr) return;
    const ResultScreen* screen = state == State::Win ? static_cast<const ResultScreen*>(ui->WinScreen.Get())
                                                     : static_cast<const ResultScreen*>(ui->LoseScreen.Get());
    if (screen == nullptr || !screen->NextLevel) return;
    const auto* rect = screen->NextLevel->GetGameObject().GetComponent<Engine::Ui::RectTransform>();
    if (rect == nullptr || !screen->NextLevel->GetGameObject().ActiveInHierarchy()) return;
    const Engine::Rect r = rect->ScreenRect();
    const Engine::Vector2 centre(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    input.FeedPointerDown(centre);
    input.FeedPointerUp(centre);
}

// Lays a plane across the view at the drag's depth, finds where the drag began on it, shifts that
// point sideways and projects it back. The shift is measured from the start of the drag, not the
// last position, so errors don't add up. `out` is written even when the answer is false.
bool Autoplay::FingerFor(float x, Engine::Vector2& out) const {
    const Engine::Transform& view = _camera->GetTransform();
    const Engine::Vector3 forward = view.Forward();
    const Engine::Plane plane(forward, view.Position() + forward * _dragDepth);
    const Engine::Ray start = _camera->ScreenPointToRay(Engine::Vector2(_dragStart));
    float enter = 0.0f;
    if (!plane.Raycast(start, enter)) return false;
    // Divided by the control factor to undo the steering's scaling: with a factor of 2, moving the
    // runner 1 unit takes a shift of 0.5.
    const Engine::Vector3 target = start.GetPoint(enter) + view.Right() * ((x - _dragStartX) / _controlPercent);
    const Engine::Vector3 screen = _camera->WorldToScreenPoint(target);
    out = {screen.x, screen.y};
    const Engine::Rect r = _camera->PixelRect();
    return screen.z > 0.0f && out.x > r.x + 0.04f * r.width && out.x < r.x + 0.96f * r.width && out.y > r.y &&
           out.y < r.y + r.height;
}

void Autoplay::Poll(double gameTime, Engine::Input& input) {
    if (_inner != nullptr) _inner->Poll(gameTime, input);
    const auto release = [&] {
        // Lifts only a finger that is down, so it can be called from any state without sending a
        // stray release.
        if (_down) input.FeedPointerUp(input.PointerPosition());
        _down = false;
    };
    RuntimeData* runtime = Engine::Service<RuntimeData>::Get();
    const StaticData* data = Engine::Service<StaticData>::Get();
    const SceneData* scene = Engine::Service<SceneData>::Get();
    if (runtime == nullptr || data == nullptr || scene == nullptr || !scene->Camera) {
        release();
        _pressedToStart = false;
        return;
    }
    if (runtime->State == State::None) {
        // A tap on the play area starts the run.
        if (!_pressedToStart || ++_upFrames > 30) {
            input.FeedPointerDown(PressPoint(input));
            input.FeedPointerUp(PressPoint(input));
            _pressedToStart = true;
            _upFrames = 0;
        }
        return;
    }
    _pressedToStart = false;
    ++_frames;
    if (runtime->State == State::Win || runtime->State == State::Lose) {
        if (_resultFrames == 0) {
            // Formatted on the stack: the bot takes nothing from the heap in the frames it watches.
            char line[64];
            std::snprintf(line, sizeof line, "autoplay: %s after %d frames", runtime->State == State::Win ? "won" : "lost",
                          static_cast<int>(_frames));
            Engine::Log::Info(line);
        }
        release();
        TapNext(input, runtime->State);
        return;
    }
    if (_resultFrames != 0) _frames = 0;  // the next level
    _resultFrames = 0;
    CharacterView* player = runtime->Player.Get();
    Engine::Ecs::World* world = nullptr;
    Engine::Ecs::Entity entity;
    // The order matters: Unpack fills in `world` and `entity`, which the checks after it use.
    if (runtime->State != State::Playing || player == nullptr || !player->Entity.Unpack(world, entity) ||
        !world->Has<SplinePosition>(entity) || !world->Has<SplineRef>(entity) || world->Has<Stopped>(entity) ||
        world->Has<Dead>(entity)) {
        release();
        return;
    }
    const SplineRef& on = world->Get<SplineRef>(entity);
    const Engine::SplineComputer* route = on.value.Get();
    if (route == nullptr) {
        release();
        return;
    }
    // The lists are rebuilt when the RuntimeData object is not the one last scanned.
    if (_scanned != runtime) {
        Scan(*route);
        _scanned = runtime;
    }
    _camera = scene->Camera.Get();
    // FingerFor divides by this, so a factor near zero is replaced by 1.
    _controlPercent = std::fabs(data->ControlPercent) > 1e-4f ? data->ControlPercent : 1.0f;
    const SplinePosition& position = world->Get<SplinePosition>(entity);
    const float depth = glm::length(_camera->GetTransform().Position() - player->GetTransform().Position());

    if (!_down) {
        // Polls left to wait with the finger up. A count left over from the starting tap is run
        // down here too, before the first drag.
        if (_upFrames > 0) {
            --_upFrames;
            return;
        }
        input.FeedPointerDown(PressPoint(input));
        _down = true;
        _dragStart = Engine::Vector3(PressPoint(input), 0.0f);
        _dragStartX = position.X;
        _dragDepth = depth;
        _aimX = position.X;
        return;
    }
    // A door that holds the steering starts the drag again from where the runner is.
    if (world->Has<NonControllable>(entity) || !runtime->StartTouch) {
        _dragStart = Engine::Vector3(input.PointerPosition(), 0.0f);
        _dragStartX = position.X;
        _dragDepth = depth;
        _aimX = position.X;
        return;
    }
    const float iq = world->Has<Taken>(entity) ? world->Get<Taken>(entity).value : 0.0f;
    const float want = PlanLane(*route, position.value, position.X, on.Width * 0.5f, world->Has<Hat>(entity), iq);
    const float step = kFingerSpeed / 60.0f;
    // Moves at most 9 / 60 = 0.15 a poll, which matches kFingerSpeed at 60 polls a second. A
    // target 1 unit away takes 7 polls.
    _aimX += std::clamp(want - _aimX, -step, step);
    Engine::Vector2 finger;
    if (!FingerFor(_aimX, finger)) {
        // The finger reached the edge of the screen: lift it and put it down in the middle.
        release();
        // Leaves one whole poll with the finger up before the next press, which starts a new drag
        // from the runner's position then.
        _upFrames = 1;
        return;
    }
    input.FeedPointerMove(finger);
}

}  // namespace Pellwick
