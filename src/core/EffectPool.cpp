/*
 * Keeps switched-off copies of effect templates and hands them out again. Prepare fills an entry
 * per template, and Take switches on the first copy that is off. A copy counts as free simply by
 * being inactive, so nothing has to be given back by a call: its clean-up switches it off.
 */
#include "core/EffectPool.h"

#include "core/AutoDestroyWithScale.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TemplateCopy.h"

namespace Pellwick {

// Templates are matched by address, not by name. The pointer returned is good only until _entries
// grows.
EffectPool::Entry* EffectPool::Find(const Engine::GameObject& effect) {
    for (Entry& entry : _entries) {
        if (entry.effect == &effect) return &entry;
    }
    return nullptr;
}

std::size_t EffectPool::Prepared(const Engine::GameObject& effect) const {
    for (const Entry& entry : _entries) {
        if (entry.effect == &effect) return entry.copies.size();
    }
    return 0;
}

void EffectPool::Prepare(Engine::GameObject& effect, std::size_t count, Engine::Scene& scene) {
    if (count == 0) return;
    Entry* entry = Find(effect);
    if (!entry) entry = &_entries.emplace_back(Entry{&effect, {}});
    // Only copies from this index on are switched on and off below, so a second Prepare does not
    // disturb earlier ones that are in use.
    const std::size_t first = entry->copies.size();
    entry->copies.reserve(first + count);
    Engine::SceneManager& scenes = Engine::SceneManager::Instance();
    for (std::size_t i = 0; i < count; ++i) {
        // Made dormant: nothing of the copy wakes before it is switched on below.
        scenes.BeginBatch();
        Engine::CopyOptions options;
        options.scene = &scene;
        Engine::GameObject& copy = Engine::CopyHierarchy(effect, options);
        copy.SetActive(false);
        scenes.EndBatch();
        // Without this the clean-up would destroy the copy after its first use.
        if (auto* cleanup = copy.GetComponent<AutoDestroyWithScale>()) cleanup->DeactivateWhenDone();
        entry->copies.emplace_back(&copy);
    }
    // All on at once, then all off: first enablings build their buffers and the render lists
    // grow to hold every copy at the same time.
    for (std::size_t i = first; i < entry->copies.size(); ++i) entry->copies[i]->SetActive(true);
    for (std::size_t i = first; i < entry->copies.size(); ++i) entry->copies[i]->SetActive(false);
}

Engine::GameObject& EffectPool::Take(Engine::GameObject& effect, const Engine::Vector3& position, const Engine::Quaternion& rotation) {
    if (Entry* entry = Find(effect)) {
        for (const Engine::Ref<Engine::GameObject>& ref : entry->copies) {
            Engine::GameObject* copy = ref.Get();
            // Skips copies that no longer exist as well as those still playing.
            if (!copy || copy->ActiveSelf()) continue;
            Engine::Transform& t = copy->GetTransform();
            t.SetPositionAndRotation(position, rotation);
            // The clean-up has shrunk a used copy to nothing, so the template's scale is put back.
            // This and the placing come before the switch-on, so the copy wakes in its final place
            // and size.
            t.SetLocalScale(effect.GetTransform().LocalScale());
            copy->SetActive(true);
            return *copy;
        }
    }
    ++_misses;
    return Engine::Instantiate(effect, nullptr, position, rotation);
}

}  // namespace Pellwick
