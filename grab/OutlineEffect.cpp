/*
 * Draws the registered outlines into an off-screen mask and then uses that mask to put lines over
 * the camera's picture. Start prepares the materials, the hidden outline camera, the textures and
 * a command list attached to that camera. Each frame OnPreRender refills the list and renders the
 * mask, and OnRenderImage blends it over the image. The flag maskDrawn_ links the two: when no
 * mask was made this frame, the picture is copied through unchanged. Outlines add and remove
 * themselves through the static instance, which Awake sets.
 */
#include "grab/OutlineEffect.h"

#include "grab/Outline.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/render/Camera.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"
#include "platform/render/ShaderLibrary.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

#include <algorithm>

namespace Orvo {
namespace {

constexpr int kMaskDepthBits = 16;
constexpr float kReferenceScreenHeight = 360.0f;

// Alpha is squared along with the colour channels: 0.5 becomes 0.25, while 0 and 1 stay as they
// are.
eng::Color Squared(eng::Color c) { return {c.r * c.r, c.g * c.g, c.b * c.b, c.a * c.a}; }

} // namespace

eng::Ref<OutlineEffect> OutlineEffect::_instance;

OutlineEffect* OutlineEffect::Instance() { return _instance.Get(); }

void OutlineEffect::Awake() {
    if (_instance && _instance.Get() != this) {
        // One effect per scene: the first stays.
        SetEnabled(false);
        GetScene().Destroy(this);
        return;
    }
    _instance = this;
}

void OutlineEffect::OnEnable() {
    if (!autoEnableOutlines) return;
    // Re-register what is switched on; outlines that are off (not highlighted) stay off.
    for (Outline* outline : GetScene().FindObjectsOfType<Outline>()) {
        if (!outline->GetEnabled()) continue;
        // Switching off and on makes the outline run its own OnDisable and OnEnable, which remove
        // and add it through Instance(). That also registers outlines that were enabled before
        // this effect existed.
        outline->SetEnabled(false);
        outline->SetEnabled(true);
    }
}

void OutlineEffect::Start() {
    CreateMaterialsIfNeeded();
    UpdateMaterialsPublicProperties();
    if (!sourceCamera) sourceCamera = eng::Camera::Main(GetScene());
    eng::Camera* source = sourceCamera.Get();
    if (!outlineCamera) {
        // A child camera with this name is adopted before a new one is made. Either way it stays
        // disabled, because OnPreRender renders it by hand; if enabled, it would also draw on its
        // own.
        for (eng::Camera* camera : GetGameObject().GetComponentsInChildren<eng::Camera>(true)) {
            if (camera->GetGameObject().GetName() == "Outline Camera") {
                camera->SetEnabled(false);
                outlineCamera = camera;
                break;
            }
        }
    }
    if (!outlineCamera && source) {
        eng::GameObject& made = GetScene().CreateObject("Outline Camera");
        // As a child of the source camera it moves along with it, which the mask needs in order to
        // line up with the picture.
        made.GetTransform().SetParent(&source->GetTransform(), false);
        auto& camera = made.AddComponent<eng::Camera>();
        camera.SetEnabled(false);
        outlineCamera = &camera;
    }
    // The outline camera has to be settled before this call, because CreateTextures also points it
    // at the new mask texture.
    if (source) CreateTextures(source->PixelWidth, source->PixelHeight);
    UpdateOutlineCameraFromSource();
    // OnPreRender returns early until this list exists. It is attached to the camera once and then
    // cleared and refilled, never replaced.
    commandBuffer = std::make_shared<eng::CommandBuffer>("Outline");
    if (eng::Camera* camera = outlineCamera.Get()) camera->AddCommandBuffer(commandBuffer);
}

void OutlineEffect::OnDestroy() {
    // The outline camera may sit under the source camera and outlive this effect, so the list is
    // detached explicitly.
    if (eng::Camera* camera = outlineCamera.Get(); camera && commandBuffer) camera->RemoveCommandBuffer(commandBuffer);
    renderTexture.reset();
    extraRenderTexture.reset();
    DestroyMaterials();
    // A surplus effect destroyed by Awake also passes through here and must not clear the
    // reference to the one that stayed.
    if (_instance.Get() == this) _instance = nullptr;
}

void OutlineEffect::AddOutline(Outline& outline) { outlines.Add(&outline); }
void OutlineEffect::RemoveOutline(Outline& outline) { outlines.Remove(&outline); }

// Everything is emptied together because CreateMaterialsIfNeeded fills only what is null; after
// this call it rebuilds the full set.
void OutlineEffect::DestroyMaterials() {
    materialBuffer.clear();
    outlineShaderMaterial.reset();
    gappedPassMaterial_.reset();
    outlineEraseMaterial.reset();
    outline1Material.reset();
    outline2Material.reset();
    outline3Material.reset();
    outline4Material.reset();
    outlineShader = nullptr;
    outlineBufferShader = nullptr;
}

void OutlineEffect::ReleaseMaterialsOf(Outline& outline) {
    // Only registered outlines are asked. A disabled one sharing the texture does not keep the
    // material alive, but ChooseMaterial makes it again when that outline is next drawn.
    auto drawnByOthers = [&](const eng::Texture* texture) {
        for (Outline* other : outlines) {
            if (other == &outline) continue;
            for (const auto& material : other->SharedMaterials()) {
                if (material && material->GetMainTexture().get() == texture) return true;
            }
        }
        return false;
    };
    for (const auto& material : outline.SharedMaterials()) {
        const eng::Texture* texture = material ? material->GetMainTexture().get() : nullptr;
        if (!texture || drawnByOthers(texture)) continue;
        // One texture can have several entries, one for each mask colour it was drawn in, and all
        // of them go.
        std::erase_if(materialBuffer, [&](const auto& made) { return made->GetMainTexture().get() == texture; });
    }
}

const std::shared_ptr<eng::Material>& OutlineEffect::MaskMaterial(int colorIndex) const {
    switch (colorIndex) {
    case 1: return outline2Material;
    case 2: return outline3Material;
    case 3: return outline4Material;
    // Index 0 and any value outside 1 to 3 end here, so an outline with colour 7 is drawn like
    // colour 0.
    default: return outline1Material;
    }
}

std::shared_ptr<eng::Material> OutlineEffect::CreateMaskMaterial(eng::Color color) const {
    auto material = std::make_shared<eng::Material>(eng::Shaders::OutlineBuffer);
    material->SetColor(color);
    material->SetInt("_SrcBlend", static_cast<int>(eng::BlendFactor::SrcAlpha));
    material->SetInt("_DstBlend", static_cast<int>(eng::BlendFactor::OneMinusSrcAlpha));
    material->SetInt("_ZWrite", 0);
    material->EnableKeyword("_ALPHABLEND_ON");
    material->DisableKeyword("_ALPHATEST_ON");
    material->DisableKeyword("_ALPHAPREMULTIPLY_ON");
    material->SetRenderQueue(eng::RenderQueue::Transparent);
    return material;
}

void OutlineEffect::CreateMaterialsIfNeeded() {
    const eng::ShaderLibrary& shaders = eng::ShaderLibrary::Global();
    if (!outlineShader) outlineShader = shaders.Find(eng::Shaders::Outline);
    if (!outlineBufferShader) outlineBufferShader = shaders.Find(eng::Shaders::OutlineBuffer);
    if (!outlineShaderMaterial) {
        outlineShaderMaterial = std::make_shared<eng::Material>(eng::Shaders::Outline);
        outlineShaderMaterial->Name = "Outline";
        // The new material has no line settings yet. On the first run the mask materials below are
        // still null, which is why the update tests each one; they receive their cutoff at the
        // next update.
        UpdateMaterialsPublicProperties();
    }
    // The five colours must stay distinct: ChooseMaterial tells the textured copies of these
    // materials apart by colour and texture alone.
    if (!outlineEraseMaterial) outlineEraseMaterial = CreateMaskMaterial({0, 0, 0, 0});
    if (!outline1Material) outline1Material = CreateMaskMaterial({1, 0, 0, 0});
    if (!outline2Material) outline2Material = CreateMaskMaterial({0, 1, 0, 0});
    if (!outline3Material) outline3Material = CreateMaskMaterial({0, 0, 1, 0});
    if (!outline4Material) outline4Material = CreateMaskMaterial({0, 0, 0, 1});
}

void OutlineEffect::UpdateMaterialsPublicProperties() {
    eng::Material* material = outlineShaderMaterial.get();
    if (!material) return;
    // Start calls this before it has looked for a camera. The size then falls back to 1 by 1,
    // which keeps the divisions below valid until a later call has the real size.
    const eng::Camera* source = sourceCamera.Get();
    // The camera's image is the screen here (an eye's image for a headset's eye camera).
    const float width = static_cast<float>(std::max(1, source ? source->PixelWidth : 1));
    const float height = static_cast<float>(std::max(1, source ? source->PixelHeight : 1));
    // With scaling on, lineThickness is measured in pixels of an image 360 high. At a height of
    // 1080 the scale is 3, so a thickness of 2 becomes 6 pixels.
    const float scale = scaleWithScreenSize ? height / kReferenceScreenHeight : 1.0f;
    // Images lower than 360 get exactly one pixel, whatever lineThickness says: at 240 the scale
    // would be 0.67 and could shrink the line below a pixel.
    if (scaleWithScreenSize && scale < 1.0f) {
        material->SetFloat("_LineThicknessX", 1.0f / width);
        material->SetFloat("_LineThicknessY", 1.0f / height);
    } else {
        // The thickness is passed as a fraction of the image, separately for each axis, so that
        // both cover the same number of pixels: 6 pixels at 1920 by 1080 give 0.003125 across and
        // about 0.00556 down.
        material->SetFloat("_LineThicknessX", scale * lineThickness / width);
        material->SetFloat("_LineThicknessY", scale * lineThickness / height);
    }
    material->SetFloat("_LineIntensity", lineIntensity);
    material->SetFloat("_FillAmount", fillAmount);
    // The material's slots count from one and the fields from zero, so an Outline with colour 2
    // takes lineColor2 through _LineColor3.
    material->SetColor("_LineColor1", Squared(lineColor0));
    material->SetColor("_LineColor2", Squared(lineColor1));
    material->SetColor("_LineColor3", Squared(lineColor2));
    material->SetColor("_LineColor4", Squared(lineColor3));
    material->SetFloat("_FlipY", flipY ? 1.0f : 0.0f);
    material->SetFloat("_Dark", additiveRendering ? 0.0f : 1.0f);
    material->SetFloat("_CornerOutlines", cornerOutlines ? 1.0f : 0.0f);
    // The cutoff every mask material reads (the engine has no global shader values).
    for (const auto* mask : {&outline1Material, &outline2Material, &outline3Material, &outline4Material, &outlineEraseMaterial}) {
        if (*mask) (*mask)->SetFloat("_OutlineAlphaCutoff", alphaCutoff);
    }
    // Textured copies do not follow the flat material they were made from, so each is updated
    // here. Copies made later in the frame inherit the cutoff, since OnPreRender calls this before
    // it draws.
    for (const auto& made : materialBuffer) made->SetFloat("_OutlineAlphaCutoff", alphaCutoff);
}

void OutlineEffect::CreateTextures(int width, int height) {
    renderTexture = std::make_shared<eng::RenderTexture>(width, height, kMaskDepthBits);
    extraRenderTexture = std::make_shared<eng::RenderTexture>(width, height, kMaskDepthBits);
    // The camera would otherwise keep rendering into the old texture. The line material needs no
    // such step, as OnRenderImage hands it the current mask each time.
    if (eng::Camera* camera = outlineCamera.Get()) camera->TargetTexture = renderTexture;
}

void OutlineEffect::UpdateOutlineCameraFromSource() {
    eng::Camera* camera = outlineCamera.Get();
    const eng::Camera* source = sourceCamera.Get();
    if (!camera || !source) return;
    // The copy has to come first: it brings over the source's own settings, and the lines below
    // replace those that would spoil the mask. Clearing to a transparent background leaves zero
    // wherever no outline is drawn.
    camera->CopyFrom(*source);
    camera->BackgroundColor = eng::Color::Clear();
    camera->ClearFlags = eng::CameraClearFlags::SolidColor;
    camera->Viewport = {};
    camera->CullingMask = eng::LayerMask::Nothing();  // it draws only the command list
    camera->TargetTexture = renderTexture;
    camera->SetEnabled(false);
}

std::shared_ptr<eng::Material> OutlineEffect::ChooseMaterial(const Outline& outline, const eng::Material& material) {
    const std::shared_ptr<eng::Material>& flat = outline.eraseRenderer ? outlineEraseMaterial : MaskMaterial(outline.color);
    std::shared_ptr<eng::Texture> texture = material.GetMainTexture();
    // Without a texture the shared flat material will do. With one, a copy is needed, because
    // setting the texture on the flat material would put it on every outline of that colour.
    if (!texture) return flat;
    for (const auto& made : materialBuffer) {
        // Two outlines with the same texture and colour index share one copy; a third with that
        // texture but another index gets its own. The list thus grows with the combinations in
        // use, not with the number of draws.
        if (made->GetMainTexture() == texture && made->GetColor() == flat->GetColor()) return made;
    }
    auto made = std::make_shared<eng::Material>(*flat);
    made->SetMainTexture(std::move(texture));
    materialBuffer.push_back(made);
    return made;
}

void OutlineEffect::DrawOutline(Outline& outline) {
    eng::Renderer* renderer = outline.Renderer();
    if (!renderer) return;
    // Further submeshes come from the mesh filter's mesh (what the mesh renderer draws).
    auto* meshRenderer = dynamic_cast<eng::MeshRenderer*>(renderer);
    std::shared_ptr<const eng::Mesh> mesh = outline.MeshFilter() && meshRenderer ? meshRenderer->GetDrawnMesh() : nullptr;
    auto draw = [&](const eng::Material& surface) {
        std::shared_ptr<eng::Material> material = ChooseMaterial(outline, surface);
        material->SetInt("_Culling", static_cast<int>(backfaceCulling ? eng::CullMode::Back : eng::CullMode::Off));
        commandBuffer->DrawRenderer(*renderer, material, 0);
        // Submesh 0 has already been drawn, so the loop starts at 1. A mesh with three submeshes
        // gets three draws per material, and a renderer without a known mesh gets one.
        for (int sub = 1; mesh && sub < mesh->GetSubMeshCount(); ++sub) commandBuffer->DrawRenderer(*renderer, material, sub);
    };
    // A renderer without materials of its own still draws (with the default one), so it is outlined once.
    if (outline.SharedMaterials().empty()) draw(renderer->GetDrawMaterial(0));
    for (const auto& shared : outline.SharedMaterials()) {
        if (shared) draw(*shared);
    }
}

void OutlineEffect::OnPreRender(eng::Camera&) {
    // Reset before any early return, so that a frame without a new mask does not show lines from
    // an old one.
    maskDrawn_ = false;
    if (!commandBuffer) return;
    if (outlines.Count() == 0 && !RenderTheNextFrame) return;
    // Allows one more pass after the last outline has gone. With one outline the flag is true;
    // once the count drops to 0, the next frame still renders, clearing the mask, and sets the
    // flag to false; the frame after that returns above.
    RenderTheNextFrame = outlines.Count() > 0;

    CreateMaterialsIfNeeded();
    eng::Camera* source = sourceCamera.Get();
    eng::Camera* camera = outlineCamera.Get();
    if (!source || !camera) return;
    // Besides a change of image size, this covers a Start that found no source camera and so made
    // no textures.
    if (!renderTexture || renderTexture->GetWidth() != source->PixelWidth || renderTexture->GetHeight() != source->PixelHeight) {
        CreateTextures(source->PixelWidth, source->PixelHeight);
    }
    UpdateMaterialsPublicProperties();
    UpdateOutlineCameraFromSource();
    // Drops last frame's commands, which would otherwise be drawn again and pile up.
    commandBuffer->Clear();
    commandBuffer->SetRenderTarget(renderTexture);
    for (Outline* outline : outlines) {
        // The outline camera culls everything and only runs the command list, so layer visibility
        // must be tested here, against the source camera's mask.
        if (source->CullingMask.Contains(outline->GetGameObject().GetLayer())) DrawOutline(*outline);
    }
    camera->Render();
    maskDrawn_ = true;
}

void OutlineEffect::OnRenderImage(const std::shared_ptr<eng::RenderTexture>& source, const std::shared_ptr<eng::RenderTexture>& destination,
                                  eng::RenderImageCommands& commands) {
    if (!outlineShaderMaterial || !maskDrawn_) {
        // The destination still has to receive the picture when there are no lines to add.
        commands.Blit(source, destination);
        return;
    }
    outlineShaderMaterial->SetTexture("_OutlineSource", renderTexture);
    std::shared_ptr<eng::Material> lines = outlineShaderMaterial;
    if (addLinesBetweenColors) {
        // Pass 0 turns the mask into an intermediate image, which pass 1 then reads in place of
        // the mask.
        commands.Blit(source, extraRenderTexture, outlineShaderMaterial, 0);
        // The two passes need different _OutlineSource textures, so the second gets its own
        // material. Changing the shared one would make the first pass read the texture it writes
        // to, should the commands run only after this method. Copying it each frame also carries
        // over the current settings, and the member keeps the copy alive after the method returns.
        gappedPassMaterial_ = std::make_shared<eng::Material>(*outlineShaderMaterial);
        gappedPassMaterial_->SetTexture("_OutlineSource", extraRenderTexture);
        lines = gappedPassMaterial_;
    }
    commands.Blit(source, destination, lines, 1);
}

void OutlineEffect::Reflect(eng::TypeBuilder<OutlineEffect>& t) {
    using C = OutlineEffect;
    // Only settings and the two camera references are registered; textures, materials and the set
    // of outlines are rebuilt at run time. A camera reference that is already set wins, since
    // Start searches only when it is empty.
    t.Field("lineThickness", &C::lineThickness)
        .Field("lineIntensity", &C::lineIntensity)
        .Field("fillAmount", &C::fillAmount)
        .Field("lineColor0", &C::lineColor0)
        .Field("lineColor1", &C::lineColor1)
        .Field("lineColor2", &C::lineColor2)
        .Field("lineColor3", &C::lineColor3)
        .Field("additiveRendering", &C::additiveRendering)
        .Field("backfaceCulling", &C::backfaceCulling)
        .Field("cornerOutlines", &C::cornerOutlines)
        .Field("addLinesBetweenColors", &C::addLinesBetweenColors)
        .Field("scaleWithScreenSize", &C::scaleWithScreenSize)
        .Field("alphaCutoff", &C::alphaCutoff)
        .Field("flipY", &C::flipY)
        .Field("sourceCamera", &C::sourceCamera)
        .Field("autoEnableOutlines", &C::autoEnableOutlines)
        .Field("outlineCamera", &C::outlineCamera)
        .Method("UpdateMaterialsPublicProperties", &C::UpdateMaterialsPublicProperties);
}

} // namespace Orvo
