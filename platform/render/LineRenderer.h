#pragma once
// A polyline drawn as a strip: its points (in world space, or in the object's local space when
// UseWorldSpace is off), with colour and width blended from start to end along its length. The
// strip faces the camera (Alignment View) or lies flat across the object's local z axis
// (TransformZ). NumCapVertices rounds the ends. Switching the component off hides it. Without a
// material it draws blended in its vertex colours.

#include "platform/core/Color.h"
#include "platform/core/Vec3.h"
#include "platform/render/Renderer.h"

#include <vector>

namespace eng {

enum class LineAlignment { View, TransformZ };

class LineRenderer : public Renderer {
public:
    std::vector<Vec3> Positions;
    bool UseWorldSpace = true;
    Color StartColor = Color::White();
    Color EndColor = Color::White();
    float StartWidth = 0.01f;  // metres
    float EndWidth = 0.01f;
    LineAlignment Alignment = LineAlignment::View;
    int NumCapVertices = 0;

    int GetPositionCount() const { return static_cast<int>(Positions.size()); }
    void SetPositionCount(int count) { Positions.resize(static_cast<std::size_t>(count < 0 ? 0 : count)); }
    Vec3 GetPosition(int index) const { return Positions[static_cast<std::size_t>(index)]; }
    void SetPosition(int index, Vec3 position);
    void SetPositions(std::vector<Vec3> positions) { Positions = std::move(positions); }
    // The points in world space, whatever UseWorldSpace says.
    std::vector<Vec3> GetWorldPositions() const;
    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<LineRenderer>& t);

protected:
    const std::shared_ptr<Material>& GetDefaultMaterial() const override;

private:
    int registrySlot_ = -1;  // place in the scene's drawable registry
};

} // namespace eng
