#pragma once
// What a scene outlines on screen: the renderers to outline on one camera's image, each in the line
// colour of its channel (or as an eraser that cuts the outlines of others away where it covers them),
// and how the lines look. The OutlineRenderFeature draws it. A component that decides what is
// outlined implements OutlineSource and is listed in the scene's DrawableRegistry under that kind
// while it is enabled:
//
//   void OnEnable() override { DrawableRegistry::Of(GetScene()).Add<OutlineSource>(*this, registrySlot_); }
//   void OnDisable() override { DrawableRegistry::Of(GetScene()).Remove<OutlineSource>(registrySlot_); }

#include "platform/core/Color.h"

#include <array>
#include <memory>
#include <span>
#include <vector>

namespace eng {

class Camera;
class Material;
class MeshRenderer;

// How the lines look.
struct OutlineStyle {
    float LinePixels = 1.0f;      // thickness, in pixels of the view
    float LineIntensity = 0.5f;   // how much a line covers the image (or, additive, adds to it)
    float FillAmount = 0.2f;      // how much an outlined shape is tinted with its line colour
    std::array<Color, 4> LineColors{Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1), Color(0, 1, 1, 1)};  // by channel
    bool Additive = false;            // lines add light to the image instead of covering it
    bool BackfaceCulling = true;      // back faces leave no mark
    bool CornerOutlines = false;      // lines go round corners, not only along the axes
    bool LinesBetweenColors = false;  // a line, too, where shapes of different channels touch
    float AlphaCutoff = 0.5f;         // where a surface's main texture is clearer than this, it leaves no mark
    bool FlipY = false;               // the mask is read upside down
};

// One renderer to outline.
struct OutlinedRenderer {
    const MeshRenderer* Renderer = nullptr;
    int Channel = 0;      // 0 to 3: which line colour; any other number reads as 0
    bool Eraser = false;  // cuts away the outlines of those drawn before it where it covers them
    // The surfaces it is drawn with, once each over every submesh (a textured one leaves its mark
    // through its main texture's alpha); empty: the renderer's own material.
    std::span<const std::shared_ptr<Material>> Surfaces;
};

class OutlineSource {
public:
    virtual ~OutlineSource() = default;
    // The camera whose image is outlined; null for none.
    virtual const Camera* GetOutlinedCamera() const = 0;
    // Asked once a frame before any view is drawn: whether to draw the outline in this frame's views.
    virtual bool BeginOutlineFrame() = 0;
    // For one view of the camera, `width` x `height` pixels: how the lines look, and the renderers to
    // outline in the order they are drawn (a later one covers an earlier one), appended to `renderers`.
    virtual void DescribeOutline(int width, int height, OutlineStyle& style, std::vector<OutlinedRenderer>& renderers) = 0;
};

} // namespace eng
