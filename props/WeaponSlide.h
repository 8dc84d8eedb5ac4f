#pragma once
// The grabbable slide of a gun, a child of the gun's object that moves along its local z between a
// forward stop (MaxLocalZ) and a back stop (MinLocalZ). Pulled to the back stop it charges the gun
// once (ejecting what is in the chamber and chambering the next round) and disarms; back at the
// forward stop it re-arms. The gun locks it back after its last round; a grab of the slide or the
// gun's button 1 releases it, which charges the gun once without ejecting, and the slide then
// re-arms when it is next at the forward stop.
//
// The racking sounds are two ranges of the slide's audio source's clip: back 0 to 0.2 s, forward
// 0.2 to 0.35 s. While the gun is not held the slide's body weighs next to nothing, so that it
// does not drag the gun about.

#include "platform/audio/AudioClip.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

#include <memory>

namespace eng {
class AudioSource;
class Rigidbody;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class Grabbable;
class RaycastWeapon;

class WeaponSlide : public eng::Component {
public:
    static constexpr float BackSoundStart = 0.0f;  // seconds into the racking clip
    static constexpr float BackSoundEnd = 0.2f;
    static constexpr float ForwardSoundEnd = 0.35f;

    float MinLocalZ = -0.03f;  // the back stop
    float MaxLocalZ = 0.0f;    // the forward stop
    bool slidingBack = true;   // armed: the back stop charges the gun
    bool LockedBack = false;   // held at the back stop by the gun
    std::shared_ptr<const eng::AudioClip> SlideReleaseSound;
    std::shared_ptr<const eng::AudioClip> LockedBackSound;
    bool ZeroMassWhenNotHeld = true;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    void LockBack();
    void UnlockBack();

    static void Reflect(eng::TypeBuilder<WeaponSlide>& t);

private:
    bool slideOrGunHeld() const;
    void placeAt(float localZ);
    void onBackStop();
    void onForwardStop();

    eng::Ref<RaycastWeapon> parentWeapon;
    eng::Ref<Grabbable> parentGrabbable;
    eng::Vec3 initialLocalPos;
    eng::Ref<Grabbable> thisGrabbable;
    eng::Ref<eng::AudioSource> audioSource;
    eng::Ref<eng::Rigidbody> rigid;
    float initialMass = 1.0f;
};

} // namespace Orvo
