#pragma once
// Settings shared by everything below an object: an alpha that multiplies the alpha of every
// element drawn below it, and two switches for the pointer. Groups nest: alphas multiply, and a
// switch that is off in any group above an element is off for it, up to a group that ignores its
// parents.
#include "platform/engine/Behaviour.h"

namespace Engine {
class GameObject;
}  // namespace Engine

namespace Engine::Ui {


class CanvasGroup final : public Behaviour {
    ENGINE_COMPONENT(CanvasGroup)
public:
    /// Multiplies the alpha of the elements below, 0 (invisible) to 1.
    float alpha = 1.0f;
    /// Off: the widgets below do not react to the pointer (they still stop it from reaching
    /// what lies beneath them).
    bool interactable = true;
    /// Off: the elements below are transparent to the pointer; it reaches what lies beneath.
    bool blocksRaycasts = true;
    /// The groups above this one do not count for the elements below it.
    bool ignoreParentGroups = false;

    float Alpha() const { return alpha; }
    void SetAlpha(float a) { alpha = Clamp01(a); }

    void DescribeFields(FieldVisitor& v) override;
};

/// The combined effect of the live groups at and above an object.
struct GroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    /// The state below `group`, inside this state.
    GroupState Enter(const CanvasGroup& group) const;
};

/// The groups' combined state for `object` (its own groups included), walking up its ancestors.
GroupState ComputeGroupState(const GameObject& object);

}  // namespace Engine::Ui
