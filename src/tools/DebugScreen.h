#pragma once
// The debug panel of development builds: a slider for the steering gain and a button per level
// that opens it at once.
#include "menus/Screen.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "tools/ExposedValueSlider.h"

namespace Pellwick {

struct StaticData;

class DebugScreen final : public Screen {
    ENGINE_COMPONENT(DebugScreen)
public:
    /// Canvas units between the tops of two entries.
    static constexpr float kEntryPitch = 150.0f;

    /// The tuning asset the panel edits; empty: the one in the StaticData service slot.
    Pellwick::StaticData* configuration = nullptr;
    /// Template of a level button (the first text inside it gets the level's name).
    Engine::Ref<Engine::GameObject> Button;
    /// Where the entries are made, one below the other.
    Engine::Ref<Engine::Transform> Root;
    Engine::Ref<ExposedValueSlider> ExposedValueSliderPrefab;

    void DescribeFields(Engine::FieldVisitor& v) override;

protected:
    void Start() override;

private:
    /// Puts entry number `index` in its row under Root.
    static void PlaceEntry(Engine::GameObject& entry, int index);
};

}  // namespace Pellwick
