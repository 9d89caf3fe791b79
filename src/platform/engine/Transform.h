#pragma once
// Position, rotation and scale of a game object, and the object hierarchy.
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Engine {

class Transform final : public Component {
    ENGINE_COMPONENT(Transform)
public:
    Transform() = default;

    // Local values, relative to the parent.
    const Vector3& LocalPosition() const { return localPosition_; }
    const Quaternion& LocalRotation() const { return localRotation_; }
    const Vector3& LocalScale() const { return localScale_; }
    void SetLocalPosition(const Vector3& p) { localPosition_ = p; }
    void SetLocalRotation(const Quaternion& r) { localRotation_ = glm::normalize(r); }
    void SetLocalScale(const Vector3& s) { localScale_ = s; }
    /// Local rotation as Euler angles in degrees.
    Vector3 LocalEulerAngles() const { return EulerAngles(localRotation_); }
    void SetLocalEulerAngles(const Vector3& degrees) { localRotation_ = Euler(degrees); }

    // World values.
    Vector3 Position() const;
    Quaternion Rotation() const;
    /// World scale, ignoring any shear from rotated non-uniform parents.
    Vector3 LossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& r);
    Vector3 EulerAnglesWorld() const { return EulerAngles(Rotation()); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& r);

    /// Unit vectors of the object's axes in world space.
    Vector3 Forward() const { return Rotation() * Vectors::Forward; }
    Vector3 Right() const { return Rotation() * Vectors::Right; }
    Vector3 Up() const { return Rotation() * Vectors::Up; }
    /// Turns the object so its forward axis is `forward` (world space).
    void SetForward(const Vector3& forward) { SetRotation(LookRotation(forward, Vectors::Up)); }

    Matrix4x4 LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }
    Vector3 TransformPoint(const Vector3& local) const { return Engine::TransformPoint(LocalToWorldMatrix(), local); }
    Vector3 InverseTransformPoint(const Vector3& world) const { return Engine::TransformPoint(WorldToLocalMatrix(), world); }
    /// Rotates a direction (no scale).
    Vector3 TransformDirection(const Vector3& local) const { return Rotation() * local; }
    Vector3 InverseTransformDirection(const Vector3& world) const { return glm::inverse(Rotation()) * world; }

    /// Turns the forward axis towards `worldPoint`, keeping `worldUp` as up.
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vectors::Up);
    /// Rotates by Euler angles in degrees, in local space (`local` true) or world space.
    void Rotate(const Vector3& degrees, bool local = true);
    void Translate(const Vector3& delta) { SetPosition(Position() + delta); }

    // Hierarchy.
    Transform* Parent() const { return parent_; }
    /// Re-parents; `worldPositionStays` keeps the world pose. A null parent makes the object a root.
    /// Refuses (returns false) to make an object its own ancestor.
    bool SetParent(Transform* parent, bool worldPositionStays = true);
    std::size_t ChildCount() const { return children_.size(); }
    Transform& GetChild(std::size_t index) const { return *children_[index]; }
    const std::vector<Transform*>& Children() const { return children_; }
    std::size_t SiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    /// The topmost ancestor (itself for a root).
    Transform& Root();
    bool IsChildOf(const Transform& ancestor) const;
    /// A direct child by name, or a path "a/b/c" of names; null when absent.
    Transform* Find(std::string_view path) const;

    void DescribeFields(FieldVisitor& v) override;

private:
    friend class GameObject;
    friend class SceneManager;
    void DetachFromParent();

    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_ = IdentityRotation();
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace Engine
