#pragma once
// Marks an object that serves only while the scene is being authored (a placement guide, a note to
// the author): it removes itself, with a line in the log, when the scene runs.

#include "platform/scene/Component.h"

namespace Orvo {

class DestroyIfPlayMode : public eng::Component {
public:
    void Start() override;
};

} // namespace Orvo
