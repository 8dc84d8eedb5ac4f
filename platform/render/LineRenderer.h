#pragma once
// A polyline drawn as a camera-facing strip: its points (in world space, or in the object's local
// space when UseWorldSpace is off), with colour and width blended from start to end. Switching the
// component off hides it.

#include "platform/core/Color.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"

#include <vector>

namespace eng {

class LineRenderer : public Component {
public:
    std::vector<Vec3> Positions;
    bool UseWorldSpace = true;
    Color StartColor = Color::White();
    Color EndColor = Color::White();
    float StartWidth = 0.01f;  // metres
    float EndWidth = 0.01f;

    int GetPositionCount() const { return static_cast<int>(Positions.size()); }
    void SetPositionCount(int count) { Positions.resize(static_cast<std::size_t>(count < 0 ? 0 : count)); }
    Vec3 GetPosition(int index) const { return Positions[static_cast<std::size_t>(index)]; }
    void SetPosition(int index, Vec3 position);
    // The points in world space, whatever UseWorldSpace says.
    std::vector<Vec3> GetWorldPositions() const;

    static void Reflect(TypeBuilder<LineRenderer>& t);
};

} // namespace eng
