#pragma once
// Position, rotation and scale of a GameObject, local to its parent, and the parent/child hierarchy.
// World values are derived on demand and cached until this transform or an ancestor changes; setting
// a local value that is already there (bit for bit) changes nothing.

#include "platform/core/Mat4.h"
#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"

#include <string_view>
#include <vector>

namespace eng {

enum class Space { World, Self };

class Transform : public Component {
public:
    Transform();
    ~Transform() override;

    Vec3 GetLocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p);
    Quat GetLocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quat q);
    Vec3 GetLocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);
    Vec3 GetLocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Quat::Euler(degrees)); }

    Vec3 GetPosition() const;
    void SetPosition(Vec3 p);
    Quat GetRotation() const;
    void SetRotation(Quat q);
    void SetPositionAndRotation(Vec3 p, Quat q);
    Vec3 GetEulerAngles() const { return GetRotation().EulerAngles(); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }
    // World scale, ignoring the shear that rotated non-uniform parents would add.
    Vec3 GetLossyScale() const;

    Vec3 GetForward() const { return GetRotation() * Vec3::Forward(); }
    Vec3 GetUp() const { return GetRotation() * Vec3::Up(); }
    Vec3 GetRight() const { return GetRotation() * Vec3::Right(); }
    void SetForward(Vec3 forward) { SetRotation(Quat::LookRotation(forward)); }

    Transform* GetParent() const { return parent_; }
    // Re-parents (nullptr: to the scene root). With worldPositionStays the world pose is kept,
    // otherwise the local pose is. The transform becomes its new parent's last child.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int GetChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_[static_cast<std::size_t>(index)]; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Finds a descendant by a path of names separated by '/' ("Arm/Hand"), inactive ones included.
    Transform* Find(std::string_view path) const;
    Transform& GetRoot();
    // True when this is `ancestor` or lies below it.
    bool IsChildOf(const Transform& ancestor) const;

    Vec3 TransformPoint(Vec3 p) const { return GetLocalToWorldMatrix().MultiplyPoint3x4(p); }
    Vec3 InverseTransformPoint(Vec3 p) const { return GetWorldToLocalMatrix().MultiplyPoint3x4(p); }
    Vec3 TransformDirection(Vec3 d) const { return GetRotation() * d; }
    Vec3 InverseTransformDirection(Vec3 d) const { return Quat::Inverse(GetRotation()) * d; }
    Vec3 TransformVector(Vec3 v) const { return GetLocalToWorldMatrix().MultiplyVector(v); }
    Vec3 InverseTransformVector(Vec3 v) const { return GetWorldToLocalMatrix().MultiplyVector(v); }

    void Translate(Vec3 delta, Space relativeTo = Space::Self);
    void Rotate(Vec3 eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(Vec3 axis, float degrees, Space relativeTo = Space::Self);
    void RotateAround(Vec3 point, Vec3 axis, float degrees);
    void LookAt(Vec3 worldPosition, Vec3 worldUp = Vec3::Up());

    const Mat4& GetLocalToWorldMatrix() const;
    Mat4 GetWorldToLocalMatrix() const { return GetLocalToWorldMatrix().Inverse(); }

    // Grows whenever the world pose may have changed (this transform or an ancestor was given a new
    // local value, a parent or a replacement transform).
    std::uint64_t GetPoseVersion() const { return poseVersion_; }

private:
    friend class GameObject;
    friend class Scene;

    void MarkWorldDirty();
    void UpdateWorld() const;
    void NotifyParentChanged();

    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::One();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    std::uint64_t poseVersion_ = 0;

    mutable bool worldDirty_ = true;
    mutable Mat4 localToWorld_;
    mutable Vec3 worldPosition_;
    mutable Quat worldRotation_;
    mutable Vec3 lossyScale_ = Vec3::One();
};

} // namespace eng

#include "platform/scene/GameObject.h"
