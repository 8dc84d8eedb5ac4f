#pragma once
// The screen-space outline of a scene, on the camera whose image it outlines: which objects are
// outlined (the Outline components registered while enabled, in the order they came), in which
// colour and how the lines look. The render system's outline feature draws it (see
// platform/render/OutlineRenderFeature.h): each frame the registered outlines' renderers go into a
// mask in the flat colour of their index, and lines are drawn where the mask has edges over the
// camera's image. There is one effect per scene (Instance); a second one removes itself.
//
// An effect that is enabled re-registers only the outlines that are switched on (so nothing shows
// before the first highlight). When the last outline goes, the outline is drawn once more, empty,
// and then not at all until one comes again.

#include "grab/LinkedSet.h"
#include "platform/core/Color.h"
#include "platform/render/OutlineSource.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
template <class T> class TypeBuilder;
class Camera;
} // namespace eng

namespace Orvo {

class Outline;

class OutlineEffect : public eng::Component, public eng::OutlineSource {
public:
    // The scene's effect, or nullptr.
    static OutlineEffect* Instance();

    float lineThickness = 1.25f;         // in pixels, or per 360 pixels of screen height when scaled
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

    void AddOutline(Outline& outline);
    void RemoveOutline(Outline& outline);

    // The registered outlines, oldest first.
    const LinkedSet<Outline*>& GetOutlines() const { return outlines_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;

    const eng::Camera* GetOutlinedCamera() const override;
    bool BeginOutlineFrame() override;
    void DescribeOutline(int width, int height, eng::OutlineStyle& style, std::vector<eng::OutlinedRenderer>& renderers) override;

    static void Reflect(eng::TypeBuilder<OutlineEffect>& t);

private:
    LinkedSet<Outline*> outlines_;
    bool renderTheNextFrame_ = false;  // draw once more after the last outline went, to clear it
    int registrySlot_ = -1;           // place among the scene's outline sources

    static eng::Ref<OutlineEffect> instance_;
};

} // namespace Orvo
