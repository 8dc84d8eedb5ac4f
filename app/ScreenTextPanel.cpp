/*
 * Draws a block of text with a backdrop over the finished image, as one extra render pass. SetText
 * only marks the layout as stale; the work waits for AddOutputPasses, where the image size is
 * known, and Layout then fills quads_ in pixel coordinates. Later frames copy those quads into the
 * frame's shared buffers until the text or the size changes.
 */
#include "app/ScreenTextPanel.h"

#include "platform/render/Font.h"
#include "platform/render/TextLayout.h"

#include <algorithm>
#include <cstdint>

namespace {

// Pixel coordinates (origin at the lower left) to clip space.
eng::Mat4 PixelProjection(int width, int height) {
    eng::Mat4 m;
    // Scales by 2 / size and shifts by -1: at width 1280, pixel 0 goes to -1, 640 to 0 and 1280 to
    // 1.
    m.At(0, 0) = 2.0f / static_cast<float>(width);
    m.At(1, 1) = 2.0f / static_cast<float>(height);
    m.At(0, 3) = -1.0f;
    m.At(1, 3) = -1.0f;
    return m;
}

} // namespace

ScreenTextPanel::ScreenTextPanel(Corner corner) : corner_(corner) {
    // Without a default font there is no material, and the panel then draws nothing for its whole
    // life.
    if (eng::Font* font = eng::Font::GetDefault()) {
        material_ = std::make_shared<eng::Material>(eng::Shaders::UI);
        material_->SetMainTexture(font->GetAtlas());
    }
}

void ScreenTextPanel::SetText(std::string text) {
    // Setting the same text again keeps the layout, so callers may do it every frame.
    if (text == text_) return;
    text_ = std::move(text);
    laidOut_ = false;
}

void ScreenTextPanel::Layout(eng::Font& font, int width, int height) {
    quads_.clear();
    // Recorded before the early return below, so text without glyphs is not laid out again each
    // frame.
    laidOutWidth_ = width;
    laidOutHeight_ = height;
    laidOut_ = true;
    // A height of 720 gives 18 pixels, 1920 gives 48, and 640 or less stays at 16.
    const float size = std::max(16.0f, static_cast<float>(height) / 40.0f);
    const float margin = size * 0.6f;
    eng::TextLayoutSettings settings;
    settings.FontSize = size;
    settings.HorizontalAlignment = 0.0f;
    settings.VerticalAlignment = corner_ == Corner::UpperLeft ? 1.0f : 0.0f;
    std::vector<eng::LaidOutGlyph> glyphs;
    // Inset by two margins a side: the backdrop takes one of them around the glyphs, the other
    // stays free at the image's edge.
    const eng::TextBox box{margin * 2.0f, margin * 2.0f, static_cast<float>(width) - margin * 4.0f, static_cast<float>(height) - margin * 4.0f};
    eng::TextLayout::Layout(font, text_, settings, box, glyphs);
    if (glyphs.empty()) return;
    eng::Vec2 lo, hi;
    eng::TextLayout::Bounds(glyphs, lo, hi);
    // Corners run lower left, upper left, upper right, lower right; AddOutputPasses relies on four
    // vertices a quad in this order.
    auto quad = [this](eng::Vec2 min, eng::Vec2 max, eng::Vec2 uv0, eng::Vec2 uv1, eng::Color32 color) {
        quads_.push_back({{min.x, min.y, 0}, {0, 0, -1}, {uv0.x, uv0.y}, color});
        quads_.push_back({{min.x, max.y, 0}, {0, 0, -1}, {uv0.x, uv1.y}, color});
        quads_.push_back({{max.x, max.y, 0}, {0, 0, -1}, {uv1.x, uv1.y}, color});
        quads_.push_back({{max.x, min.y, 0}, {0, 0, -1}, {uv1.x, uv0.y}, color});
    };
    const eng::Vec2 solid = font.GetSolidUV();
    // Both corners use the atlas's solid point, so backdrop and glyphs share one material and one
    // draw. It goes in first to lie under the glyphs.
    quad({lo.x - margin, lo.y - margin}, {hi.x + margin, hi.y + margin}, solid, solid, {0, 0, 0, 170});
    for (const eng::LaidOutGlyph& g : glyphs) quad(g.Min, g.Max, g.UV0, g.UV1, {255, 255, 255, 255});
}

void ScreenTextPanel::AddOutputPasses(eng::RenderOutput& output) {
    if (text_.empty()) return;
    eng::Font* font = eng::Font::GetDefault();
    if (!font || !material_) return;
    const int width = output.Width;
    const int height = output.Height;
    if (!laidOut_ || width != laidOutWidth_ || height != laidOutHeight_) Layout(*font, width, height);
    if (quads_.empty()) return;

    eng::RenderFrame& frame = output.Frame;
    // Taken before any quad is added, so that RangeSince covers this panel's indices and none of
    // those already in the frame.
    const std::uint32_t firstIndex = frame.GetIndexCount();
    for (std::size_t i = 0; i < quads_.size(); i += 4) {
        const std::uint32_t a = frame.AddVertex(quads_[i]);
        frame.AddVertex(quads_[i + 1]);
        frame.AddVertex(quads_[i + 2]);
        frame.AddVertex(quads_[i + 3]);
        frame.AddQuad(a, a + 1, a + 2, a + 3);
    }

    eng::RenderPass pass;
    pass.TargetWidth = pass.ViewportWidth = width;
    pass.TargetHeight = pass.ViewportHeight = height;
    pass.ClearDepth = true;  // over everything drawn before
    pass.Projection = PixelProjection(width, height);
    eng::DrawItem item;
    item.Kind = eng::DrawKind::Overlay;
    item.Dynamic = frame.RangeSince(firstIndex);
    // The draw item borrows the material, so the panel must outlive the drawing of this frame.
    item.Material = material_.get();
    item.Shader = &material_->GetShader();
    item.Queue = eng::RenderQueue::Overlay;
    pass.Draws.push_back(item);
    frame.Passes.push_back(std::move(pass));
}
