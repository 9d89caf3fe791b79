/*
 * Stores position, rotation and scale relative to the parent and derives world values by climbing
 * the parent chain on each call, so nothing is cached or has to be invalidated. World setters turn
 * their argument into the parent's space and store the local result. A hierarchy link has two
 * halves, the child's parent pointer and the parent's child list, and they must change together.
 */
#include "platform/engine/Transform.h"

#include <algorithm>

#include "platform/engine/GameObject.h"

namespace Engine {

Vector3 Transform::Position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

Quaternion Transform::Rotation() const {
    return parent_ ? parent_->Rotation() * localRotation_ : localRotation_;
}

Vector3 Transform::LossyScale() const {
    return parent_ ? parent_->LossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const Vector3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
}

void Transform::SetRotation(const Quaternion& r) {
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->Rotation()) * r : r);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& r) {
    SetPosition(p);
    SetRotation(r);
}

Matrix4x4 Transform::LocalToWorldMatrix() const {
    const Matrix4x4 local = TRS(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->LocalToWorldMatrix() * local : local;
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    const Vector3 dir = worldPoint - Position();
    // A target this close gives no usable direction, so the rotation stays as it is.
    if (glm::length(dir) < 1e-6f) return;
    SetRotation(LookRotation(dir, worldUp));
}

void Transform::Rotate(const Vector3& degrees, bool local) {
    const Quaternion q = Euler(degrees);
    if (local) {
        // Multiplying on the right turns about the object's own axes; on the left, as below, about
        // the world's.
        SetLocalRotation(localRotation_ * q);
    } else {
        SetRotation(q * Rotation());
    }
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &ancestor) return true;
    }
    return false;
}

bool Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return true;
    // IsChildOf counts the object itself, so this refuses both self-parenting and a cycle through
    // a descendant.
    if (parent && parent->IsChildOf(*this)) return false;
    // The world pose must be read before the link changes, because the getters go through parent_.
    const Vector3 worldPos = Position();
    const Quaternion worldRot = Rotation();
    const Vector3 worldScale = LossyScale();
    DetachFromParent();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // Divides per axis: world scale 6 under a parent scale of 2 stores 3. A parent axis of 0
        // stores 0 instead of dividing by it.
        const Vector3 ps = parent_ ? parent_->LossyScale() : Vector3(1);
        localScale_ = Vector3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                              ps.z != 0 ? worldScale.z / ps.z : 0);
    }
    GetGameObject().OnParentChanged();
    return true;
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    // Relies on this object being in the list, since erasing end() is undefined.
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    parent_ = nullptr;
}

std::size_t Transform::SiblingIndex() const {
    if (!parent_) return 0;
    const auto& s = parent_->children_;
    return static_cast<std::size_t>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(std::size_t index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
    // The size is taken after the removal, so index 3 among three children clamps to 2, the last
    // place.
    s.insert(s.begin() + static_cast<std::ptrdiff_t>(std::min(index, s.size())), this);
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(parent_->children_.size());
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty() && current) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        // The first match in sibling order wins, and a later sibling of the same name is not tried
        // if the rest of the path fails.
        for (const Transform* c : current->children_) {
            if (c->GetGameObject().Name() == name) {
                next = c;
                break;
            }
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    // An empty path skips the loop and yields this transform itself.
    return const_cast<Transform*>(current);
}

void Transform::DescribeFields(FieldVisitor& v) {
    v("LocalPosition", localPosition_);
    v("LocalRotation", localRotation_);
    v("LocalScale", localScale_);
}

}  // namespace Engine
