#pragma once
// Put on a canvas that appears after the VR UI module was made: on its first frame it gives the
// canvas the module's camera caster as its event camera, so the pointer can reach it.

#include "platform/scene/Component.h"

namespace Orvo {

class VRCanvas : public eng::Component {
public:
    void Start() override;
};

} // namespace Orvo
