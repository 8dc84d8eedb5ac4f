/*
 * Collects the enabled outlines of a scene and turns them into the style and renderer list for
 * drawing. Awake claims the single instance through which outlines register, and OnEnable enters
 * the effect among the scene's outline sources and picks up outlines already on. For a frame,
 * BeginOutlineFrame tells whether there is anything to draw and DescribeOutline fills in what.
 */
#include "grab/OutlineEffect.h"

#include "grab/Outline.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawableRegistry.h"
#include "platform/scene/Scene.h"

namespace Orvo {
namespace {

constexpr float kReferenceScreenHeight = 360.0f;

} // namespace

eng::Ref<OutlineEffect> OutlineEffect::instance_;

OutlineEffect* OutlineEffect::Instance() { return instance_.Get(); }

void OutlineEffect::Awake() {
    if (instance_ && instance_.Get() != this) {
        // One effect per scene: the first stays.
        SetEnabled(false);
        GetScene().Destroy(this);
        return;
    }
    instance_ = this;
}

void OutlineEffect::OnEnable() {
    eng::DrawableRegistry::Of(GetScene()).Add<eng::OutlineSource>(*this, registrySlot_);
    // With this off, outlines enabled before the effect stay unlisted until they are next switched
    // on.
    if (!autoEnableOutlines) return;
    // Re-register what is switched on; outlines that are off (not highlighted) stay off.
    for (Outline* outline : GetScene().FindObjectsOfType<Outline>()) {
        if (!outline->GetEnabled()) continue;
        // Off and on again makes the outline call RemoveOutline and AddOutline through Instance.
        // One that was already listed moves to the end of the order and is not listed twice.
        outline->SetEnabled(false);
        outline->SetEnabled(true);
    }
}

void OutlineEffect::OnDisable() { eng::DrawableRegistry::Of(GetScene()).Remove<eng::OutlineSource>(registrySlot_); }

void OutlineEffect::Start() {
    if (!sourceCamera) sourceCamera = eng::Camera::Main(GetScene());
}

void OutlineEffect::OnDestroy() {
    // A discarded second effect also comes through here; the test keeps it from clearing the first
    // one's claim.
    if (instance_.Get() == this) instance_ = nullptr;
}

void OutlineEffect::AddOutline(Outline& outline) { outlines_.Add(&outline); }
void OutlineEffect::RemoveOutline(Outline& outline) { outlines_.Remove(&outline); }

const eng::Camera* OutlineEffect::GetOutlinedCamera() const { return sourceCamera.Get(); }

bool OutlineEffect::BeginOutlineFrame() {
    if (outlines_.Count() == 0 && !renderTheNextFrame_) return false;
    // Remembers whether this frame had outlines. When the last one goes, the flag is still true,
    // so this frame returns true and resets it; the next finds no outlines and a false flag, and
    // returns false.
    renderTheNextFrame_ = outlines_.Count() > 0;
    return true;
}

void OutlineEffect::DescribeOutline(int, int height, eng::OutlineStyle& style, std::vector<eng::OutlinedRenderer>& renderers) {
    // Scaled, the thickness is per 360 pixels of screen height, and never below one pixel.
    const float scale = scaleWithScreenSize ? static_cast<float>(height) / kReferenceScreenHeight : 1.0f;
    // At a height of 1080 the scale is 3, so a thickness of 1.25 gives 3.75 pixels; at 180 the
    // scale is 0.5 and the width becomes 1.
    style.LinePixels = scaleWithScreenSize && scale < 1.0f ? 1.0f : scale * lineThickness;
    style.LineIntensity = lineIntensity;
    style.FillAmount = fillAmount;
    style.LineColors = {lineColor0, lineColor1, lineColor2, lineColor3};
    style.Additive = additiveRendering;
    style.BackfaceCulling = backfaceCulling;
    style.CornerOutlines = cornerOutlines;
    style.LinesBetweenColors = addLinesBetweenColors;
    style.AlphaCutoff = alphaCutoff;
    style.FlipY = flipY;
    for (Outline* outline : outlines_) {
        // An outline without a mesh renderer stays registered but adds nothing to the list.
        if (const eng::MeshRenderer* renderer = outline->MeshRenderer()) {
            renderers.push_back({renderer, outline->color, outline->eraseRenderer, outline->SharedMaterials()});
        }
    }
}

void OutlineEffect::Reflect(eng::TypeBuilder<OutlineEffect>& t) {
    using C = OutlineEffect;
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
        .Field("autoEnableOutlines", &C::autoEnableOutlines);
}

} // namespace Orvo
