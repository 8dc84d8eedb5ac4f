/*
 * Ties a GL context to the renderer that draws with it. Create brings both up in order, and
 * afterwards each operation that touches the GPU makes the context current before passing the work
 * to the renderer.
 */
#include "platform/render/gl/GlBackend.h"

namespace eng::gl {

GlBackend::GlBackend(std::unique_ptr<GlContext> context, const char* name) : context_(std::move(context)), name_(name) {}

std::unique_ptr<GlBackend> GlBackend::Create(std::unique_ptr<GlContext> context, const char* name, std::string& error) {
    // The constructor is private, so make_unique cannot be used. Each step below needs the one
    // before: a current context, then the loaded functions, then the renderer built on them. An
    // early return destroys the partial backend.
    std::unique_ptr<GlBackend> backend(new GlBackend(std::move(context), name));
    if (!backend->context_->MakeCurrent()) {
        error = "the OpenGL context cannot be made current";
        return nullptr;
    }
    if (!backend->functions_.Load(backend->context_->GetLoader(), error)) return nullptr;
    backend->renderer_ = std::make_unique<GlRenderer>(backend->functions_);
    if (!backend->renderer_->Initialize(error)) return nullptr;
    return backend;
}

GlBackend::~GlBackend() {
    // The GPU objects go while their context is current, then the context itself.
    context_->MakeCurrent();
    renderer_.reset();
}

int GlBackend::GetWidth() const {
    int w = 0, h = 0;
    context_->GetSize(w, h);
    return w;
}

int GlBackend::GetHeight() const {
    int w = 0, h = 0;
    context_->GetSize(w, h);
    return h;
}

void GlBackend::Execute(const RenderFrame& frame) {
    // Without a current context the frame is dropped, and the stats stay those of the last frame
    // executed.
    if (!context_->MakeCurrent()) return;
    const int width = GetWidth();
    const int height = GetHeight();
    renderer_->Execute(frame, width, height);
    // Presents at the renderer's own output size.
    context_->Present(functions_, renderer_->GetOutputFramebuffer(), renderer_->GetOutputWidth(), renderer_->GetOutputHeight());
}

bool GlBackend::ReadPixels(Bitmap& out, std::string& error) {
    if (!context_->MakeCurrent()) {
        error = "the OpenGL context cannot be made current";
        return false;
    }
    return renderer_->ReadOutput(out, error);
}

bool GlBackend::ReadTexture(const RenderTexture& texture, Bitmap& out, std::string& error) {
    if (!context_->MakeCurrent()) {
        error = "the OpenGL context cannot be made current";
        return false;
    }
    return renderer_->ReadTarget(texture, out, error);
}

} // namespace eng::gl
