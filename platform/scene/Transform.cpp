/*
 * Local setters store a value and mark the whole subtree dirty, and the world getters go through
 * UpdateWorld, which refreshes the parent chain before computing its own values. World setters
 * convert their argument into the parent's space and finish in the local setters, so they share
 * the same change check and invalidation. SetParent instead writes the local fields directly,
 * moves the transform between sibling lists (a parent's children or the scene's roots), and marks
 * the subtree dirty once at the end.
 */
#include "platform/scene/Transform.h"

#include "platform/scene/Scene.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace eng {

Transform::Transform() = default;

Transform::~Transform() = default;

namespace {
// Whether two values are the same bit for bit (so -0 differs from 0, and a NaN equals its copy).
template <class T> bool SameBits(const T& a, const T& b) {
    static_assert(std::is_trivially_copyable_v<T>);
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
} // namespace

// Setting the value a transform already has changes nothing: its world pose stays cached and its
// pose version stays put.
void Transform::SetLocalPosition(Vec3 p) {
    if (SameBits(p, localPosition_)) return;
    localPosition_ = p;
    MarkWorldDirty();
}

void Transform::SetLocalRotation(Quat q) {
    // Compared after normalizing because the stored value is normalized; a raw q of another length
    // could differ in its bits yet mean the same rotation.
    Quat normalized = q.Normalized();
    if (SameBits(normalized, localRotation_)) return;
    localRotation_ = normalized;
    MarkWorldDirty();
}

void Transform::SetLocalScale(Vec3 s) {
    if (SameBits(s, localScale_)) return;
    localScale_ = s;
    MarkWorldDirty();
}

// The walk does not stop at children that are already dirty, since every descendant's pose version
// has to grow on each change, even if nobody read the pose in between.
void Transform::MarkWorldDirty() {
    ++poseVersion_;
    worldDirty_ = true;
    for (Transform* child : children_) child->MarkWorldDirty();
}

void Transform::UpdateWorld() const {
    if (!worldDirty_) return;
    if (parent_) {
        // Must come first: the lines below read the parent's cached fields directly, not through
        // its getters.
        parent_->UpdateWorld();
        worldPosition_ = parent_->localToWorld_.MultiplyPoint3x4(localPosition_);
        // Normalized at each level so that rounding error does not build up down a deep hierarchy.
        worldRotation_ = (parent_->worldRotation_ * localRotation_).Normalized();
        // Multiplied axis by axis: a parent scale of (2, 1, 1) and a local scale of (3, 1, 1) give
        // (6, 1, 1).
        lossyScale_ = Vec3::Scale(parent_->lossyScale_, localScale_);
        localToWorld_ = parent_->localToWorld_ * Mat4::TRS(localPosition_, localRotation_, localScale_);
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        lossyScale_ = localScale_;
        localToWorld_ = Mat4::TRS(localPosition_, localRotation_, localScale_);
    }
    worldDirty_ = false;
}

Vec3 Transform::GetPosition() const {
    UpdateWorld();
    return worldPosition_;
}

Quat Transform::GetRotation() const {
    UpdateWorld();
    return worldRotation_;
}

Vec3 Transform::GetLossyScale() const {
    UpdateWorld();
    return lossyScale_;
}

const Mat4& Transform::GetLocalToWorldMatrix() const {
    UpdateWorld();
    return localToWorld_;
}

void Transform::SetPosition(Vec3 p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

// Solves parent * local = q for local, the inverse of the product UpdateWorld forms.
void Transform::SetRotation(Quat q) {
    SetLocalRotation(parent_ ? Quat::Inverse(parent_->GetRotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // Asking for the current parent also leaves the sibling order as it is.
    if (parent == parent_) return;
    // A transform cannot move below itself.
    if (parent && parent->IsChildOf(*this)) return;
    // Captured before the links change, because afterwards the getters would work from the new
    // parent.
    Vec3 worldPosition = GetPosition();
    Quat worldRotation = GetRotation();
    Vec3 worldScale = GetLossyScale();
    Scene& scene = GetScene();
    scene.MarkHierarchyChanged();
    if (parent_) {
        std::erase(parent_->children_, this);
    } else {
        scene.RemoveRoot(*this);
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
    } else {
        scene.AddRoot(*this);
    }
    if (worldPositionStays) {
        Vec3 parentScale = parent_ ? parent_->GetLossyScale() : Vec3::One();
        // A parent axis scaled to zero cannot be divided out, so the world scale is used as the
        // local one there. Otherwise a world scale of 2 under a parent scale of 4 becomes 0.5.
        auto divide = [](float a, float b) { return b != 0.0f ? a / b : a; };
        localScale_ = {divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                       divide(worldScale.z, parentScale.z)};
        localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPosition) : worldPosition;
        localRotation_ = parent_ ? (Quat::Inverse(parent_->GetRotation()) * worldRotation).Normalized() : worldRotation;
    }
    MarkWorldDirty();
    GetGameObject().RefreshActiveInHierarchy();
    // Runs last, so components that react see the new parent and local pose already in place.
    NotifyParentChanged();
}

void Transform::NotifyParentChanged() {
    const auto& components = GetGameObject().GetComponentList();
    for (std::size_t i = 0; i < components.size(); ++i) components[i]->OnTransformParentChanged();
    // Indexed with the size read again on each pass, so a callback that adds children leaves no
    // dangling iterator here.
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->NotifyParentChanged();
}

int Transform::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : GetScene().roots_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    Scene& scene = GetScene();
    scene.MarkHierarchyChanged();
    auto& list = parent_ ? parent_->children_ : scene.roots_;
    std::erase(list, this);
    // Clamped after the removal, when the list is one shorter: in a list of three, index 3 becomes
    // 2, the last place.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

// The size still counts this transform, so it is one past the last valid index; the clamp in
// SetSiblingIndex brings it back.
void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(parent_ ? parent_->children_.size() : GetScene().roots_.size())); }

// Follows one name per pass: "Arm/Hand" first selects the child "Arm", then looks for "Hand" among
// its children. The first child with a matching name is taken, with no return to later ones of the
// same name. An empty path gives nullptr.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty() && current) {
        std::size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->children_) {
            if (child->GetGameObject().GetName() == name) {
                next = child;
                break;
            }
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current == this ? nullptr : current);
}

Transform& Transform::GetRoot() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &ancestor) return true;
    }
    return false;
}

void Transform::Translate(Vec3 delta, Space relativeTo) {
    // TransformDirection rotates without scaling, so the distance moved does not depend on the
    // transform's scale.
    SetPosition(GetPosition() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(Vec3 eulerDegrees, Space relativeTo) {
    Quat q = Quat::Euler(eulerDegrees);
    if (relativeTo == Space::Self) {
        // Multiplying on the right turns about the transform's own axes; the world branch
        // multiplies on the left to turn about the world's.
        SetLocalRotation(localRotation_ * q);
    } else {
        SetRotation(q * GetRotation());
    }
}

void Transform::Rotate(Vec3 axis, float degrees, Space relativeTo) {
    if (relativeTo == Space::Self) {
        SetLocalRotation(localRotation_ * Quat::AngleAxis(degrees, axis));
    } else {
        SetRotation(Quat::AngleAxis(degrees, axis) * GetRotation());
    }
}

// Swings the offset from the point and turns the transform by the same rotation. With the point at
// the origin, 180 degrees about Y takes (1, 0, 0) to (-1, 0, 0).
void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat q = Quat::AngleAxis(degrees, axis);
    SetPosition(point + q * (GetPosition() - point));
    SetRotation(q * GetRotation());
}

void Transform::LookAt(Vec3 worldPosition, Vec3 worldUp) {
    Vec3 forward = worldPosition - GetPosition();
    // A target closer than about 1e-6 units gives no usable direction, so the rotation is left
    // alone.
    if (forward.SqrMagnitude() > 1e-12f) SetRotation(Quat::LookRotation(forward, worldUp));
}

} // namespace eng
