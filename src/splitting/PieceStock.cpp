#include "splitting/PieceStock.h"

#include "platform/engine/SceneManager.h"
#include "platform/engine/TemplateCopy.h"
#include "platform/engine/Transform.h"

namespace Orvan::Splitting {

void PieceStock::Prepare(Engine::GameObject& original, std::size_t count, const std::function<void(Engine::GameObject&)>& made) {
    if (count == 0) return;
    const std::size_t first = _copies.size();
    _copies.reserve(first + count);
    Engine::SceneManager& scenes = Engine::SceneManager::Instance();
    Engine::Transform* parent = original.GetTransform().Parent();
    for (std::size_t i = 0; i < count; ++i) {
        // Made dormant: nothing of the copy wakes before it is switched on below.
        scenes.BeginBatch();
        Engine::GameObject& copy = Engine::Instantiate(original, parent);
        copy.SetActive(false);
        scenes.EndBatch();
        if (made) made(copy);
        _copies.emplace_back(&copy);
    }
    // All on at once, then all off: first enablings run now, and the lists of what is drawn and
    // simulated grow to hold every copy at the same time.
    for (std::size_t i = first; i < _copies.size(); ++i) _copies[i]->SetActive(true);
    for (std::size_t i = first; i < _copies.size(); ++i) _copies[i]->SetActive(false);
}

Engine::GameObject* PieceStock::Take(const Engine::GameObject& source, Engine::Transform* parent) {
    while (!_copies.empty()) {
        Engine::GameObject* copy = _copies.back().Get();
        _copies.pop_back();
        if (!copy || copy->IsDestroyRequested()) continue;
        Engine::Transform& t = copy->GetTransform();
        const Engine::Transform& from = source.GetTransform();
        if (t.Parent() != parent) t.SetParent(parent, false);
        t.SetLocalPosition(from.LocalPosition());
        t.SetLocalRotation(from.LocalRotation());
        t.SetLocalScale(from.LocalScale());
        copy->SetLayer(source.Layer());
        copy->SetActive(source.ActiveSelf());
        return copy;
    }
    return nullptr;
}

std::size_t PieceStock::Ready() const {
    std::size_t ready = 0;
    for (const Engine::Ref<Engine::GameObject>& copy : _copies) ready += copy && !copy->IsDestroyRequested() ? 1 : 0;
    return ready;
}

}  // namespace Orvan::Splitting
