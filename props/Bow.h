#pragma once
// A two-handed bow. One hand holds the bow (its Grabbable); the other nocks an arrow, either by
// bringing a held arrow into the ArrowGrabArea at the string or by pulling its trigger there to draw
// a new one from the resource store, and pulls back. The nock (ArrowKnock) follows the drawing hand
// up to MaxStringDistance from its rest; the draw is reported as DrawPercent, with a haptic tick at
// each step of the draw table passed and the draw sound once past 30 %. Letting go of the arrow's
// grab input shoots it along the arrow at BowForce metres per second per metre of draw; dropping the
// bow shoots a nocked arrow with the draw it has. Without an arrow the string eases back to rest.
//
// The draw never goes past full: a hand beyond MaxStringDistance holds the nock at full draw on the
// line towards the hand, and draw, percentage and launch speed stay those of a full draw. The haptic
// table ticks each of its steps once per draw, in rising order as the draw passes them and at least
// HapticSpacing apart (a fast pull catches up step by step, then a still draw ticks no more), never
// while the draw eases back; letting the string down below the first step arms the table again.

#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "props/DrawDefinition.h"

#include <string>
#include <vector>

namespace eng {
class AudioSource;
class Text;
class Transform;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class Arrow;
class Grabbable;
class Grabber;
class InputBridge;

class Bow : public eng::Component {
public:
    static constexpr float DrawTrigger = 0.75f;      // the free hand's trigger that draws an arrow from the string
    static constexpr float ReleaseInput = 0.2f;      // at or below: the drawing hand has let go
    static constexpr float DrawSoundPercent = 30.0f;
    static constexpr float HapticSpacing = 0.11f;    // seconds of game time between ticks
    static constexpr float HapticSeconds = 0.1f;
    static constexpr float DrawSoundStart = 0.0f;    // the bow clip's draw and release ranges, seconds
    static constexpr float DrawSoundEnd = 1.66f;
    static constexpr float ReleaseSoundStart = 1.67f;
    static constexpr float ReleaseSoundEnd = 2.2f;
    static constexpr float LabelRounding = 1e-3f;  // percent

    float BowForce = 50.0f;  // arrow speed per metre of draw, m/s per m
    std::string ArrowTemplateName = "Arrow2";
    bool CanGrabArrowFromKnock = true;
    eng::Ref<eng::Transform> ArrowRest;
    eng::Ref<eng::Transform> ArrowRestLeftHanded;  // the aim point while the right hand holds the bow
    eng::Ref<eng::Transform> ArrowKnock;
    bool IgnoreXPosition = false;
    bool IgnoreYPosition = false;
    bool AllowNegativeZ = true;
    bool CanGrabArrow = false;  // a free hand is inside the arrow grab area
    eng::Ref<Grabber> ClosestGrabber;
    eng::Ref<Arrow> GrabbedArrow;
    float MaxStringDistance = 0.3f;  // metres of full draw
    float StringDistance = 0.0f;     // from the bow to the drawing hand, this frame
    eng::Ref<eng::Text> PercentageUI;

    float DrawPercent() const { return drawPercent; }

    void Start() override;
    void Update() override;

    // Nocks `arrow` into the hand ClosestGrabber names.
    void GrabArrow(Arrow* arrow);
    // Shoots the nocked arrow with the draw of this frame.
    void ReleaseArrow();

    static void Reflect(eng::TypeBuilder<Bow>& t);

private:
    // DrawPercent from where the nock is.
    float measureDraw() const;
    void drawArrowFromString();
    void resetStringPosition();
    eng::Transform* arrowRestFor(const Grabber* bowHand) const;
    void setKnockPosition();
    void alignArrow();
    void checkDrawSound();
    void checkDrawHaptics();
    // The drawing hand's grab input for the nocked arrow: its trigger or grip as the arrow says.
    float drawingHandInput() const;
    float freeHandTrigger() const;
    void forgetArrow();

    eng::Ref<InputBridge> input;
    eng::Ref<Grabbable> arrowGrabbable;
    eng::Ref<Grabber> arrowGrabber;
    eng::Ref<Grabbable> bowGrabbable;
    eng::Ref<eng::AudioSource> audioSource;
    float drawPercent = 0.0f;
    float _lastDrawPercent = 0.0f;
    float _lastDrawHaptic = 0.0f;
    float _lastDrawHapticTime = -HapticSpacing;
    bool playedDrawSound = false;
    eng::Vec3 initialKnockPosition;
    bool holdingArrow = false;
    bool arrowTemplateMissing = false;  // warned once; drawing from the string stays off
    std::vector<DrawDefinition> drawDefs;
};

} // namespace Orvo
