#pragma once
// A desktop window with an OpenGL 3.3 core context, through SDL2. It never reads SDL's event queue:
// the desktop input layer is the queue's one reader. The window watches the events as SDL queues them
// and remembers a close of this window or a quit; the size is read afresh each frame.

#include "platform/render/gl/GlContext.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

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
    // The window's GLX objects; on another video driver (Wayland, EGL) the Context stays null.
    GlNativeContext GetNative() const override;

    void SetTitle(const std::string& title) override;
    std::string GetTitle() const override;
    bool IsCloseRequested() const override;
    void* GetNativeWindow() const override { return window_; }
    std::uint32_t GetWindowId() const override;

private:
    SdlWindowContext(SDL_Window* window, void* context);
    // SDL's event watch: runs as each event is queued, on the thread that queues it.
    static int WatchEvent(void* self, SDL_Event* event);

    SDL_Window* window_;
    void* context_;
    std::uint32_t windowId_;
    std::atomic<bool> closeRequested_{false};
};

} // namespace eng::gl
