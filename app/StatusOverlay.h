#pragma once
// The application's status line: a short text drawn over the output image in its upper left
// corner, white on a dark backdrop, in the default font at a size that follows the image height.
// Empty text draws nothing.

#include "platform/render/Material.h"
#include "platform/render/RenderFeature.h"

#include <memory>
#include <string>

class StatusOverlay final : public eng::RenderFeature {
public:
    StatusOverlay();

    void SetText(std::string text) { text_ = std::move(text); }
    const std::string& GetText() const { return text_; }

    void AddOutputPasses(eng::RenderOutput& output) override;

private:
    std::string text_;
    std::shared_ptr<eng::Material> material_;
};
