#pragma once
// A plain mouse-look camera for desktop runs: while the secondary mouse button is held, the mouse
// turns the object (pitch clamped short of straight up and down); U moves it far overhead.

#include "platform/scene/Component.h"

namespace eng {
template <class T> class TypeBuilder;
}

class LookCamera : public eng::Component {
public:
    float mouseSensitivityX = 5.0f;
    float mouseSensitivityY = 5.0f;
    float rotY = 0.0f;  // accumulated pitch, degrees

    void Start() override;
    void Update() override;

    static void Reflect(eng::TypeBuilder<LookCamera>& t);
};
