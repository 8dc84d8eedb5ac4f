#pragma once
// Keeps its object 1 m below its parent's parent whatever height the parent takes, by undoing the
// parent's local height after every per-frame update.

#include "platform/scene/Component.h"

namespace Orvo {

class CharacterYOffset : public eng::Component {
public:
    void LateUpdate() override;
};

} // namespace Orvo
