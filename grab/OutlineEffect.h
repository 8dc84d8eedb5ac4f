#pragma once
// The screen-space outline of a scene, on the camera whose image it outlines. Each frame, before
// that camera draws, a second (disabled) camera renders every registered Outline's renderer into an
// offscreen mask in the flat colour of the outline's index; after the camera has drawn, a full-screen
// pass draws lines where the mask has edges over the camera's image. Outline components register
// while enabled. There is one effect per scene (Instance); a second one removes itself.
//
// Two things differ from a plain reading of the settings: an effect that is enabled re-registers only
// the outlines that are switched on (so nothing shows before the first highlight), and the full-screen
// pass runs only in frames whose mask was drawn (other frames copy the image), so a mask that was
// never drawn is never read.

#include "grab/LinkedSet.h"
#include "platform/core/Color.h"
#include "platform/render/RenderImageHandler.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

#include <memory>
#include <vector>

namespace eng {
template <class T> class TypeBuilder;
class Camera;
class CommandBuffer;
class Material;
class RenderTexture;
struct Shader;
} // namespace eng

namespace Orvo {

class Outline;

class OutlineEffect : public eng::Component, public eng::IRenderImageHandler {
public:
    // The scene's effect, or nullptr.
    static OutlineEffect* Instance();

    float lineThickness = 1.25f;
    float lineIntensity = 0.5f;
    float fillAmount = 0.2f;
    eng::Color lineColor0{1, 0, 0, 1};
    eng::Color lineColor1{0, 1, 0, 1};
    eng::Color lineColor2{0, 0, 1, 1};
    eng::Color lineColor3{0, 1, 1, 1};
    bool additiveRendering = false;
    bool backfaceCulling = true;
    bool cornerOutlines = false;
    bool addLinesBetweenColors = false;  // lines where outlines of different colours meet
    bool scaleWithScreenSize = true;     // thickness grows with the screen height (per 360 pixels)
    float alphaCutoff = 0.5f;            // main-texture alpha below which a renderer leaves no mask
    bool flipY = false;
    eng::Ref<eng::Camera> sourceCamera;  // the camera whose image is outlined (main camera when unset)
    bool autoEnableOutlines = true;      // on enable, register the outlines switched on already
    eng::Ref<eng::Camera> outlineCamera; // renders the mask; made under the source camera when unset
    std::shared_ptr<eng::Material> outlineShaderMaterial;  // the full-screen pass
    std::shared_ptr<eng::RenderTexture> renderTexture;      // the mask
    std::shared_ptr<eng::RenderTexture> extraRenderTexture; // the mask with gaps between colours

    void AddOutline(Outline& outline);
    void RemoveOutline(Outline& outline);
    // Pushes the settings into the full-screen material (also done before every frame drawn).
    void UpdateMaterialsPublicProperties();
    // Releases every material the effect made.
    void DestroyMaterials();
    // Releases the textured mask materials made for this outline's textures that no other registered
    // outline draws with.
    void ReleaseMaterialsOf(Outline& outline);

    // The registered outlines, oldest first.
    const LinkedSet<Outline*>& GetOutlines() const { return outlines; }
    // The flat mask material of a colour index (index 0 for an unknown one), or of the eraser.
    const std::shared_ptr<eng::Material>& MaskMaterial(int colorIndex) const;
    const std::shared_ptr<eng::Material>& EraserMaterial() const { return outlineEraseMaterial; }
    // Textured copies of the mask materials, one per (texture, colour).
    const std::vector<std::shared_ptr<eng::Material>>& GetMaterialBuffer() const { return materialBuffer; }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;
    void OnPreRender(eng::Camera& camera) override;
    void OnRenderImage(const std::shared_ptr<eng::RenderTexture>& source, const std::shared_ptr<eng::RenderTexture>& destination,
                       eng::RenderImageCommands& commands) override;

    static void Reflect(eng::TypeBuilder<OutlineEffect>& t);

private:
    void CreateMaterialsIfNeeded();
    std::shared_ptr<eng::Material> CreateMaskMaterial(eng::Color color) const;
    // The material that draws `material`'s surface into the mask for this outline.
    std::shared_ptr<eng::Material> ChooseMaterial(const Outline& outline, const eng::Material& material);
    void CreateTextures(int width, int height);
    void UpdateOutlineCameraFromSource();
    void DrawOutline(Outline& outline);

    LinkedSet<Outline*> outlines;
    std::shared_ptr<eng::Material> outline1Material;
    std::shared_ptr<eng::Material> outline2Material;
    std::shared_ptr<eng::Material> outline3Material;
    std::shared_ptr<eng::Material> outline4Material;
    std::shared_ptr<eng::Material> outlineEraseMaterial;
    const eng::Shader* outlineShader = nullptr;
    const eng::Shader* outlineBufferShader = nullptr;
    std::shared_ptr<eng::CommandBuffer> commandBuffer;
    std::vector<std::shared_ptr<eng::Material>> materialBuffer;
    // The full-screen material for the pass that reads the gapped mask, when lines between colours
    // are on: pass 0 still reads the mask itself in the same frame.
    std::shared_ptr<eng::Material> gappedPassMaterial_;
    bool RenderTheNextFrame = false;
    bool maskDrawn_ = false;  // this frame's mask was drawn, so the full-screen pass has one to read

    static eng::Ref<OutlineEffect> _instance;
};

} // namespace Orvo
