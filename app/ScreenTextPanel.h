#pragma once
// A text drawn over the output image in one of its left corners, white on a dark backdrop, in the
// default font at a size that follows the image height: the application's status line (upper
// left) and its controls legend (lower left). Empty text draws nothing.

#include "platform/render/Material.h"
#include "platform/render/RenderFeature.h"

#include <memory>
#include <string>

class ScreenTextPanel final : public eng::RenderFeature {
public:
    enum class Corner { UpperLeft, LowerLeft };

    explicit ScreenTextPanel(Corner corner = Corner::UpperLeft);

    void SetText(std::string text) { text_ = std::move(text); }
    const std::string& GetText() const { return text_; }

    void AddOutputPasses(eng::RenderOutput& output) override;

private:
    Corner corner_;
    std::string text_;
    std::shared_ptr<eng::Material> material_;
};
