#include "platform/render/gl/SdlWindowContext.h"

#include <GL/glx.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

namespace eng::gl {
namespace {

void* LoadGl(const char* name) { return SDL_GL_GetProcAddress(name); }

// Once a window was made, SDL's video and its OpenGL library stay loaded for the life of the process:
// unloading the driver when the last window closes would lose what it keeps, and a later window
// would load it all again.
bool PinVideo(std::string& error) {
    static bool pinned = false;
    if (pinned) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL cannot open the display: ") + SDL_GetError();
        return false;
    }
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        error = std::string("SDL cannot load OpenGL: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    pinned = true;
    return true;
}

} // namespace

std::unique_ptr<SdlWindowContext> SdlWindowContext::Create(const std::string& title, int width, int height, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "the window size must be positive";
        return nullptr;
    }
    if (!PinVideo(error)) return nullptr;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // frames are drawn into the renderer's own framebuffer
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        error = std::string("SDL cannot make the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        error = std::string("SDL gives no OpenGL 3.3 core context: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        return nullptr;
    }
    SDL_GL_SetSwapInterval(0);  // the application paces its frames
    return std::unique_ptr<SdlWindowContext>(new SdlWindowContext(window, context));
}

SdlWindowContext::SdlWindowContext(SDL_Window* window, void* context)
    : window_(window), context_(context), windowId_(SDL_GetWindowID(window)) {
    SDL_AddEventWatch(&SdlWindowContext::WatchEvent, this);
}

SdlWindowContext::~SdlWindowContext() {
    SDL_DelEventWatch(&SdlWindowContext::WatchEvent, this);
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
}

bool SdlWindowContext::MakeCurrent() {
    if (SDL_GL_GetCurrentContext() == context_) return true;
    return SDL_GL_MakeCurrent(window_, context_) == 0;
}

Functions::Loader SdlWindowContext::GetLoader() const { return &LoadGl; }

void SdlWindowContext::GetSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
    if (width <= 0 || height <= 0) width = height = 1;  // minimised
}

void SdlWindowContext::Present(const Functions& gl, GLuint framebuffer, int width, int height) {
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    int w = 0, h = 0;
    GetSize(w, h);
    gl.BlitFramebuffer(0, 0, width, height, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    SDL_GL_SwapWindow(window_);
}

GlNativeContext SdlWindowContext::GetNative() const {
    GlNativeContext native;
    native.Kind = GlNativeContext::Platform::Glx;
    native.GetProcAddress = &LoadGl;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return native;
    // SDL's X11 driver makes GLX contexts: its context is the GLXContext, its window the drawable.
    // GLX is reached through the OpenGL library SDL loaded, as the renderer's functions are: linking
    // it as well would load a second copy of its dispatch into every process that draws.
    auto queryContext = reinterpret_cast<int (*)(Display*, GLXContext, int, int*)>(SDL_GL_GetProcAddress("glXQueryContext"));
    auto chooseConfig = reinterpret_cast<GLXFBConfig* (*)(Display*, int, const int*, int*)>(
        SDL_GL_GetProcAddress("glXChooseFBConfig"));
    auto configAttribute =
        reinterpret_cast<int (*)(Display*, GLXFBConfig, int, int*)>(SDL_GL_GetProcAddress("glXGetFBConfigAttrib"));
    if (!queryContext || !chooseConfig || !configAttribute) return native;
    Display* display = info.info.x11.display;
    auto context = static_cast<GLXContext>(context_);
    int configId = 0;
    if (queryContext(display, context, GLX_FBCONFIG_ID, &configId) != Success) return native;
    const int wanted[] = {GLX_FBCONFIG_ID, configId, None};
    int count = 0;
    GLXFBConfig* configs = chooseConfig(display, DefaultScreen(display), wanted, &count);
    if (!configs || count == 0) return native;
    int visual = 0;
    configAttribute(display, configs[0], GLX_VISUAL_ID, &visual);
    native.Display = display;
    native.Config = configs[0];
    native.Context = context;
    native.Drawable = info.info.x11.window;
    native.VisualId = static_cast<std::uint32_t>(visual);
    XFree(configs);  // the configuration itself stays valid for the display's life
    return native;
}

int SdlWindowContext::WatchEvent(void* self, SDL_Event* event) {
    auto& window = *static_cast<SdlWindowContext*>(self);
    const bool closed = event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_CLOSE &&
                        event->window.windowID == window.windowId_;
    if (closed || event->type == SDL_QUIT) window.closeRequested_ = true;
    return 0;  // the return value of a watch is ignored
}

void SdlWindowContext::SetTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

std::string SdlWindowContext::GetTitle() const { return SDL_GetWindowTitle(window_); }

bool SdlWindowContext::IsCloseRequested() const { return closeRequested_; }

std::uint32_t SdlWindowContext::GetWindowId() const { return windowId_; }

} // namespace eng::gl
