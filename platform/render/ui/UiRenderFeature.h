#pragma once
// Draws the world-space UI canvases: images as flat rectangles, a button's target graphic in its
// colour times the button's current tint, and text from the default font's glyph atlas, laid out in
// its rectangle with its alignment and wrapped at word boundaries. Canvas-group alpha multiplies
// everything below the group. All canvases of a view go out as one draw (one vertex batch on one
// texture): in the canvases' sorting order, far canvases first within one order, each canvas's
// elements in hierarchy order; so the number of draw calls does not grow with the number of buttons.
// Elements wholly outside the camera's view add no geometry, so the cost of a view follows what it
// shows.

#include "platform/core/Color.h"
#include "platform/render/Material.h"
#include "platform/render/RenderFeature.h"
#include "platform/render/TextLayout.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class Button;
class Canvas;
class Graphic;
class Text;

class UiRenderFeature final : public RenderFeature {
public:
    // One element the last view drew.
    struct DrawnElement {
        std::uint64_t ObjectId = 0;  // GameObject::GetInstanceId
        Color DrawnColor;            // graphic colour times tint times group alpha
        bool IsText = false;
        int Glyphs = 0;
    };

    UiRenderFeature();
    ~UiRenderFeature() override;

    void BeginFrame(Scene& scene, DrawableRegistry& drawables) override;
    void Collect(Scene& scene, RenderView& view) override;

    const std::vector<DrawnElement>& GetLastElements() const { return elements_; }

private:
    struct CachedText {
        std::string Content;
        float FontSize = 0.0f;
        int Alignment = 0;
        float Width = 0.0f;
        float Height = 0.0f;
        std::vector<LaidOutGlyph> Glyphs;  // in the element's local units, rectangle-relative
        std::int64_t LastUsed = 0;
    };

    void DrawCanvas(const Canvas& canvas, const Mat4& viewProjection, RenderFrame& frame);
    // Adds the graphic's quads, unless it lies wholly outside the view; returns the colour it is
    // drawn in. `backdrop`: the opaque colour it lies on, if any (for text drawn in contrast);
    // `textScale`: canvas units per text pixel of its canvas (CanvasScaler).
    Color DrawGraphic(const Graphic& graphic, float alpha, std::optional<Color> backdrop, float textScale, const Mat4& viewProjection,
                      RenderFrame& frame);
    const std::vector<LaidOutGlyph>& LayoutText(const Text& text, float textScale, float width, float height);

    std::shared_ptr<Material> material_;
    std::unordered_map<const Graphic*, const Button*> tints_;
    std::unordered_map<std::uint64_t, CachedText> texts_;
    std::vector<DrawnElement> elements_;
    std::int64_t frame_ = 0;
};

} // namespace eng
