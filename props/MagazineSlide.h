#pragma once
// A gun's magazine well: a trigger volume on a child of the gun, whose local y axis is the well's.
// A magazine (a Grabbable whose name holds AcceptableMagazineName) pushed into it is captured: it
// slides only along the well, never past the seat, and snaps home once it comes within
// ClipSnapDistance, where it is held by a fixed joint, cannot be grabbed and its cartridges count as
// the gun's. It is let go when pulled ClipUnsnapDistance out, taken by a grip in the well's grab area
// while the gun is held, or ejected (the gun's button 2). A magazine seats no sooner than 1 s after
// it was grabbed, and nothing is attached or let go within 0.1 s of the last release.
//
// The well's step runs after every per-frame update, so it has the last word on where the
// magazine is. A gun loaded in the scene names its magazine (a child of the well) and that
// magazine's collider as HeldMagazine and HeldCollider: it is seated from the start.

#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

#include <memory>
#include <string>

namespace eng {
class Collider;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class Grabbable;
class Grabber;
class GrabberArea;
class InputBridge;
class RaycastWeapon;

class MagazineSlide : public eng::Component {
public:
    static constexpr float SeatDelayAfterGrab = 1.0f;  // seconds
    static constexpr float ReleaseQuiet = 0.1f;        // seconds after a release without attach or release

    std::string AcceptableMagazineName = "Clip";
    eng::Ref<Grabbable> AttachedWeapon;  // when set, a hand takes the magazine out only while it is held
    float ClipSnapDistance = 0.075f;     // metres
    float ClipUnsnapDistance = 0.15f;
    float EjectForce = 1.0f;  // m/s
    eng::Ref<Grabbable> HeldMagazine;
    eng::Ref<eng::Collider> HeldCollider;  // the magazine's collider that entered, off while captured
    float MagazineDistance = 0.0f;
    bool magazineInPlace = false;
    bool lockedInPlace = false;
    std::shared_ptr<const eng::AudioClip> ClipAttachSound;
    std::shared_ptr<const eng::AudioClip> ClipDetachSound;
    float lastEjectTime = 0.0f;  // game time of the last release

    void Start() override;
    void LateUpdate() override;
    void OnTriggerEnter(eng::Collider& other) override;

    void EjectMagazine();
    // Hands the captured magazine to `grabbedBy`.
    void OnGrabClipArea(Grabber* grabbedBy);

    static void Reflect(eng::TypeBuilder<MagazineSlide>& t);

private:
    void checkGrabClipArea();
    void attachGrabbableMagazine(Grabbable& magazine);
    // Holds the captured magazine at the seat: joined to the gun, out of reach of hands, counted.
    void seat(Grabbable& magazine);
    // Lets the captured magazine go; the magazine, or none when there was none.
    Grabbable* detachMagazine();
    eng::Routine ejectMagazineRoutine(eng::Ref<Grabbable> magazine);
    float now() const;

    eng::Ref<RaycastWeapon> parentWeapon;
    eng::Ref<GrabberArea> grabClipArea;
    eng::Ref<InputBridge> input;
};

} // namespace Orvo
