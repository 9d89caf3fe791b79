#pragma once
// Ready-made copies of an object for the pieces of splits to come, made while a level loads (it
// knows how many cuts it can take), so that a cut in play makes no new objects. The copies are of
// the object as it stood when they were made, switched off beside it; a copy taken is placed as
// the source of the cut stands, under the source's parent, switched on or off as the source is.
// Taken copies are the caller's: they are destroyed, as new copies are, when done with.

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace Orvan::Splitting {

class PieceStock {
public:
    /// Makes `count` more copies of `original` beside it, each woken once (switched on and off)
    /// so that what its components build on their first enabling is built now; `made` (may be
    /// empty) sees each copy first. Main thread.
    void Prepare(Engine::GameObject& original, std::size_t count, const std::function<void(Engine::GameObject&)>& made = {});
    /// A ready copy under `parent` with `source`'s local pose and switch, or null when none is
    /// left. Main thread.
    Engine::GameObject* Take(const Engine::GameObject& source, Engine::Transform* parent);
    /// Copies not taken yet (and not destroyed meanwhile).
    std::size_t Ready() const;

private:
    std::vector<Engine::Ref<Engine::GameObject>> _copies;  // the next one taken is the last
};

}  // namespace Orvan::Splitting
