#pragma once
// Where frames are drawn: an OpenGL context (a desktop window or an offscreen image) or the null
// backend that only records. The render system owns one and hands it a frame each time it draws.

#include "platform/render/Bitmap.h"
#include "platform/render/RenderFrame.h"

#include <cstdint>
#include <string>

namespace eng {

struct RenderStats {
    int DrawCalls = 0;          // draw commands issued for the frame, blits and overlay included
    int Passes = 0;
    std::size_t Triangles = 0;
};

// A backend's desktop window.
class RenderWindow {
public:
    virtual ~RenderWindow() = default;
    virtual void SetTitle(const std::string& title) = 0;
    virtual std::string GetTitle() const = 0;
    // The user closed the window, or the application was asked to quit (SDL_QUIT).
    virtual bool IsCloseRequested() const = 0;
    // The SDL_Window* and its id, for the input layer that reads the window's events.
    virtual void* GetNativeWindow() const = 0;
    virtual std::uint32_t GetWindowId() const = 0;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual const char* GetName() const = 0;
    // Size of the output in pixels (a window's drawable size may change between frames).
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    // Draws the frame and shows it (a window presents it).
    virtual void Execute(const RenderFrame& frame) = 0;
    virtual const RenderStats& GetLastStats() const = 0;
    // The output of the last frame, rows from the top; false with a reason when there is none.
    virtual bool ReadPixels(Bitmap& out, std::string& error) = 0;
    // A render texture as the last frame left it, rows from the top; false with a reason when the
    // backend keeps no image of it (the null backend never does).
    virtual bool ReadTexture(const RenderTexture& /*texture*/, Bitmap& /*out*/, std::string& error) {
        error = std::string(GetName()) + " backends keep no images of render textures";
        return false;
    }
    // The desktop window, for a windowed backend.
    virtual RenderWindow* GetWindow() { return nullptr; }
};

} // namespace eng
