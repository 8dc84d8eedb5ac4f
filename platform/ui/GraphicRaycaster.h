#pragma once
// The UI raycaster of one canvas, on the canvas's object. It casts the ray of the canvas's event
// camera through a screen position against every raycast-target graphic of the canvas (nested
// canvases have raycasters of their own); a hit's distance is measured from the camera. Only world-space canvases with an event camera are hit;
// the camera need not be enabled. A graphic is missed when it is not active and enabled, not a
// raycast target, faces away from the ray (unless IgnoreReversedGraphics is off), lies behind the
// ray's origin, or sits below an enabled canvas group that does not block ray casts or whose
// combined alpha is 0.

#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/ui/PointerEventData.h"

#include <cstdint>
#include <vector>

namespace eng {

class Camera;
class Canvas;
class Graphic;
struct Ray;

class GraphicRaycaster : public Component {
public:
    bool IgnoreReversedGraphics = true;

    struct Hit {
        RaycastResult Result;
        int Depth = 0;  // drawing order within the canvas: a higher depth is drawn on top
    };

    // Every enabled raycaster, of every scene, in the order they were enabled.
    static const std::vector<GraphicRaycaster*>& GetEnabled();

    Canvas* GetCanvas() const;
    // The canvas's event camera when it is an enabled world-space canvas, else nullptr.
    Camera* GetEventCamera() const;

    // Appends the graphics under `screenPosition`, in no particular order.
    void Raycast(Vec2 screenPosition, std::vector<Hit>& hits);

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<GraphicRaycaster>& t);

private:
    // The canvas's hierarchy is remembered between casts, in drawing order (depth first, parents
    // first), and each cast checks it while going through it: every remembered transform must
    // still be its parent's child at the same index, with the same instance id, as many children
    // and the same components. A parent lists only live children, so a remembered transform is
    // read only once its (already checked) parent still lists it. Components change only by
    // adding at the end, removing, or replacing the transform, and instance ids are never reused,
    // so the transform's id, the component count and the last component's id tell any change
    // apart. A change rebuilds the memory and casts again. The check is skipped while the scene's
    // hierarchy version is the one at which the memory was last made or found unchanged. While the
    // layout settings are unchanged too (RectTransform::GetLayoutVersion), a cast goes through the
    // remembered bounding spheres of the rectangles with graphics alone, working out anew only
    // those of rectangles whose pose version moved, and looks closer only where the ray passes
    // near; so a cast over a large board costs a short pass over a flat list.
    struct Node {
        Transform* Object;            // read only after the check above
        std::uint64_t TransformId;
        std::uint64_t LastComponentId;
        std::size_t ComponentCount;
        int Parent;                   // node index; -1 for the canvas itself
        int SiblingIndex;
        int ChildCount;
        bool Nested;                  // a nested canvas: its objects are not remembered
        bool IsRect;
        std::uint32_t TargetBegin;    // its graphics: targets_[TargetBegin, TargetEnd)
        std::uint32_t TargetEnd;
        Vec2 Size;                    // its rectangle's size, worked out anew by each cast
    };

    // A rectangle with graphics: a sphere round it in world space, as of a pose version.
    struct Bound {
        const Transform* Object;  // the node's transform, for its pose version
        std::uint32_t Node;
        std::uint64_t PoseVersion;
        Vec3 Centre;
        float SquaredRadius;
    };

    bool IsUnchanged(const Node& node) const;
    void UpdateBound(Bound& b) const;
    // Tests the ray against the graphics of one rectangle node whose size is known.
    void CastAtNode(std::size_t index, const Ray& ray, Vec3 eye, Vec2 screenPosition, std::vector<Hit>& hits);
    // Casts against the remembered bounds alone: for a hierarchy and layout settings known to be
    // unchanged.
    void CastThroughBounds(const Ray& ray, Vec3 eye, Vec2 screenPosition, std::vector<Hit>& hits);
    // Casts against the remembered hierarchy, checking it on the way when `check` is set; false
    // (with hits partly appended) when it changed or was never made.
    bool CastThroughCache(const Ray& ray, Vec3 eye, Vec2 screenPosition, bool check, std::vector<Hit>& hits);
    void RebuildCache();

    std::vector<Node> nodes_;
    std::vector<eng::Graphic*> targets_;   // the graphics of rectangle nodes
    std::vector<Bound> bounds_;            // the rectangle nodes with graphics, in node order
    std::uint64_t sizesVersion_ = 0;       // the layout settings' version the nodes' sizes are of
    std::uint64_t checkedVersion_ = 0;     // the hierarchy version nodes_ is known to match
};

} // namespace eng
