#pragma once
// A marker that scenes may carry where they keep their hand poses; it has no settings or behaviour.

#include "platform/scene/Component.h"

namespace eng {
template <class T> class TypeBuilder;
}

namespace Orvo {

class HandPoseDefinitions : public eng::Component {
public:
    static void Reflect(eng::TypeBuilder<HandPoseDefinitions>& t);
};

} // namespace Orvo
