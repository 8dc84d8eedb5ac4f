#pragma once
// Merges the meshes drawn at and below its object into one mesh at start, drawn by the object's own
// renderer, so that a shelf of many parts costs one draw. Each part keeps its place relative to the
// object (its scale, the object's own included, counted once), the object's own mesh stays in the
// merge, and the parts' renderers are switched off while their objects (colliders, behaviours) stay.
// Without CombineMaterial it only says so in the log.

#include "platform/scene/Component.h"

#include <memory>

namespace eng {
class Material;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class StaticBatch : public eng::Component {
public:
    std::shared_ptr<eng::Material> CombineMaterial;  // for the object's renderer when it has none

    void Start() override;

    static void Reflect(eng::TypeBuilder<StaticBatch>& t);
};

} // namespace Orvo
