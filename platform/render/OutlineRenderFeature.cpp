#include "platform/render/OutlineRenderFeature.h"

#include "platform/render/Camera.h"
#include "platform/render/DrawableRegistry.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"

#include <algorithm>

namespace eng {
namespace {

constexpr int kEraserCode = 4;
constexpr int kMaskDepthBits = 16;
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

// A full-screen pass of the outline program over `target` (null: the output) within its viewport.
RenderPass OutlinePass(const Texture& mask, const Material& material, int programPass, const RenderTexture* target, int targetWidth,
                       int targetHeight) {
    RenderPass pass;
    pass.Target = target;
    pass.TargetWidth = pass.ViewportWidth = targetWidth;
    pass.TargetHeight = pass.ViewportHeight = targetHeight;
    pass.BlitSource = &mask;
    pass.BlitMaterial = &material;
    pass.BlitPass = programPass;
    return pass;
}

} // namespace

void OutlineRenderFeature::BeginFrame(Scene&, DrawableRegistry& drawables) {
    ++frame_;
    if (lastDrawn_ < frame_ - 1) {
        ReleaseAll();
    } else {
        // What the last frame did not draw with goes; nothing of this frame refers to it.
        std::erase_if(texturedMasks_, [this](const TexturedMask& made) { return made.LastUsed < frame_ - 1; });
        views_.resize(viewsUsed_);
    }
    viewsUsed_ = 0;
    sources_.clear();
    for (OutlineSource* source : drawables.Get<OutlineSource>()) sources_.push_back({source, source->BeginOutlineFrame()});
}

void OutlineRenderFeature::FinishView(Scene&, RenderView& view) {
    for (const Source& source : sources_) {
        if (source.Draws && source.Outline->GetOutlinedCamera() == &view.Camera) DrawOutline(*source.Outline, view);
    }
}

void OutlineRenderFeature::DrawOutline(OutlineSource& source, RenderView& view) {
    const RenderPass& camera = view.Pass;
    const int width = camera.ViewportWidth;
    const int height = camera.ViewportHeight;
    OutlineStyle style;
    renderers_.clear();
    source.DescribeOutline(width, height, style, renderers_);
    ViewResources& resources = ResourcesFor(width, height);
    lastDrawn_ = frame_;
    AddMaskPass(style, renderers_, view, *resources.Mask);

    Material& lines = *resources.Lines;
    lines.SetFloat("_LineThicknessX", style.LinePixels / static_cast<float>(width));
    lines.SetFloat("_LineThicknessY", style.LinePixels / static_cast<float>(height));
    lines.SetFloat("_LineIntensity", style.LineIntensity);
    lines.SetFloat("_FillAmount", style.FillAmount);
    for (std::size_t i = 0; i < kLineColorNames.size(); ++i) lines.SetColor(kLineColorNames[i], Squared(style.LineColors[i]));
    lines.SetFloat("_FlipY", Flag(style.FlipY));
    lines.SetFloat("_Dark", Flag(!style.Additive));
    lines.SetFloat("_CornerOutlines", Flag(style.CornerOutlines));
    // Premultiplied: a line covers the image by its alpha (none when additive, which only adds).
    lines.SetInt("_SrcBlend", static_cast<int>(BlendFactor::One));
    lines.SetInt("_DstBlend", static_cast<int>(BlendFactor::OneMinusSrcAlpha));
    lines.SetTexture("_OutlineSource", resources.Mask);
    if (style.LinesBetweenColors) {
        // The gapped mask is written as it is, not blended; the lines then read it.
        *resources.Gaps = lines;
        resources.Gaps->SetInt("_DstBlend", static_cast<int>(BlendFactor::Zero));
        const RenderTexture& gapped = *resources.GappedMask;
        view.Frame.Passes.push_back(OutlinePass(*resources.Mask, *resources.Gaps, 0, &gapped, gapped.GetWidth(), gapped.GetHeight()));
        lines.SetTexture("_OutlineSource", resources.GappedMask);
    }
    RenderPass over = OutlinePass(*resources.Mask, lines, 1, camera.Target, camera.TargetWidth, camera.TargetHeight);
    over.ViewportX = camera.ViewportX;
    over.ViewportY = camera.ViewportY;
    over.ViewportWidth = width;
    over.ViewportHeight = height;
    view.Frame.Passes.push_back(std::move(over));
}

void OutlineRenderFeature::AddMaskPass(const OutlineStyle& style, const std::vector<OutlinedRenderer>& renderers, const RenderView& view,
                                       const RenderTexture& mask) {
    RenderPass pass;
    pass.Target = &mask;
    pass.TargetWidth = pass.ViewportWidth = mask.GetWidth();
    pass.TargetHeight = pass.ViewportHeight = mask.GetHeight();
    pass.ClearColor = pass.ClearDepth = true;
    pass.Background = Color::Clear();
    pass.View = view.Pass.View;
    pass.Projection = view.Pass.Projection;
    pass.CameraPosition = view.Pass.CameraPosition;
    const float culling = static_cast<float>(static_cast<int>(style.BackfaceCulling ? CullMode::Back : CullMode::Off));
    for (const OutlinedRenderer& outlined : renderers) {
        const MeshRenderer* renderer = outlined.Renderer;
        if (!renderer) continue;
        const GameObject& object = renderer->GetGameObject();
        if (!view.Camera.CullingMask.Contains(object.GetLayer())) continue;
        const std::shared_ptr<const Mesh> mesh = renderer->GetDrawnMesh();
        if (!mesh) continue;
        const int code = outlined.Eraser ? kEraserCode : (outlined.Channel >= 0 && outlined.Channel < 4 ? outlined.Channel : 0);
        const Mat4& model = object.GetTransform().GetLocalToWorldMatrix();
        auto draw = [&](const Material& surface) {
            Material& material = MaskMaterial(code, surface.GetMainTexture());
            material.SetFloat("_Culling", culling);
            material.SetFloat("_OutlineAlphaCutoff", style.AlphaCutoff);
            for (int sub = 0; sub < mesh->GetSubMeshCount(); ++sub) {
                if (!mesh->GetTriangles(sub).empty()) pass.Draws.push_back(DrawItem::OfMesh(*mesh, sub, model, material, &object, 0.0f));
            }
        };
        if (outlined.Surfaces.empty()) draw(renderer->GetDrawMaterial(0));
        for (const std::shared_ptr<Material>& surface : outlined.Surfaces) {
            if (surface) draw(*surface);
        }
    }
    view.Frame.Passes.push_back(std::move(pass));
}

Material& OutlineRenderFeature::MaskMaterial(int code, const std::shared_ptr<Texture>& mainTexture) {
    std::shared_ptr<Material>& flat = flatMasks_[static_cast<std::size_t>(code)];
    if (!flat) flat = MakeFlatMask(kCodeColors[static_cast<std::size_t>(code)]);
    if (!mainTexture) return *flat;
    for (TexturedMask& made : texturedMasks_) {
        if (made.MainTexture == mainTexture.get() && made.Code == code) {
            made.LastUsed = frame_;
            return *made.Copy;
        }
    }
    auto copy = std::make_shared<Material>(*flat);
    copy->SetMainTexture(mainTexture);
    texturedMasks_.push_back({mainTexture.get(), code, copy, frame_});
    return *copy;
}

OutlineRenderFeature::ViewResources& OutlineRenderFeature::ResourcesFor(int width, int height) {
    if (viewsUsed_ == views_.size()) views_.emplace_back();
    ViewResources& resources = views_[viewsUsed_++];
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

std::vector<std::shared_ptr<Material>> OutlineRenderFeature::GetTexturedMaskMaterials() const {
    std::vector<std::shared_ptr<Material>> made;
    for (const TexturedMask& mask : texturedMasks_) made.push_back(mask.Copy);
    return made;
}

void OutlineRenderFeature::ReleaseAll() {
    for (auto& flat : flatMasks_) flat.reset();
    texturedMasks_.clear();
    views_.clear();
}

} // namespace eng
