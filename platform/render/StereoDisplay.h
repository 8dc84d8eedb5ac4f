#pragma once
// A headset's pair of displays, which the render system draws the output camera to once per eye
// instead of once to its output. Whoever owns the headset (the application, over the XR backend)
// implements it; the render system calls it from its Render step:
//
//   if (display.BeginEyes(eyes)) { ... draw each eye into eyes[i].Target ...; display.EndEyes(); }
//
// The output then shows the first eye (a desktop window mirrors the left eye).

#include "platform/render/EyeView.h"

#include <vector>

namespace eng {

class StereoDisplay {
public:
    virtual ~StereoDisplay() = default;
    // The eyes to draw this frame, each with the image to draw into; false when the headset shows
    // nothing this frame (not yet visible, or the session is not running): the output camera is
    // then drawn to the output as usual.
    virtual bool BeginEyes(std::vector<EyeView>& eyes) = 0;
    // The eyes' images hold the finished frame: hands them to the headset. Called once after each
    // BeginEyes that answered true.
    virtual void EndEyes() = 0;
};

} // namespace eng
