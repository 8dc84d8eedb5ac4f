#pragma once
// The ring marker on a grabbable (made by GrabbableRingHelper from the "RingHelper" template): a
// world-space canvas with a canvas scaler and a text "o" that faces the camera. It fades in while the
// object is within its remote-grab distance of the camera and a hand is free, draws larger and in the
// selected colour while a hand can take the object now, and fades out otherwise; held objects and
// disabled grabbables show no ring.

#include "platform/core/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
class Canvas;
class CanvasScaler;
class Text;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class Grabbable;
class Grabber;

class RingHelper : public eng::Component {
public:
    eng::Color RingColor = eng::Color::White();
    eng::Color RingSelectedColor = eng::Color::White();           // a right hand (or any other) can take it
    eng::Color RingSecondarySelectedColor = eng::Color::White();  // the left hand can take it
    float ringSizeInRange = 1500.0f;   // the scaler's text pixels per unit while in range
    float ringSizeGrabbable = 1100.0f;  // and while a hand can take the object
    bool HideIfHandsAreFull = true;     // kept for scenes; full hands always hide the ring
    float RingFadeSpeed = 5.0f;         // opacity per second

    void Start() override;
    void Update() override;

    static void Reflect(eng::TypeBuilder<RingHelper>& t);

private:
    bool handsAreFull() const;
    void showInRange(Grabbable& grabbable);

    eng::Ref<eng::Canvas> canvas;
    eng::Ref<eng::Text> text;
    eng::Ref<Grabbable> grabbable;  // the one on the parent object
    eng::Ref<eng::CanvasScaler> scaler;
    eng::Ref<Grabber> leftGrabber;
    eng::Ref<Grabber> rightGrabber;
    bool handsFull = false;
    float initialOpacity = 1.0f;
    float currentOpacity = 1.0f;
    eng::Ref<eng::Transform> mainCam;
    eng::Ref<Grabber> closestGrabber;
    bool started = false;  // Start found the text; without it the ring does nothing
};

} // namespace Orvo
