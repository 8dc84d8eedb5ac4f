#pragma once
// A text drawn over the output image in one of its left corners, white on a dark backdrop, in the
// default font at a size that follows the image height: the application's status line (upper
// left) and its controls legend (lower left). Empty text draws nothing. The text is laid out when
// it or the image size changes; other frames draw the quads kept from then.

#include "platform/render/Material.h"
#include "platform/render/RenderFeature.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {
class Font;
}

class ScreenTextPanel final : public eng::RenderFeature {
public:
    enum class Corner { UpperLeft, LowerLeft };

    explicit ScreenTextPanel(Corner corner = Corner::UpperLeft);

    void SetText(std::string text);
    const std::string& GetText() const { return text_; }

    void AddOutputPasses(eng::RenderOutput& output) override;

private:
    // Lays the text out for an image of this size into quads_.
    void Layout(eng::Font& font, int width, int height);

    Corner corner_;
    std::string text_;
    std::shared_ptr<eng::Material> material_;
    // The backdrop and the glyphs, four vertices a quad, in pixels; laid out for this image size.
    std::vector<eng::RenderVertex> quads_;
    int laidOutWidth_ = 0;
    int laidOutHeight_ = 0;
    bool laidOut_ = false;
};
