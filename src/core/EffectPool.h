#pragma once
// Ready-made copies of the effect templates a level sets off (pickup sparkles, head pops, a gate's
// wrong answer): made once when the level starts, switched on where an effect is wanted and off
// again when its clean-up ends, so playing an effect makes no new objects. A template without copies
// left is copied as before.
#include <cstddef>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace Engine {
class Scene;
}

namespace Pellwick {

class EffectPool {
public:
    /// Makes `count` more switched-off copies of `effect` in `scene`, each woken once so that what
    /// its components build on their first enabling is built now.
    void Prepare(Engine::GameObject& effect, std::size_t count, Engine::Scene& scene);
    /// A copy of `effect` switched on at `position` and `rotation`, as a fresh copy starts; a new copy
    /// when every prepared one is in use (or none was prepared).
    Engine::GameObject& Take(Engine::GameObject& effect, const Engine::Vector3& position, const Engine::Quaternion& rotation);

    /// Copies prepared for `effect`, in use or not.
    std::size_t Prepared(const Engine::GameObject& effect) const;
    /// Times Take found no free copy and made a new one.
    std::size_t Misses() const { return _misses; }

private:
    struct Entry {
        const Engine::GameObject* effect;
        std::vector<Engine::Ref<Engine::GameObject>> copies;
    };
    Entry* Find(const Engine::GameObject& effect);
    std::vector<Entry> _entries;
    std::size_t _misses = 0;
};

}  // namespace Pellwick
