#pragma once
// Makes a hand whose body is not simulated solid only in chosen poses: its solid colliders are on
// while it makes a fist or points (or always, or while holding, as set), and off while it holds an
// item and for 0.1 s after it lets go, so that what it drops is not knocked away.

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

#include <vector>

namespace eng {
class Collider;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class Grabber;
class HandController;

class HandCollision : public eng::Component {
public:
    eng::Ref<HandController> HandControl;  // source of GripAmount and PointAmount
    eng::Ref<Grabber> HandGrabber;         // this hand's grabber
    bool EnableHandCollision = true;       // off: the colliders are left as they are
    bool EnableCollisionOnPoint = true;
    bool EnableCollisionOnFist = true;
    bool EnableCollisionOnAllPoses = false;
    bool EnableCollisionDuringGrab = false;
    float PointAmount = 0.0f;  // the hand controller's values of this frame
    float GripAmount = 0.0f;
    bool MakingFist = false;
    std::vector<eng::Ref<eng::Collider>> handColliders;  // every solid collider below, from start

    void Start() override;
    void Update() override;

    static void Reflect(eng::TypeBuilder<HandCollision>& t);

private:
    bool solid(bool holding, bool pointing) const;
};

} // namespace Orvo
