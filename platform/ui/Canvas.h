#pragma once
// The root of a UI panel. World-space canvases are panels in the room; their event camera is the
// camera through which pointer rays reach them. Each frame, after the updates, the canvas lays out
// its elements (anchors, and grid layouts in child order).

#include "platform/render/Camera.h"
#include "platform/scene/Component.h"

namespace eng {

template <class T> class TypeBuilder;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
public:
    eng::RenderMode RenderMode = eng::RenderMode::WorldSpace;
    Ref<Camera> WorldCamera;   // the event camera
    int SortingOrder = 0;

    void Start() override { Layout(); }
    void LateUpdate() override { Layout(); }
    // Places every element below the canvas now.
    void Layout();

    static void Reflect(TypeBuilder<Canvas>& t);
};

} // namespace eng
