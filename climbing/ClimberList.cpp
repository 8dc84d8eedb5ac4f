#include "climbing/ClimberList.h"

#include "grab/Grabber.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "climbing/Climbable.h"

#include <algorithm>

namespace Orvo {
namespace {

bool Holds(const Grabber* grabber) { return grabber && grabber->HoldingItem(); }

// The grip point's transform, made on the hand's first climb as a child at the hand's own position.
eng::Transform& GripPointOf(Grabber& grab) {
    if (eng::Transform* existing = grab.DummyTransform.Get()) return *existing;
    eng::Transform& hand = grab.GetTransform();
    eng::Transform& made = grab.GetScene().CreateObject("DummyTransform", &hand).GetTransform();
    made.SetPosition(hand.GetPosition());
    made.SetLocalEulerAngles(eng::Vec3::Zero());
    grab.DummyTransform = &made;
    return made;
}

} // namespace

std::unique_ptr<PlayerClimbing> ClimberList::Create() { return std::make_unique<ClimberList>(); }

void ClimberList::AddClimber(Grabbable* climbable, Grabber* grab) {
    if (!climbable || !grab) return;
    if (std::find(climbers.begin(), climbers.end(), grab) != climbers.end()) return;
    eng::Transform& gripPoint = GripPointOf(*grab);
    gripPoint.SetParent(&climbable->GetTransform());
    grab->PreviousPosition = gripPoint.GetPosition();
    climbers.emplace_back(grab);
}

void ClimberList::RemoveClimber(Grabber* grab) {
    const auto listed = std::find(climbers.begin(), climbers.end(), grab);
    if (!grab || listed == climbers.end()) return;
    if (eng::Transform* gripPoint = grab->DummyTransform.Get()) {
        gripPoint->SetParent(&grab->GetTransform());
        gripPoint->SetLocalPosition(eng::Vec3::Zero());
    }
    climbers.erase(listed);
}

bool ClimberList::UpdateGripping() {
    const bool gripping = std::any_of(climbers.begin(), climbers.end(), [](const auto& g) { return Holds(g.Get()); });
    if (!gripping) climbers.clear();
    return gripping;
}

eng::Vec3 ClimberList::PullOfThisFrame() const {
    eng::Vec3 pull = eng::Vec3::Zero();
    for (const eng::Ref<Grabber>& listed : climbers) {
        if (const Grabber* grab = listed.Get(); Holds(grab)) {
            pull = grab->PreviousPosition - grab->GetTransform().GetPosition();
        }
    }
    return pull;
}

void ClimberList::RememberGripPoints() {
    for (const eng::Ref<Grabber>& listed : climbers) {
        Grabber* grab = listed.Get();
        if (!Holds(grab)) continue;
        const eng::Transform* gripPoint = grab->DummyTransform.Get();
        grab->PreviousPosition = (gripPoint ? *gripPoint : grab->GetTransform()).GetPosition();
    }
}

} // namespace Orvo
