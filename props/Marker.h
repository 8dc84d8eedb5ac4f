#pragma once
// A pen that draws on surfaces while it is held: each frame its tip (RaycastStart, pointing along its
// up axis) looks RaycastLength ahead for a surface on DrawingLayers, and while it touches one the
// stroke follows it, thicker the harder the pen is pressed (LineWidth at the surface, nothing at the
// edge of its reach; a tip pushed a little into a surface draws at full width). A stroke is a chain
// of two-point line segments under one holder object, "MarkerLineHolder": a point is committed
// every MinDrawDistance, and the stretch from the last committed point to the tip is one segment
// that follows the tip until it is committed, so a tip that rests on the board adds nothing. Lifting
// the pen ends the stroke; the next touch starts a new one. The drawing keeps at most MaxSegments
// pieces of ink: beyond that the oldest go first, so a long session never grows the scene without
// bound.

#include "platform/core/Color.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

#include <deque>
#include <memory>

namespace eng {
class GameObject;
class Material;
class Transform;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class Grabbable;

class Marker : public eng::Component {
public:
    static constexpr float SurfaceOffset = 0.0001f;  // ink lies this far off the surface, towards the pen

    std::shared_ptr<eng::Material> DrawMaterial;
    eng::Color DrawColor{1.0f, 0.0f, 0.0f, 1.0f};  // red
    float LineWidth = 0.02f;  // metres, at full pressure
    eng::Ref<eng::Transform> RaycastStart;
    eng::LayerMask DrawingLayers = eng::PhysicsWorld::DefaultRaycastLayers;
    float RaycastLength = 0.01f;   // metres of reach from the tip
    float MinDrawDistance = 0.02f; // metres between committed points
    int MaxSegments = 2000;        // pieces of ink kept (segments and stroke starts)

    void Start() override;
    void Update() override;

    // One frame of drawing at `position`: starts a stroke there, or carries the current one on.
    virtual eng::Transform* InitDraw(eng::Vec3 position, eng::Quat rotation, float lineWidth, eng::Color lineColor);
    // A new segment from `lastDrawPoint` to `endPosition` under the holder; nothing without a start.
    virtual eng::Transform* DrawPoint(eng::Transform* lastDrawPoint, eng::Vec3 endPosition, float lineWidth, eng::Color lineColor);

    // The holder of the ink, once something has been drawn.
    eng::Transform* GetLineHolder() const { return root.Get(); }

    static void Reflect(eng::TypeBuilder<Marker>& t);

private:
    eng::Transform& holder();
    void shapeSegment(eng::GameObject& segment, eng::Vec3 from, eng::Vec3 to, float lineWidth, eng::Color lineColor) const;
    // Counts a new piece of ink, letting the oldest go beyond MaxSegments.
    void keep(eng::Transform& ink);
    void endStroke();

    eng::Ref<eng::Transform> lastDrawPoint;  // end of the current stroke's committed ink
    eng::Ref<eng::Transform> liveSegment;    // from there to the tip, not yet committed
    eng::Ref<eng::Transform> root;
    std::deque<eng::Ref<eng::GameObject>> ink;  // oldest first
    eng::Ref<Grabbable> grabbable;
};

} // namespace Orvo
