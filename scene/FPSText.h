#pragma once
// Shows the frame rate on the object's UI text ("72 FPS"): the unscaled frame time smoothed over
// about ten frames, as the nearest whole number of frames per second, written after all updates so
// the frame drawn shows it. A frame of no time leaves the number as it was.

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
class Text;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class FPSText : public eng::Component {
public:
    void Start() override;
    void Update() override;
    void LateUpdate() override;

    static void Reflect(eng::TypeBuilder<FPSText>& t);

private:
    eng::Ref<eng::Text> text;
    float deltaTime = 0.0f;  // smoothed unscaled frame time, seconds
};

} // namespace Orvo
