/*
 * Turns world-space canvases into quads in the frame's shared geometry and covers them with one
 * draw per view. BeginFrame notes which button tints which graphic; Collect then sorts the
 * canvases, DrawCanvas walks each tree and DrawGraphic writes the quads. Glyph layouts are kept
 * across frames in texts_, while elements_ holds only what the last collected view drew.
 */
#include "platform/render/ui/UiRenderFeature.h"

#include "platform/render/Camera.h"
#include "platform/render/DrawableRegistry.h"
#include "platform/render/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Contrast.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <optional>

namespace eng {
namespace {

// Horizontal and vertical placement of each TextAnchor (0 left/bottom .. 1 right/top).
void AnchorFractions(TextAnchor anchor, float& horizontal, float& vertical) {
    // Relies on the anchors being numbered row by row from the upper left: 5 gives column 2 and
    // row 1, so horizontal 1 and vertical 0.5, the middle right.
    const int index = static_cast<int>(anchor);
    horizontal = static_cast<float>(index % 3) * 0.5f;
    vertical = 1.0f - static_cast<float>(index / 3) * 0.5f;
}

// Whether a rectangle (min..max in a plane whose local-to-clip matrix is `toClip`) lies wholly
// beyond one side of the view volume, so drawing it would show nothing.
bool OutsideView(const Mat4& toClip, Vec2 min, Vec2 max) {
    const Vec2 corners[4] = {min, {min.x, max.y}, max, {max.x, min.y}};
    int below[3] = {0, 0, 0}, above[3] = {0, 0, 0};  // per axis: corners beyond -w and beyond +w
    for (const Vec2& c : corners) {
        float clip[4];
        // The rectangle lies at z = 0, so the matrix's third column drops out.
        for (int row = 0; row < 4; ++row) clip[row] = toClip.At(row, 0) * c.x + toClip.At(row, 1) * c.y + toClip.At(row, 3);
        for (int axis = 0; axis < 3; ++axis) {
            // Comparing against w without dividing by it keeps the test valid for corners behind
            // the camera, where w is negative.
            below[axis] += clip[axis] < -clip[3] ? 1 : 0;
            above[axis] += clip[axis] > clip[3] ? 1 : 0;
        }
    }
    for (int axis = 0; axis < 3; ++axis) {
        // All four corners must be beyond the same side. Two beyond the left and two beyond the
        // right may span the view, so that rectangle is kept.
        if (below[axis] == 4 || above[axis] == 4) return true;
    }
    return false;
}

float GroupAlpha(const GameObject& go) {
    auto* group = go.GetComponent<CanvasGroup>();
    return group && group->IsActiveAndEnabled() ? group->Alpha : 1.0f;
}

} // namespace

// Texts and plain rectangles share this material and the font's atlas, which is what lets a whole
// view go out as one draw.
UiRenderFeature::UiRenderFeature() : material_(std::make_shared<Material>(Shaders::UI)) {
    if (Font* font = Font::GetDefault()) material_->SetMainTexture(font->GetAtlas());
}

UiRenderFeature::~UiRenderFeature() = default;

// Has to run before the frame's Collect calls, since tints_ holds plain pointers gathered afresh
// here. If two buttons share a target, the later one tints it.
void UiRenderFeature::BeginFrame(Scene&, DrawableRegistry& drawables) {
    tints_.clear();
    for (const Button* button : drawables.Get<Button>()) {
        const Graphic* target = button->TargetGraphic.Get();
        if (!target) target = button->GetComponent<Graphic>();
        if (target) tints_[target] = button;
    }
}

void UiRenderFeature::Collect(Scene&, RenderView& view) {
    elements_.clear();
    if (view.Frame.FrameNumber != frame_) {
        frame_ = view.Frame.FrameNumber;
        // Runs once per frame number, however many views are collected. A layout last used in
        // frame 9 survives frame 10 and goes in frame 11.
        std::erase_if(texts_, [this](const auto& entry) { return entry.second.LastUsed < frame_ - 1; });
    }
    Font* font = Font::GetDefault();
    if (!font) return;

    // The world-space canvases at the top of their UI trees, far ones first.
    struct Entry {
        const eng::Canvas* Canvas;
        float Distance;
    };
    std::vector<Entry> canvases;
    for (const Canvas* canvas : view.Drawables.Get<Canvas>()) {
        if (canvas->RenderMode != RenderMode::WorldSpace) continue;
        const GameObject* parent = canvas->GetGameObject().GetParentObject();
        if (parent && parent->GetComponentInParent<Canvas>()) continue;  // drawn with its enclosing canvas
        if (!view.Camera.CullingMask.Contains(canvas->GetGameObject().GetLayer())) continue;
        canvases.push_back({canvas, Vec3::Distance(view.CameraPosition, canvas->GetTransform().GetPosition())});
    }
    if (canvases.empty()) return;
    // A higher sorting order draws later whatever the distances (a pointer's cursor lies in the plane
    // of the panel it points at, and would otherwise be covered by it); within one order, far first.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Entry& a, const Entry& b) {
        if (a.Canvas->SortingOrder != b.Canvas->SortingOrder) return a.Canvas->SortingOrder < b.Canvas->SortingOrder;
        return a.Distance > b.Distance;
    });

    // The canvases' indices must follow one another without a gap, as the draw is cut from here to
    // the end.
    const std::uint32_t firstIndex = view.Frame.GetIndexCount();
    for (const Entry& entry : canvases) DrawCanvas(*entry.Canvas, view.ViewProjection, view.Frame);
    GeometryRange range = view.Frame.RangeSince(firstIndex);
    if (range.IndexCount == 0) return;
    // The whole batch takes the distance of the canvas drawn first: the farthest one of the lowest
    // sorting order.
    view.Pass.Draws.push_back(DrawItem::OfGeometry(DrawKind::Ui, range, *material_, nullptr, canvases.front().Distance));
}

void UiRenderFeature::DrawCanvas(const Canvas& canvas, const Mat4& viewProjection, RenderFrame& frame) {
    // Depth first in child order; the group alpha multiplies on the way down, and the last opaque
    // image above an element is what it lies on.
    struct Node {
        const eng::Transform* Transform;
        float Alpha;
        std::optional<Color> Backdrop;
    };
    // Groups above the canvas enter through the starting alpha. Asking the parent leaves the
    // canvas's own group to the walk, which would otherwise count it twice.
    const GameObject* above = canvas.GetGameObject().GetParentObject();
    const float textScale = CanvasScaler::TextScaleOf(canvas.GetGameObject());
    std::vector<Node> stack{{&canvas.GetTransform(), above ? CanvasGroup::EffectiveAlpha(*above) : 1.0f, std::nullopt}};
    while (!stack.empty()) {
        Node node = stack.back();
        stack.pop_back();
        const GameObject& go = node.Transform->GetGameObject();
        // Leaves before the children are pushed, so the whole subtree is skipped.
        if (!go.GetActiveInHierarchy() || go.IsBeingDestroyed()) continue;
        const float alpha = node.Alpha * GroupAlpha(go);
        std::optional<Color> backdrop = node.Backdrop;
        for (const auto& component : go.GetComponentList()) {
            auto* graphic = ComponentCast<Graphic>(component.get());
            if (!graphic || !graphic->IsActiveAndEnabled()) continue;
            // Passes the backdrop from above this object, so graphics on the same object do not
            // serve as each other's backdrop; an opaque one counts for the children only.
            const Color drawn = DrawGraphic(*graphic, alpha, node.Backdrop, textScale, viewProjection, frame);
            if (!ComponentCast<Text>(graphic) && drawn.a >= 1.0f) backdrop = drawn;
        }
        // Pushed last to first so that the first child is popped first and later siblings are
        // drawn over it.
        for (int i = node.Transform->GetChildCount() - 1; i >= 0; --i) stack.push_back({node.Transform->GetChild(i), alpha, backdrop});
    }
}

// Returns the final colour even when the graphic is out of view, so the backdrop of its children
// does not depend on culling. Without a RectTransform the result is clear and never becomes a
// backdrop.
Color UiRenderFeature::DrawGraphic(const Graphic& graphic, float alpha, std::optional<Color> backdrop, float textScale,
                                   const Mat4& viewProjection, RenderFrame& frame) {
    const auto* rect = ComponentCast<RectTransform>(&graphic.GetTransform());
    if (!rect) return Color::Clear();
    Color color = graphic.Color;
    if (auto it = tints_.find(&graphic); it != tints_.end()) color = color * it->second->GetCurrentColor();
    auto* text = ComponentCast<Text>(&graphic);
    if (text && text->AutoContrast && backdrop) {
        const float a = color.a;
        // Replaces the tinted colour but keeps its alpha, so a button's fade still reaches the
        // text.
        color = ReadableTextColor(*backdrop);
        color.a = a;
    }
    color.a *= alpha;
    // Comes before the layout, so fully transparent text costs none.
    if (color.a <= 0.0f) return color;
    const Color32 vertexColor = Color32::From(color);
    const Mat4& toWorld = rect->GetLocalToWorldMatrix();
    const Vec3 normal = rect->TransformDirection(Vec3::Back());
    auto quad = [&](Vec2 min, Vec2 max, Vec2 uv0, Vec2 uv1) {
        std::uint32_t a = frame.AddVertex({toWorld.MultiplyPoint3x4({min.x, min.y, 0}), normal, {uv0.x, uv0.y}, vertexColor});
        std::uint32_t b = frame.AddVertex({toWorld.MultiplyPoint3x4({min.x, max.y, 0}), normal, {uv0.x, uv1.y}, vertexColor});
        std::uint32_t c = frame.AddVertex({toWorld.MultiplyPoint3x4({max.x, max.y, 0}), normal, {uv1.x, uv1.y}, vertexColor});
        std::uint32_t d = frame.AddVertex({toWorld.MultiplyPoint3x4({max.x, min.y, 0}), normal, {uv1.x, uv0.y}, vertexColor});
        frame.AddQuad(a, b, c, d);
    };
    const Rect r = rect->GetRect();
    DrawnElement drawn{graphic.GetGameObject().GetInstanceId(), color, false, 0};
    if (text) {
        const std::vector<LaidOutGlyph>& glyphs = LayoutText(*text, textScale, r.Width, r.Height);
        if (!glyphs.empty()) {
            Vec2 lo, hi;
            TextLayout::Bounds(glyphs, lo, hi);
            // Tests the bounds of the glyphs, not of the rectangle, so text reaching past its
            // rectangle is not dropped too early.
            if (OutsideView(viewProjection * toWorld, {r.X + lo.x, r.Y + lo.y}, {r.X + hi.x, r.Y + hi.y})) return color;
        }
        // Glyphs are laid out from the rectangle's corner: with r.X at -50, a glyph at 10 lands at
        // -40.
        for (const LaidOutGlyph& g : glyphs) quad({r.X + g.Min.x, r.Y + g.Min.y}, {r.X + g.Max.x, r.Y + g.Max.y}, g.UV0, g.UV1);
        drawn.IsText = true;
        drawn.Glyphs = static_cast<int>(glyphs.size());
    } else {
        if (OutsideView(viewProjection * toWorld, {r.X, r.Y}, {r.X + r.Width, r.Y + r.Height})) return color;
        // All four corners take the same atlas point, so the vertex colour alone shows.
        const Vec2 solid = Font::GetDefault()->GetSolidUV();
        quad({r.X, r.Y}, {r.X + r.Width, r.Y + r.Height}, solid, solid);
    }
    elements_.push_back(drawn);
    return color;
}

// The position is not part of the cache key, so a moving text keeps its layout; a change of scale
// alters the font size and lays it out again. The returned glyphs hold until the entry is laid out
// anew or dropped by Collect.
const std::vector<LaidOutGlyph>& UiRenderFeature::LayoutText(const Text& text, float textScale, float width, float height) {
    CachedText& cached = texts_[text.GetInstanceId()];
    // Stamped on a hit too, or Collect would drop layouts still in use.
    cached.LastUsed = frame_;
    const int alignment = static_cast<int>(text.Alignment);
    const float fontSize = static_cast<float>(text.FontSize) * textScale;
    if (cached.Content == text.GetText() && cached.FontSize == fontSize && cached.Alignment == alignment && cached.Width == width &&
        cached.Height == height) {
        return cached.Glyphs;
    }
    cached.Content = text.GetText();
    cached.FontSize = fontSize;
    cached.Alignment = alignment;
    cached.Width = width;
    cached.Height = height;
    cached.Glyphs.clear();
    TextLayoutSettings settings;
    settings.FontSize = fontSize;
    AnchorFractions(text.Alignment, settings.HorizontalAlignment, settings.VerticalAlignment);
    TextLayout::Layout(*Font::GetDefault(), cached.Content, settings, {0.0f, 0.0f, width, height}, cached.Glyphs);
    return cached.Glyphs;
}

} // namespace eng
