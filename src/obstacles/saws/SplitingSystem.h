#pragma once
// Starts the head cuts that saws requested (Split on a runner): marks the runner
// SplitingInProcess and cuts its current head - the piece left by an earlier cut, else the whole
// head - on a worker. When the pieces are back on the main thread the completion re-measures the
// IQ, keeps the lower piece on the head, throws the upper piece away as a physical body and sends
// a worn hat back to the level's first hat stand.
#include "core/Components.h"
#include "core/HatView.h"
#include "platform/ecs/Ecs.h"
#include "splitting/SplitResult.h"
#include "splitting/Splittable.h"

namespace Pellwick {

class CharacterView;
class SceneData;

class SplitingSystem {
public:
    /// Once per pass, at its place in the pipeline.
    void Run();

    /// Seconds the thrown-away upper piece lives.
    static constexpr float UpperPieceLifetime = 3.0f;
    /// Upward speed (units/s) and tumble (radians/s, backwards over the runner's right axis) given to the upper piece.
    static constexpr float UpperPiecePop = 5.0f;
    static constexpr float UpperPieceSpin = 9.0f;

    /// The completion of one cut (main thread): `runner`'s head was `cut` and gave `result`.
    /// An empty result only clears SplitingInProcess; a runner that is gone takes the pieces
    /// with it.
    static void CompleteSplit(const Orvan::Splitting::SplitResult& result, Engine::Ecs::EntityHandle runner,
                              Engine::Ref<CharacterView> character, Engine::Ref<Orvan::Splitting::Splittable> cut,
                              Engine::Ref<SceneData> sceneData);

private:
    Engine::Ecs::Filter<Engine::Ecs::Inc<CharacterRef, Split>, Engine::Ecs::Exc<SplitingInProcess>> _filter;
    Engine::Ecs::WorldRef _world;
    Engine::Ecs::Injected<SceneData> _sceneData;
};

/// The anchor on the cut surface of a piece's mesh object, where a hat sits: its first child, made
/// when it has none.
Engine::Transform* HatAnchorOf(Engine::GameObject& meshObject);

/// Largest y (mesh space) of `mesh`'s vertices; the lowest finite float for no mesh or no vertices.
float HighestVertexY(const Engine::Mesh* mesh);

}  // namespace Pellwick
