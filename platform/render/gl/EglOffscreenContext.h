#pragma once
// An OpenGL 3.3 core context without any window or surface, through EGL's surfaceless platform
// (Mesa): rendering happens only into framebuffers, which is all the renderer needs. Works on
// machines without a display or GPU (llvmpipe).

#include "platform/render/gl/GlContext.h"

#include <memory>
#include <string>

namespace eng::gl {

class EglOffscreenContext final : public GlContext {
public:
    // nullptr with the reason when EGL cannot give such a context here.
    static std::unique_ptr<EglOffscreenContext> Create(int width, int height, std::string& error);
    ~EglOffscreenContext() override;

    bool MakeCurrent() override;
    Functions::Loader GetLoader() const override;
    void GetSize(int& width, int& height) const override {
        width = width_;
        height = height_;
    }
    void Present(const Functions& gl, GLuint framebuffer, int width, int height) override;
    GlNativeContext GetNative() const override;

private:
    EglOffscreenContext(void* display, void* context, int width, int height);

    void* display_;
    void* context_;
    int width_;
    int height_;
};

} // namespace eng::gl
