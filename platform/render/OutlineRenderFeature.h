#pragma once
// Draws the scene's screen-space outlines (OutlineSource) once each view of an outlined camera is
// drawn, in three passes after it:
//  1. the mask: the outlined renderers on layers the camera draws, into a texture the size of the
//     view, each as the flat code of its channel (OutlineBufferShader, blended so that a later one
//     covers an earlier one; an eraser leaves no code);
//  2. with LinesBetweenColors, the mask again with a one-pixel gap wherever shapes of different
//     channels touch (OutlineShader, pass 0);
//  3. the lines: where the mask has no code but one lies within the line thickness, the nearest
//     code's line colour, and inside a shape a tint of its own, blended over the camera's image
//     (OutlineShader, pass 1, whose colours are premultiplied by how much they cover).
// Passes 2 and 3 run only over the part of the view that the outlined meshes' bounds, grown by as far
// as a line reaches, can touch.
// A textured surface leaves its mark through its main texture's alpha: its mask material is a copy
// of the flat one with that texture, made once per texture and code and kept while it is drawn
// with. All the feature makes for outlines goes once a frame is drawn without one.

#include "platform/render/Material.h"
#include "platform/render/OutlineSource.h"
#include "platform/render/RenderFeature.h"
#include "platform/render/RenderTexture.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class OutlineRenderFeature final : public RenderFeature {
public:
    void BeginFrame(Scene& scene, DrawableRegistry& drawables) override;
    void FinishView(Scene& scene, RenderView& view) override;

    // Whether anything made for drawing outlines is held (masks, materials).
    bool HoldsResources() const;
    // The textured copies of the mask materials held now.
    std::vector<std::shared_ptr<Material>> GetTexturedMaskMaterials() const;

private:
    // A rectangle of a view's pixels, from the lower left, the upper bounds excluded.
    struct PixelBox {
        int X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;

        bool IsEmpty() const { return X1 <= X0 || Y1 <= Y0; }
        PixelBox Grown(int by) const { return {X0 - by, Y0 - by, X1 + by, Y1 + by}; }
        PixelBox Within(const PixelBox& o) const;
        PixelBox With(const PixelBox& o) const;  // the box around both
    };
    // What one view of a frame draws its outline with.
    struct ViewResources {
        std::shared_ptr<RenderTexture> Mask;
        std::shared_ptr<RenderTexture> GappedMask;
        std::shared_ptr<Material> Gaps;   // pass 0
        std::shared_ptr<Material> Lines;  // pass 1
    };
    struct TexturedMask {
        const Texture* MainTexture = nullptr;
        int Code = 0;  // the channel, or kEraserCode
        std::shared_ptr<eng::Material> Copy;
        std::int64_t LastUsed = 0;
    };
    struct Source {
        OutlineSource* Outline = nullptr;
        bool Draws = false;  // this frame
    };

    void DrawOutline(OutlineSource& source, RenderView& view);
    // The pixels the mask's shapes may cover (none when nothing is drawn into it).
    PixelBox AddMaskPass(const OutlineStyle& style, const std::vector<OutlinedRenderer>& renderers, const RenderView& view,
                         const RenderTexture& mask);
    // The mask material of a code for a surface with this main texture (none: the flat one).
    Material& MaskMaterial(int code, const std::shared_ptr<Texture>& mainTexture);
    ViewResources& ResourcesFor(int width, int height);
    void ReleaseAll();
    // The pixels of a `width` x `height` view that a box in a mesh's space, placed by `toClip`, can
    // cover; the whole view when part of it lies behind the eye.
    static PixelBox CoveredPixels(const Bounds& box, const Mat4& toClip, int width, int height);
    // A pass of the outline program over `box` of a view that starts at (x, y) of `target` (null: the output).
    static RenderPass OutlinePass(const Texture& mask, const Material& material, int programPass, const RenderTexture* target,
                                  int targetWidth, int targetHeight, int x, int y, const PixelBox& box);

    std::int64_t frame_ = 0;      // frames begun
    std::int64_t lastDrawn_ = -1; // the last frame that drew an outline
    std::vector<Source> sources_;
    std::array<std::shared_ptr<Material>, 5> flatMasks_;  // by code: channels 0 to 3, the eraser
    std::vector<TexturedMask> texturedMasks_;
    std::vector<ViewResources> views_;  // by view within a frame
    std::size_t viewsUsed_ = 0;         // this frame
    std::vector<OutlinedRenderer> renderers_;  // the view being drawn
};

} // namespace eng
