#pragma once
// A desktop window with an OpenGL 3.3 core context, through SDL2. Each frame it takes the window's
// own events from SDL's queue (close, resize) and leaves keyboard, mouse and quit events there for
// the desktop input layer; a quit event still in the queue also counts as a request to close.

#include "platform/render/gl/GlContext.h"

#include <memory>
#include <string>

struct SDL_Window;

namespace eng::gl {

class SdlWindowContext final : public GlContext, public RenderWindow {
public:
    // nullptr with the reason when there is no display or no suitable OpenGL.
    static std::unique_ptr<SdlWindowContext> Create(const std::string& title, int width, int height, std::string& error);
    ~SdlWindowContext() override;

    bool MakeCurrent() override;
    Functions::Loader GetLoader() const override;
    void GetSize(int& width, int& height) const override;
    void Present(const Functions& gl, GLuint framebuffer, int width, int height) override;
    RenderWindow* GetWindow() override { return this; }

    void SetTitle(const std::string& title) override;
    std::string GetTitle() const override;
    bool IsCloseRequested() const override;
    void* GetNativeWindow() const override { return window_; }
    std::uint32_t GetWindowId() const override;

private:
    SdlWindowContext(SDL_Window* window, void* context);
    void TakeWindowEvents();

    SDL_Window* window_;
    void* context_;
    bool closeRequested_ = false;
};

} // namespace eng::gl
