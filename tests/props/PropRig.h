#pragma once
// The props' test scene: the two hands of the grab tests under real gravity, every library's types,
// the resource store over the project's assets (so props come from their templates), and the silent
// audio device, whose record tells what played. Frames are 1/50 s, one physics step each.

#include "platform/audio/null/NullAudioBackend.h"
#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"
#include "platform/scene/GameObject.h"
#include "tests/grab/GrabRig.h"

#include <string>
#include <vector>

namespace Orvo {
class Arrow;
class Bow;
}

namespace testing_support {

class PropRig : public GrabRig {
public:
    PropRig();

    // An instance of the template `name` at a pose, awake.
    eng::GameObject& Place(const std::string& name, eng::Vec3 position, eng::Quat rotation = eng::Quat::Identity());
    // A static box, or one with a body of its own (kinematic or not).
    enum class Body { None, Dynamic, Kinematic };
    eng::GameObject& AddBlock(const std::string& name, eng::Vec3 position, eng::Vec3 size, Body body = Body::None);
    // Grips with `hand` where it is and steps until the hold has taken.
    void Grab(GrabHand& hand);
    // What the audio device played from clips of this name, oldest first.
    std::vector<eng::AudioPlayRecord> Played(const std::string& clip) const;

    eng::NullAudioBackend* audio = nullptr;
};

// A bow built in code, laid out as the bow model is: its origin is the string's rest, where the nock
// sits undrawn; the arrow rest and the grip are 0.17 m ahead along +z; the ArrowGrabArea is a 0.08 m
// trigger sphere at the string; the upper limb bends on a BowArm. It draws its arrows from the
// "Arrow2" template.
struct TestBow {
    static constexpr float Brace = 0.17f;

    TestBow(PropRig& rig, eng::Vec3 gripPosition);
    // Takes the bow into the left hand, where its grip is.
    void TakeInLeftHand();
    // The right hand to the string, trigger pulled: a new arrow is nocked.
    void NockFromString();
    // The nock's rest in the world, as the bow is held now.
    eng::Vec3 StringRest() const;
    // The right hand drawn straight back from the string by `metres` over `frames` frames.
    void Draw(float metres, int frames);

    PropRig& rig;
    Orvo::Bow* bow = nullptr;
    Orvo::Grabbable* grabbable = nullptr;
    eng::Transform* knock = nullptr;
    eng::Transform* upperLimb = nullptr;
};

} // namespace testing_support
