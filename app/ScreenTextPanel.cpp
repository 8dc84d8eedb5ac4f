/*
 * Lays out the text and appends it to the frame as one overlay pass. The backdrop and the glyphs
 * are quads that share the font atlas, so a single draw item covers them all. The constructor
 * makes the material once, while AddOutputPasses builds the geometry anew on each call from the
 * text and the output's size.
 */
#include "app/ScreenTextPanel.h"

#include "platform/render/Font.h"
#include "platform/render/TextLayout.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Pixel coordinates (origin at the lower left) to clip space.
eng::Mat4 PixelProjection(int width, int height) {
    // Maps x from 0..width to -1..1: at width 1280, 0 gives -1, 640 gives 0 and 1280 gives 1. y
    // does the same with height, and the other entries keep Mat4's defaults.
    eng::Mat4 m;
    m.At(0, 0) = 2.0f / static_cast<float>(width);
    m.At(1, 1) = 2.0f / static_cast<float>(height);
    m.At(0, 3) = -1.0f;
    m.At(1, 3) = -1.0f;
    return m;
}

} // namespace

ScreenTextPanel::ScreenTextPanel(Corner corner) : corner_(corner) {
    // The default font must exist by now: the material is made only here, and without it
    // AddOutputPasses returns early.
    if (eng::Font* font = eng::Font::GetDefault()) {
        material_ = std::make_shared<eng::Material>(eng::Shaders::UI);
        material_->SetMainTexture(font->GetAtlas());
    }
}

void ScreenTextPanel::AddOutputPasses(eng::RenderOutput& output) {
    if (text_.empty()) return;
    eng::Font* font = eng::Font::GetDefault();
    if (!font || !material_) return;
    eng::RenderFrame& frame = output.Frame;
    const int width = output.Width;
    const int height = output.Height;
    // A fortieth of the image height, but at least 16 pixels: 1080 gives 27, while 480 would give
    // 12 and is raised to 16.
    const float size = std::max(16.0f, static_cast<float>(height) / 40.0f);
    const float margin = size * 0.6f;
    eng::TextLayoutSettings settings;
    settings.FontSize = size;
    settings.HorizontalAlignment = 0.0f;
    settings.VerticalAlignment = corner_ == Corner::UpperLeft ? 1.0f : 0.0f;
    std::vector<eng::LaidOutGlyph> glyphs;
    // The box leaves two margins free on each side. The backdrop reaches one margin beyond the
    // text, so one margin still separates it from the image's edge.
    const eng::TextBox box{margin * 2.0f, margin * 2.0f, static_cast<float>(width) - margin * 4.0f, static_cast<float>(height) - margin * 4.0f};
    eng::TextLayout::Layout(*font, text_, settings, box, glyphs);
    if (glyphs.empty()) return;
    eng::Vec2 lo, hi;
    eng::TextLayout::Bounds(glyphs, lo, hi);
    // Taken before the first quad, so that RangeSince below covers just this panel's indices.
    const std::uint32_t firstIndex = frame.GetIndexCount();
    auto quad = [&frame](eng::Vec2 min, eng::Vec2 max, eng::Vec2 uv0, eng::Vec2 uv1, eng::Color32 color) {
        std::uint32_t a = frame.AddVertex({{min.x, min.y, 0}, {0, 0, -1}, {uv0.x, uv0.y}, color});
        std::uint32_t b = frame.AddVertex({{min.x, max.y, 0}, {0, 0, -1}, {uv0.x, uv1.y}, color});
        std::uint32_t c = frame.AddVertex({{max.x, max.y, 0}, {0, 0, -1}, {uv1.x, uv1.y}, color});
        std::uint32_t d = frame.AddVertex({{max.x, min.y, 0}, {0, 0, -1}, {uv1.x, uv0.y}, color});
        frame.AddQuad(a, b, c, d);
    };
    const eng::Vec2 solid = font->GetSolidUV();
    // Drawn from a solid spot of the atlas, so it needs no texture of its own, and added first so
    // that the glyphs land on top.
    quad({lo.x - margin, lo.y - margin}, {hi.x + margin, hi.y + margin}, solid, solid, {0, 0, 0, 170});
    for (const eng::LaidOutGlyph& g : glyphs) quad(g.Min, g.Max, g.UV0, g.UV1, {255, 255, 255, 255});

    eng::RenderPass pass;
    pass.TargetWidth = pass.ViewportWidth = width;
    pass.TargetHeight = pass.ViewportHeight = height;
    pass.ClearDepth = true;  // over everything drawn before
    pass.Projection = PixelProjection(width, height);
    eng::DrawItem item;
    item.Kind = eng::DrawKind::Overlay;
    item.Dynamic = frame.RangeSince(firstIndex);
    // The item gets a bare pointer, so the panel must live until the frame has been drawn.
    item.Material = material_.get();
    item.Shader = &material_->GetShader();
    item.Queue = eng::RenderQueue::Overlay;
    pass.Draws.push_back(item);
    frame.Passes.push_back(std::move(pass));
}

