#pragma once
// Draws one frame in N and skips the others, so that a replay runs as fast as the game logic
// allows where drawing is the slow part (a software-rendered browser, an offscreen run).
#include <cstdint>

#include "platform/engine/FrameHooks.h"

namespace Pellwick {

class DrawEveryNth final : public Engine::RenderHook {
public:
    /// Draws with `renderer` on frames N, 2N, ... (N 1 or more), the last of each animation frame's batch.
    DrawEveryNth(Engine::RenderHook& renderer, std::uint64_t n) : _renderer(renderer), _n(n) {}

    void Render() override;

private:
    Engine::RenderHook& _renderer;
    std::uint64_t _n;
    std::uint64_t _frame = 0;
};

}  // namespace Pellwick
