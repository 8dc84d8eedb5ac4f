#pragma once
// Sets the tiling and offset of the main texture of the object's renderer at start (on the renderer's
// own copy of its material), so that one shared material fits surfaces of different sizes.

#include "platform/core/Vec2.h"
#include "platform/scene/Component.h"

namespace eng {
template <class T> class TypeBuilder;
}

namespace Orvo {

class ScaleMaterialHelper : public eng::Component {
public:
    eng::Vec2 Tiling{1.0f, 1.0f};
    eng::Vec2 Offset;

    void Start() override;

    static void Reflect(eng::TypeBuilder<ScaleMaterialHelper>& t);
};

} // namespace Orvo
