#pragma once
// Keeps its object only in development mode (the desktop emulator's runs): outside it, the object
// switches itself off when it is made. For aids that a headset user must not see, such as the
// desktop's aiming reticle.

#include "platform/scene/Component.h"

namespace eng {

template <class T> class TypeBuilder;

class DevelopmentOnly : public Component {
public:
    void Awake() override;

    static void Reflect(TypeBuilder<DevelopmentOnly>& t);
};

} // namespace eng
