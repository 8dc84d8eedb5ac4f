#pragma once
// Where the OpenGL renderer's commands go: an offscreen EGL context or an SDL2 window's context.

#include "platform/render/RenderBackend.h"
#include "platform/render/gl/GlFunctions.h"
#include "platform/render/gl/GlNativeContext.h"

namespace eng::gl {

class GlContext {
public:
    virtual ~GlContext() = default;
    virtual bool MakeCurrent() = 0;
    virtual Functions::Loader GetLoader() const = 0;
    // The size frames are drawn at.
    virtual void GetSize(int& width, int& height) const = 0;
    // Shows the finished frame held in `framebuffer` (a window copies it to the screen).
    virtual void Present(const Functions& gl, GLuint framebuffer, int width, int height) = 0;
    virtual RenderWindow* GetWindow() { return nullptr; }
    virtual GlNativeContext GetNative() const = 0;
};

} // namespace eng::gl
