/*
 * Builds each backend in two steps, first the context and then the GlBackend that takes ownership
 * of it; whichever step fails leaves its reason in the caller's error string.
 */
#include "platform/render/gl/GlBackends.h"

#include "platform/render/gl/EglOffscreenContext.h"
#include "platform/render/gl/GlBackend.h"
#include "platform/render/gl/SdlWindowContext.h"

namespace eng {

std::unique_ptr<RenderBackend> CreateOffscreenBackend(int width, int height, std::string& error) {
    auto context = gl::EglOffscreenContext::Create(width, height, error);
    if (!context) return nullptr;
    return gl::GlBackend::Create(std::move(context), "gl-offscreen", error);
}

std::unique_ptr<RenderBackend> CreateWindowBackend(const std::string& title, int width, int height, std::string& error) {
    auto context = gl::SdlWindowContext::Create(title, width, height, error);
    if (!context) return nullptr;
    return gl::GlBackend::Create(std::move(context), "gl-window", error);
}

bool GetGlNativeContext(RenderBackend& backend, gl::GlNativeContext& out) {
    // A backend of another kind casts to null, and `out` is then left as it was.
    auto* gl = dynamic_cast<gl::GlBackend*>(&backend);
    if (!gl) return false;
    out = gl->GetNativeContext();
    return true;
}

} // namespace eng
