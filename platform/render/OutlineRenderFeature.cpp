/*
 * Turns each outline source into passes appended after its camera's own pass, and manages the
 * textures and materials those passes use. BeginFrame comes first: it drops what the last frame
 * left unused and asks the sources whether they draw. FinishView then matches sources to the
 * view's camera, and DrawOutline builds the mask, bounds the area lines can touch and adds the
 * passes that read it. The frame counter ties this together: drawing stamps what it uses, and the
 * next BeginFrame compares the stamps.
 */
#include "platform/render/OutlineRenderFeature.h"

#include "platform/render/Camera.h"
#include "platform/render/DrawableRegistry.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

// Also an index: the code tables and flatMasks_ have a fifth entry after the four channels.
constexpr int kEraserCode = 4;
constexpr int kMaskDepthBits = 16;
constexpr int kMaxLinePixels = 32;  // the farthest the line program looks for a shape
// What each code writes into the mask: channels 0 to 3, then the eraser, which clears.
const std::array<Color, 5> kCodeColors{Color(1, 0, 0, 0), Color(0, 1, 0, 0), Color(0, 0, 1, 0), Color(0, 0, 0, 1), Color(0, 0, 0, 0)};
constexpr std::array<const char*, 4> kLineColorNames{"_LineColor1", "_LineColor2", "_LineColor3", "_LineColor4"};

// The line colours as the line pass takes them.
Color Squared(Color c) { return {c.r * c.r, c.g * c.g, c.b * c.b, c.a * c.a}; }

float Flag(bool on) { return on ? 1.0f : 0.0f; }

// A mask material: the flat code, blended by its alpha, writing no depth, so that a later draw
// covers an earlier one.
std::shared_ptr<Material> MakeFlatMask(Color code) {
    auto material = std::make_shared<Material>(Shaders::OutlineBuffer);
    material->SetColor(code);
    material->SetInt("_SrcBlend", static_cast<int>(BlendFactor::SrcAlpha));
    material->SetInt("_DstBlend", static_cast<int>(BlendFactor::OneMinusSrcAlpha));
    material->SetInt("_ZWrite", 0);
    material->SetRenderQueue(RenderQueue::Transparent);
    return material;
}

} // namespace

// Boxes that don't overlap give crossed bounds, which IsEmpty reports: {0,0,4,4} within {6,0,9,4}
// is {6,0,4,4}.
OutlineRenderFeature::PixelBox OutlineRenderFeature::PixelBox::Within(const PixelBox& o) const {
    return {std::max(X0, o.X0), std::max(Y0, o.Y0), std::min(X1, o.X1), std::min(Y1, o.Y1)};
}

// An empty box yields the other one unchanged; otherwise a default box at 0,0 would stretch the
// union to the view's corner.
OutlineRenderFeature::PixelBox OutlineRenderFeature::PixelBox::With(const PixelBox& o) const {
    if (IsEmpty()) return o;
    return {std::min(X0, o.X0), std::min(Y0, o.Y0), std::max(X1, o.X1), std::max(Y1, o.Y1)};
}

// Projects the eight corners and takes their extent. The result may reach outside the view, so the
// caller clips it.
OutlineRenderFeature::PixelBox OutlineRenderFeature::CoveredPixels(const Bounds& box, const Mat4& toClip, int width, int height) {
    // Each bound starts at the opposite edge of the view, so the first corner inside the view
    // replaces both.
    float lowX = 1.0f, lowY = 1.0f, highX = -1.0f, highY = -1.0f;
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of the counter choose Min or Max per axis: corner 5 (binary 101) is
        // Max.x, Min.y, Max.z.
        const Vec3 p{corner & 1 ? box.Max.x : box.Min.x, corner & 2 ? box.Max.y : box.Min.y, corner & 4 ? box.Max.z : box.Min.z};
        const float w = toClip.At(3, 0) * p.x + toClip.At(3, 1) * p.y + toClip.At(3, 2) * p.z + toClip.At(3, 3);
        // At or behind the eye the perspective divide gives no usable position, so one such corner
        // makes the box the whole view.
        if (w <= 1e-6f) return {0, 0, width, height};
        const Vec3 ndc = toClip.MultiplyPoint(p);
        lowX = std::min(lowX, ndc.x);
        lowY = std::min(lowY, ndc.y);
        highX = std::max(highX, ndc.x);
        highY = std::max(highY, ndc.y);
    }
    // Maps -1..1 to 0..size: 0.5 in a view 200 wide is pixel 150. Rounding the low bounds down and
    // the high ones up keeps partly covered pixels.
    auto pixels = [](float ndc, int size) { return (ndc * 0.5f + 0.5f) * static_cast<float>(size); };
    return {static_cast<int>(std::floor(pixels(lowX, width))), static_cast<int>(std::floor(pixels(lowY, height))),
            static_cast<int>(std::ceil(pixels(highX, width))), static_cast<int>(std::ceil(pixels(highY, height)))};
}

// The box is relative to the view: with x 400, a box from 10 to 50 gives a viewport at 410, 40
// wide. The pass keeps pointers to the mask and material, so both must outlive it.
RenderPass OutlineRenderFeature::OutlinePass(const Texture& mask, const Material& material, int programPass, const RenderTexture* target,
                                             int targetWidth, int targetHeight, int x, int y, const PixelBox& box) {
    RenderPass pass;
    pass.Target = target;
    pass.TargetWidth = targetWidth;
    pass.TargetHeight = targetHeight;
    pass.ViewportX = x + box.X0;
    pass.ViewportY = y + box.Y0;
    pass.ViewportWidth = box.X1 - box.X0;
    pass.ViewportHeight = box.Y1 - box.Y0;
    pass.BlitSource = &mask;
    pass.BlitMaterial = &material;
    pass.BlitPass = programPass;
    return pass;
}

void OutlineRenderFeature::BeginFrame(Scene&, DrawableRegistry& drawables) {
    ++frame_;
    // An outline drawn in frame 7 keeps everything through the start of frame 8; at the start of
    // frame 9, 7 < 8 releases it.
    if (lastDrawn_ < frame_ - 1) {
        ReleaseAll();
    } else {
        // What the last frame did not draw with goes; nothing of this frame refers to it.
        std::erase_if(texturedMasks_, [this](const TexturedMask& made) { return made.LastUsed < frame_ - 1; });
        // Needs last frame's count, so it must run before viewsUsed_ is reset.
        views_.resize(viewsUsed_);
    }
    viewsUsed_ = 0;
    sources_.clear();
    // The answer is stored because one source may be drawn in several views of the frame.
    for (OutlineSource* source : drawables.Get<OutlineSource>()) sources_.push_back({source, source->BeginOutlineFrame()});
}

void OutlineRenderFeature::FinishView(Scene&, RenderView& view) {
    for (const Source& source : sources_) {
        // Cameras are compared by address, so a source without one matches no view. Several
        // sources on one camera each add their own passes, in registry order.
        if (source.Draws && source.Outline->GetOutlinedCamera() == &view.Camera) DrawOutline(*source.Outline, view);
    }
}

void OutlineRenderFeature::DrawOutline(OutlineSource& source, RenderView& view) {
    const RenderPass& camera = view.Pass;
    const int width = camera.ViewportWidth;
    const int height = camera.ViewportHeight;
    OutlineStyle style;
    // The list is reused between views and sources append to it, so it has to be emptied first.
    renderers_.clear();
    source.DescribeOutline(width, height, style, renderers_);
    ViewResources& resources = ResourcesFor(width, height);
    lastDrawn_ = frame_;
    const PixelBox shapes = AddMaskPass(style, renderers_, view, *resources.Mask);
    // The program runs only where it can draw: around the shapes, as far as a line reaches (and the
    // gapped mask as far again, which the lines read). Read upside down, or with nothing drawn into
    // it, the mask is looked at everywhere.
    const PixelBox whole{0, 0, width, height};
    // Rounded up, capped, then one pixel of margin: 2.5 gives 4, and 100 gives 33.
    const int reach = std::min(static_cast<int>(std::ceil(style.LinePixels)), kMaxLinePixels) + 1;
    const PixelBox lined = style.FlipY || shapes.IsEmpty() ? whole : shapes.Grown(reach).Within(whole);
    // With a reach of 4, shapes at {10,10,50,50} give lines {6,6,54,54} and a gapped mask
    // {2,2,58,58}, so lines at the edge still read freshly written pixels.
    const PixelBox gapped = lined.Grown(reach).Within(whole);

    Material& lines = *resources.Lines;
    // Thickness as a fraction of the view: 2 pixels in a width of 800 is 0.0025.
    lines.SetFloat("_LineThicknessX", style.LinePixels / static_cast<float>(width));
    lines.SetFloat("_LineThicknessY", style.LinePixels / static_cast<float>(height));
    lines.SetFloat("_LineIntensity", style.LineIntensity);
    lines.SetFloat("_FillAmount", style.FillAmount);
    for (std::size_t i = 0; i < kLineColorNames.size(); ++i) lines.SetColor(kLineColorNames[i], Squared(style.LineColors[i]));
    lines.SetFloat("_FlipY", Flag(style.FlipY));
    lines.SetFloat("_Dark", Flag(!style.Additive));
    lines.SetFloat("_CornerOutlines", Flag(style.CornerOutlines));
    // The line pass draws at the camera's place in its target, while the mask starts at 0,0.
    lines.SetFloat("_ViewOriginX", static_cast<float>(camera.ViewportX));
    lines.SetFloat("_ViewOriginY", static_cast<float>(camera.ViewportY));
    // Premultiplied: a line covers the image by its alpha (none when additive, which only adds).
    lines.SetInt("_SrcBlend", static_cast<int>(BlendFactor::One));
    lines.SetInt("_DstBlend", static_cast<int>(BlendFactor::OneMinusSrcAlpha));
    // Set for every view, since a reused material may still point at the gapped mask from an
    // earlier one.
    lines.SetTexture("_OutlineSource", resources.Mask);
    if (style.LinesBetweenColors) {
        // The gapped mask is written as it is, not blended, and read by the lines in its place.
        *resources.Gaps = lines;
        // The source factor One comes with the copy; with Zero here, old pixels in the box are
        // replaced.
        resources.Gaps->SetInt("_DstBlend", static_cast<int>(BlendFactor::Zero));
        // This pass draws into a texture that holds just the view, so the camera's offset must not
        // apply.
        resources.Gaps->SetFloat("_ViewOriginX", 0.0f);
        resources.Gaps->SetFloat("_ViewOriginY", 0.0f);
        const RenderTexture& target = *resources.GappedMask;
        view.Frame.Passes.push_back(OutlinePass(*resources.Mask, *resources.Gaps, 0, &target, width, height, 0, 0, gapped));
        // Must follow the copy into Gaps; set earlier, the gap pass would read the texture it
        // writes.
        lines.SetTexture("_OutlineSource", resources.GappedMask);
    }
    view.Frame.Passes.push_back(OutlinePass(*resources.Mask, lines, 1, camera.Target, camera.TargetWidth, camera.TargetHeight,
                                            camera.ViewportX, camera.ViewportY, lined));
}

OutlineRenderFeature::PixelBox OutlineRenderFeature::AddMaskPass(const OutlineStyle& style, const std::vector<OutlinedRenderer>& renderers,
                                           const RenderView& view, const RenderTexture& mask) {
    RenderPass pass;
    pass.Target = &mask;
    pass.TargetWidth = pass.ViewportWidth = mask.GetWidth();
    pass.TargetHeight = pass.ViewportHeight = mask.GetHeight();
    // The texture is reused between frames, so codes left from the last one must go.
    pass.ClearColor = pass.ClearDepth = true;
    pass.Background = Color::Clear();
    // The camera's own matrices make the shapes line up with its image.
    pass.View = view.Pass.View;
    pass.Projection = view.Pass.Projection;
    pass.CameraPosition = view.Pass.CameraPosition;
    const float culling = static_cast<float>(static_cast<int>(style.BackfaceCulling ? CullMode::Back : CullMode::Off));
    PixelBox covered;
    for (const OutlinedRenderer& outlined : renderers) {
        const MeshRenderer* renderer = outlined.Renderer;
        if (!renderer) continue;
        const GameObject& object = renderer->GetGameObject();
        if (!view.Camera.CullingMask.Contains(object.GetLayer())) continue;
        const std::shared_ptr<const Mesh> mesh = renderer->GetDrawnMesh();
        if (!mesh) continue;
        // The eraser flag wins over the channel: an eraser on channel 2 gets code 4, while a plain
        // renderer on channel 7 gets 0.
        const int code = outlined.Eraser ? kEraserCode : (outlined.Channel >= 0 && outlined.Channel < 4 ? outlined.Channel : 0);
        const Mat4& model = object.GetTransform().GetLocalToWorldMatrix();
        covered = covered.With(CoveredPixels(mesh->GetBounds(), view.ViewProjection * model, mask.GetWidth(), mask.GetHeight()));
        auto draw = [&](const Material& surface) {
            Material& material = MaskMaterial(code, surface.GetMainTexture());
            // Cached materials keep the values of the last style that used them, so both settings
            // are written before each use.
            material.SetFloat("_Culling", culling);
            material.SetFloat("_OutlineAlphaCutoff", style.AlphaCutoff);
            for (int sub = 0; sub < mesh->GetSubMeshCount(); ++sub) {
                if (!mesh->GetTriangles(sub).empty()) pass.Draws.push_back(DrawItem::OfMesh(*mesh, sub, model, material, &object, 0.0f));
            }
        };
        // Material 0 stands for all submeshes here. Null entries in a given list are skipped, so a
        // list of nothing but nulls draws nothing.
        if (outlined.Surfaces.empty()) draw(renderer->GetDrawMaterial(0));
        for (const std::shared_ptr<Material>& surface : outlined.Surfaces) {
            if (surface) draw(*surface);
        }
    }
    // Added even without draws, because the later passes still read the mask and need it cleared.
    view.Frame.Passes.push_back(std::move(pass));
    return covered;
}

// The code must be 0 to 4. The returned material lives on the heap, so the reference survives
// growth of the cache.
Material& OutlineRenderFeature::MaskMaterial(int code, const std::shared_ptr<Texture>& mainTexture) {
    std::shared_ptr<Material>& flat = flatMasks_[static_cast<std::size_t>(code)];
    if (!flat) flat = MakeFlatMask(kCodeColors[static_cast<std::size_t>(code)]);
    if (!mainTexture) return *flat;
    for (TexturedMask& made : texturedMasks_) {
        // Both must match: one texture used on channels 0 and 2 needs two copies, as each carries
        // its own code colour.
        if (made.MainTexture == mainTexture.get() && made.Code == code) {
            // Without this stamp BeginFrame would drop the copy although it is in use.
            made.LastUsed = frame_;
            return *made.Copy;
        }
    }
    // Copying the flat material brings along its code colour, blending and queue.
    auto copy = std::make_shared<Material>(*flat);
    copy->SetMainTexture(mainTexture);
    texturedMasks_.push_back({mainTexture.get(), code, copy, frame_});
    return *copy;
}

// Hands out slots in the order views are drawn, so a steady set of views finds its own sizes
// again. The reference holds until the next call, which may grow the list.
OutlineRenderFeature::ViewResources& OutlineRenderFeature::ResourcesFor(int width, int height) {
    if (viewsUsed_ == views_.size()) views_.emplace_back();
    ViewResources& resources = views_[viewsUsed_++];
    // Both textures are rebuilt together to keep their sizes equal; the materials don't depend on
    // size and stay.
    if (!resources.Mask || resources.Mask->GetWidth() != width || resources.Mask->GetHeight() != height) {
        resources.Mask = std::make_shared<RenderTexture>(width, height, kMaskDepthBits);
        resources.GappedMask = std::make_shared<RenderTexture>(width, height, 0);
    }
    if (!resources.Lines) {
        resources.Lines = std::make_shared<Material>(Shaders::Outline);
        resources.Gaps = std::make_shared<Material>(Shaders::Outline);
    }
    return resources;
}

bool OutlineRenderFeature::HoldsResources() const {
    return !views_.empty() || !texturedMasks_.empty() ||
           std::any_of(flatMasks_.begin(), flatMasks_.end(), [](const auto& material) { return material != nullptr; });
}

// The result shares ownership, so these materials stay alive after the feature releases its own.
std::vector<std::shared_ptr<Material>> OutlineRenderFeature::GetTexturedMaskMaterials() const {
    std::vector<std::shared_ptr<Material>> made;
    for (const TexturedMask& mask : texturedMasks_) made.push_back(mask.Copy);
    return made;
}

// Leaves viewsUsed_ alone; BeginFrame resets it right after.
void OutlineRenderFeature::ReleaseAll() {
    for (auto& flat : flatMasks_) flat.reset();
    texturedMasks_.clear();
    views_.clear();
}

} // namespace eng
