#pragma once
// The OpenGL render backend: a GlRenderer on a context (offscreen EGL or an SDL2 window).

#include "platform/render/RenderBackend.h"
#include "platform/render/gl/GlContext.h"
#include "platform/render/gl/GlFunctions.h"
#include "platform/render/gl/GlRenderer.h"

#include <memory>
#include <string>

namespace eng::gl {

class GlBackend final : public RenderBackend {
public:
    // nullptr with the reason when the context's OpenGL is not enough.
    static std::unique_ptr<GlBackend> Create(std::unique_ptr<GlContext> context, const char* name, std::string& error);
    ~GlBackend() override;

    const char* GetName() const override { return name_; }
    int GetWidth() const override;
    int GetHeight() const override;
    void Execute(const RenderFrame& frame) override;
    const RenderStats& GetLastStats() const override { return renderer_->GetStats(); }
    bool ReadPixels(Bitmap& out, std::string& error) override;
    bool ReadTexture(const RenderTexture& texture, Bitmap& out, std::string& error) override;
    RenderWindow* GetWindow() override { return context_->GetWindow(); }
    GlNativeContext GetNativeContext() const { return context_->GetNative(); }

private:
    GlBackend(std::unique_ptr<GlContext> context, const char* name);

    std::unique_ptr<GlContext> context_;
    const char* name_;
    Functions functions_;
    std::unique_ptr<GlRenderer> renderer_;
};

} // namespace eng::gl
