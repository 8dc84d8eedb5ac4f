/*
 * Polls the part's local y angle once a frame and turns it into change events, detent clicks and
 * label text. Update compares the angle with the one kept from the frame before, then rounds it to
 * a detent and compares that with the last detent, so the two events fire independently and the
 * raw one goes first. DetentStep supplies the rounding step and may rewrite SnapDegrees on the
 * way. Start must have run for OnRelease to find the body it stops.
 */
#include "controls/HingeHelper.h"

#include "controls/ControlSound.h"
#include "grab/Grabbable.h"
#include "grab/Grabber.h"
#include "input/InputBridge.h"
#include "platform/audio/AudioFields.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Strings.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Text.h"

#include <cmath>
#include <string>

namespace Orvo {
namespace {

constexpr float PulseFrequency = 0.5f;
constexpr float PulseSeconds = 0.01f;
constexpr float SmallestDetentDegrees = 0.01f;

// A whole number with group separators ("1,234", "-5"), rounded half away from zero.
std::string WholeWithGroups(float value) {
    const long long whole = std::llround(static_cast<double>(value));
    std::string digits = std::to_string(whole < 0 ? -whole : whole);
    // Commas go in from the right so earlier insertions don't shift later positions: "1234567"
    // gets one at 4, then at 1, giving "1,234,567". Stopping above 0 keeps "123" from gaining a
    // leading comma.
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<std::size_t>(i), ",");
    return whole < 0 ? "-" + digits : digits;
}

} // namespace

void HingeHelper::Start() { rigid = GetComponent<eng::Rigidbody>(); }

void HingeHelper::Update() {
    float degrees = GetTransform().GetLocalEulerAngles().y;
    // A full turn is the same pose as 0, so it must not count as a change.
    if (degrees == 360.0f) degrees = 0.0f;
    // The comparison is exact and lastDegrees starts at 0, so a part that begins at another angle
    // reports on its first frame.
    if (degrees != lastDegrees) OnHingeChange(degrees);
    lastDegrees = degrees;

    const float step = DetentStep();
    float snapped = degrees;
    if (step > 0.0f) {
        // With a step of 5, 358 degrees gives 71.6, rounds to 72 and lands on 360, which is folded
        // to 0 so that one pose has one detent. Ties go to the even multiple: 12.5 becomes 10.
        snapped = eng::Mathf::RoundHalfEven(degrees / step) * step;
        if (snapped == 360.0f) snapped = 0.0f;
        if (SnapToDegrees && snapped != lastSnapDegrees) OnSnapChange(snapped);
        if (SnapToDegrees) lastSnapDegrees = snapped;
    }
    if (eng::Text* label = LabelToUpdate.Get()) label->SetText(WholeWithGroups(SnapToDegrees ? snapped : degrees));
}

float HingeHelper::DetentStep() {
    // A step that is not positive has no detents (the division would give infinities or NaN).
    if (!(SnapDegrees > 0.0f) || !std::isfinite(SnapDegrees)) return 0.0f;
    if (SnapDegrees >= SmallestDetentDegrees) return SnapDegrees;
    // Smaller, an angle over the step overflows to infinity and the detent to infinity or NaN.
    if (!warnedOfStep) {
        eng::Log::Warning("HingeHelper on " + GetGameObject().GetName() + ": SnapDegrees " +
                          eng::Strings::FloatToString(SnapDegrees) + " is smaller than a detent can be; using " +
                          eng::Strings::FloatToString(SmallestDetentDegrees));
        warnedOfStep = true;
    }
    // Written back to the field, so later calls return it through the check above.
    SnapDegrees = SmallestDetentDegrees;
    return SnapDegrees;
}

void HingeHelper::OnHingeChange(float hingeAmount) { onHingeChange.Invoke(hingeAmount); }

void HingeHelper::OnSnapChange(float yAngle) {
    if (eng::Transform* graphics = SnapGraphics.Get()) {
        const eng::Vec3 e = graphics->GetLocalEulerAngles();
        graphics->SetLocalEulerAngles({e.x, yAngle, e.z});
    }
    PlayControlSound(*this, SnapSound, RandomizePitch);
    const Grabbable* part = grab.Get();
    const Grabber* hand = thisGrabber.Get();
    if (part && part->BeingHeld() && hand && SnapHaptics > 0.0f) {
        if (InputBridge* bridge = InputBridge::Instance()) bridge->VibrateController(PulseFrequency, SnapHaptics, PulseSeconds, hand->HandSide);
    }
    // Listeners run last, when the graphics already show the new detent, but lastSnapDegrees still
    // holds the old one.
    onHingeSnapChange.Invoke(yAngle);
}

void HingeHelper::OnRelease() {
    if (eng::Rigidbody* body = rigid.Get()) {
        body->SetVelocity({});
        body->SetAngularVelocity({});
    }
    GrabbableEvents::OnRelease();
}

void HingeHelper::Reflect(eng::TypeBuilder<HingeHelper>& t) {
    using T = HingeHelper;
    // Registered names are separate strings: the last two have an underscore their members lack,
    // so renaming a member does not rename its entry.
    t.Base<GrabbableEvents>()
        .Field("SnapToDegrees", &T::SnapToDegrees)
        .Field("SnapDegrees", &T::SnapDegrees)
        .Field("SnapGraphics", &T::SnapGraphics)
        .Field("SnapSound", &T::SnapSound)
        .Field("RandomizePitch", &T::RandomizePitch)
        .Field("SnapHaptics", &T::SnapHaptics)
        .Field("LabelToUpdate", &T::LabelToUpdate)
        .Field("onHingeChange", &T::onHingeChange)
        .Field("onHingeSnapChange", &T::onHingeSnapChange)
        .State("_lastDegrees", &T::lastDegrees)
        .State("_lastSnapDegrees", &T::lastSnapDegrees);
}

} // namespace Orvo
