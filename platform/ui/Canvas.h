#pragma once
// The root of a UI panel. World-space canvases are panels in the room; their event camera is the
// camera through which pointer rays reach them. Each frame, after the updates, the canvas lays out
// its elements (anchors, and grid layouts in child order).

#include "platform/core/Vec2.h"
#include "platform/render/Camera.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <vector>

namespace eng {

class GridLayoutGroup;
class RectTransform;
template <class T> class TypeBuilder;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
public:
    eng::RenderMode RenderMode = eng::RenderMode::WorldSpace;
    Ref<Camera> WorldCamera;   // the event camera
    int SortingOrder = 0;

    void Start() override { Layout(); }
    void LateUpdate() override { Layout(); }
    void OnEnable() override;
    void OnDisable() override;
    // Places every element below the canvas now, depth first, parents before their children: each
    // rectangle in its parent's rectangle, and the rectangles under an active and enabled grid as
    // that grid's cells, in child order (children that are not active themselves get no cell).
    // Elements that are already in place are not touched, so a layout that changes nothing leaves
    // every world pose cached; and while neither the hierarchy nor any layout setting changed
    // (RectTransform::GetLayoutVersion), a pass does nothing at all. A pose set by hand on an
    // element stays until the next pass that has something to do.
    void Layout();

    static void Reflect(TypeBuilder<Canvas>& t);

private:
    int registrySlot_ = -1;  // place in the scene's drawable registry
    // The elements below the canvas in layout order, the canvas's own transform first, remembered
    // while the scene's hierarchy version stays the same. Each pass reads their settings anew.
    struct LayoutNode {
        GameObject* Object;
        RectTransform* Rect;     // null when the transform is not a rectangle
        GridLayoutGroup* Grid;   // the grid on this object, if any
        int Parent;              // node index; -1 for the canvas itself
        Vec2 Size;               // worked out anew by each pass (rectangles only)
        int Placed;              // the cells the grid has given out so far in this pass
    };
    void RememberLayout(Transform& t, int parent);

    static constexpr std::uint64_t kNotRemembered = ~std::uint64_t{0};
    std::vector<LayoutNode> layoutNodes_;
    std::uint64_t layoutVersion_ = kNotRemembered;  // the hierarchy version layoutNodes_ was made at
    std::uint64_t settingsVersion_ = 0;              // the layout settings' version at the last pass
};

} // namespace eng
