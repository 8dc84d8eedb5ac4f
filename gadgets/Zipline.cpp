/*
 * Slides the trolley and derives its sound from the time of the last move. The trigger and both
 * buttons end in moveTowards, which places the trolley and stamps lastMoveTime and movingForward.
 * Update reads those two fields to start, pitch or stop the hum, so no input has to report that
 * the movement ended.
 */
#include "gadgets/Zipline.h"

#include "grab/Grabber.h"
#include "input/InputBridge.h"
#include "platform/audio/AudioSource.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Transform.h"

namespace Orvo {
namespace {

constexpr float kHumSeconds = 0.1f;  // the sound keeps going this long after a move

} // namespace

void Zipline::Start() {
    if (eng::Transform* end = ZiplineEnd.Get()) GetTransform().LookAt(end->GetPosition());
    audioSource = GetComponent<eng::AudioSource>();
}

void Zipline::Update() {
    eng::AudioSource* source = audioSource.Get();
    if (!source) return;
    const eng::Clock& clock = GetClock();
    // With a last move at 5.00 s the hum is on at 5.05 s and off at 5.15 s. The initial stamp of
    // -1 lies outside the window at time 0, so the trolley starts silent.
    if (static_cast<float>(clock.Time) - lastMoveTime < kHumSeconds) {
        source->Pitch = movingForward ? clock.TimeScale : 0.95f * clock.TimeScale;
        if (!source->IsPlaying()) source->Play();
    } else if (source->IsPlaying()) {
        source->Stop();
    }
}

void Zipline::OnTrigger(float triggerValue) {
    if (triggerValue > 0.5f) {
        if (eng::Transform* end = ZiplineEnd.Get()) moveTowards(end->GetPosition(), true);
    }
    GrabbableEvents::OnTrigger(triggerValue);
}

void Zipline::OnButton1() {
    if (eng::Transform* start = ZiplineStart.Get()) moveTowards(start->GetPosition(), false);
    GrabbableEvents::OnButton1();
}

void Zipline::OnButton2() {
    if (eng::Transform* end = ZiplineEnd.Get()) moveTowards(end->GetPosition(), true);
    GrabbableEvents::OnButton2();
}

// Mirroring by example: a trolley at x = 2 going back to x = 0 looks at 2 x 2 - 0 = 4.
void Zipline::moveTowards(eng::Vec3 point, bool forwards) {
    const eng::Clock& clock = GetClock();
    lastMoveTime = static_cast<float>(clock.Time);
    movingForward = forwards;
    eng::Transform& trolley = GetTransform();
    const eng::Vec3 position = trolley.GetPosition();
    // Backwards it faces the point mirrored through itself, so it keeps facing away from where it goes.
    trolley.LookAt(forwards ? point : position * 2.0f - point);
    if (UseLinearMovement) {
        // MoveTowards stops at the point instead of passing it; speed 1 with a 0.02 s fixed step
        // gives 2 cm per call.
        trolley.SetPosition(eng::Vec3::MoveTowards(position, point, ZiplineSpeed * clock.FixedDeltaTime));
    } else {
        // The step shrinks with the way left: at speed 1 and a 0.02 s frame, 10 m away moves 0.2 m
        // and 1 m away moves 0.02 m.
        trolley.SetPosition(eng::Vec3::Lerp(position, point, ZiplineSpeed * clock.DeltaTime));
    }
    InputBridge* bridge = input.Get();
    if (Grabber* holder = thisGrabber.Get(); bridge && holder) bridge->VibrateController(0.1f, 0.1f, 0.1f, holder->HandSide);
}

void Zipline::Reflect(eng::TypeBuilder<Zipline>& t) {
    t.Base<GrabbableEvents>()
        .Field("ZiplineStart", &Zipline::ZiplineStart)
        .Field("ZiplineEnd", &Zipline::ZiplineEnd)
        .Field("ZiplineSpeed", &Zipline::ZiplineSpeed)
        .Field("UseLinearMovement", &Zipline::UseLinearMovement)
        .State("lastMoveTime", &Zipline::lastMoveTime)
        .State("movingForward", &Zipline::movingForward);
}

} // namespace Orvo
