#pragma once
// A bot that plays a level through the pointer, as a person's finger would: it presses the play
// area to start, then holds the finger down and slides it sideways. Each frame it reads the road
// ahead of the runner (brains, rotten brains, hats, saws, doors, the right panel of the next gate)
// and picks the best line with a small search over lanes and distance that a finger can follow.
// A door is judged by the IQ the runner will have there on that line: passed, or a bang.
//
// The bot is an input source: the app (with --autoplay) or a test polls it in place of the window
// or a script. An inner source (the window) may be kept for its quit and resize events.
#include <array>
#include <cstddef>
#include <vector>

#include "core/Components.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/input/InputSource.h"

namespace Engine {
class Camera;
class GameObject;
class SplineComputer;
}  // namespace Engine

namespace Pellwick {

namespace Wrappers {
class Collectable;
}
class Door;
class HatView;
class HeadSawObstacle;
class MathObstacle;
struct RuntimeData;

class Autoplay final : public Engine::InputSource {
public:
    enum class Aim {
        Best,   ///< brains, hats and right panels; around saws and rotten brains
        Wrong,  ///< everything the other way round: a player who loses on purpose
        Doorless,  ///< as Best, but around every door it can go around, opening none
    };

    explicit Autoplay(Aim aim = Aim::Best, Engine::InputSource* inner = nullptr);

    void Poll(double gameTime, Engine::Input& input) override;

    /// How fast the finger moves the runner sideways, units a second.
    static constexpr float kFingerSpeed = 9.0f;

private:
    struct Item {
        const Engine::SplineComputer* route = nullptr;
        float distance = 0;  ///< along the route, units
        float lateral = 0;   ///< offset from the route's centre line, units
    };
    struct Pickup : Item {
        Engine::Ref<Wrappers::Collectable> collectable;
        int value = 0;
    };
    struct HatItem : Item {
        Engine::Ref<HatView> hat;
    };
    struct SawItem : Item {
        Engine::Ref<HeadSawObstacle> saw;
    };
    struct GateItem : Item {
        Engine::Ref<MathObstacle> gate;
    };
    struct DoorItem : Item {
        Engine::Ref<Pellwick::Door> door;
        float halfWidth = 0;  ///< of its trigger, across the road
    };

    static constexpr int kLanes = 17;
    static constexpr int kSlices = 90;
    static constexpr float kSlice = 0.5f;  ///< units of road per slice

    /// Reads the level's obstacles once per play, when the play begins.
    void Scan(const Engine::SplineComputer& playerRoute);
    bool Locate(const Engine::Vector3& world, Item& out) const;
    /// The lateral offset to steer to now, for a runner of IQ `iq`.
    float PlanLane(const Engine::SplineComputer& route, float along, float x, float halfWidth, bool wearsHat, float iq);
    void AddReward(const Item& item, float along, float radius, float reward);
    /// _value from _reward: the best total from each slice and lane on, moving at most `reach` lanes a slice.
    void Solve(int reach);
    /// The lane of the best line `slices` slices after slice `from`, where it is on `lane`.
    int Follow(int lane, int from, int slices, int reach) const;
    /// Where the finger goes for the runner to stand at `x`; false when it is off the screen.
    bool FingerFor(float x, Engine::Vector2& out) const;
    /// On the win or lose screen: taps its next button, as a player goes on.
    void TapNext(Engine::Input& input, State state);

    Aim _aim;
    Engine::InputSource* _inner;
    const RuntimeData* _scanned = nullptr;
    std::vector<const Engine::SplineComputer*> _routes;
    std::vector<Pickup> _pickups;
    std::vector<HatItem> _hats;
    std::vector<SawItem> _saws;
    std::vector<GateItem> _gates;
    std::vector<DoorItem> _doors;
    std::array<std::array<float, kLanes>, kSlices> _reward{};
    std::array<std::array<float, kLanes>, kSlices> _value{};
    std::array<std::array<float, kLanes>, kSlices> _iq{};  ///< IQ gained in each slice and lane
    std::array<float, kLanes> _laneX{};

    // The finger.
    bool _down = false;
    bool _pressedToStart = false;
    int _upFrames = 0;
    int _resultFrames = 0;
    /// Frames polled since the level's first, logged when it ends.
    int _frames = 0;
    float _aimX = 0;
    // The drag as the steering measures it: where it began and how deep its plane lies.
    Engine::Vector3 _dragStart{0, 0, 0};
    float _dragStartX = 0;
    float _dragDepth = 0;
    const Engine::Camera* _camera = nullptr;
    float _controlPercent = 1;
};

}  // namespace Pellwick
