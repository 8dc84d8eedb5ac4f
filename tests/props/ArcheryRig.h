#pragma once
// For the bow and arrow tests on the props' rig: a bow built in code, laid out as the bow model is
// (its origin is the string's rest, where the nock sits undrawn; the arrow rest and the grip are
// 0.17 m ahead along +z; the ArrowGrabArea is a 0.08 m trigger sphere at the string; the upper limb
// bends on a BowArm), which draws its arrows from the "Arrow2" template; and what the audio device
// played of one clip.

#include "platform/audio/null/NullAudioBackend.h"
#include "platform/core/Vec3.h"
#include "tests/props/PropsRig.h"

#include <string>
#include <vector>

namespace Orvo {
class Bow;
}

namespace testing_support {

struct TestBow {
    static constexpr float Brace = 0.17f;

    TestBow(PropsRig& rig, eng::Vec3 gripPosition);
    // Closes the left hand, which is at the grip.
    void TakeInLeftHand();
    // The right hand to the string, trigger pulled: a new arrow is nocked.
    void NockFromString();
    // The nock's rest in the world, as the bow is held now.
    eng::Vec3 StringRest() const;
    // The right hand drawn straight back from the string by `metres` over `frames` frames.
    void Draw(float metres, int frames);

    PropsRig& rig;
    Orvo::Bow* bow = nullptr;
    Orvo::Grabbable* grabbable = nullptr;
    eng::Transform* knock = nullptr;
    eng::Transform* upperLimb = nullptr;
};

// Every start of the clip of that name, oldest first.
std::vector<eng::AudioPlayRecord> ClipRecords(const PropsRig& rig, const std::string& clip);

} // namespace testing_support
