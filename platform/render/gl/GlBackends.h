#pragma once
// The OpenGL backends for the render system.
//
//   std::string error;
//   auto backend = eng::CreateOffscreenBackend(1832, 1920, error);   // headless: EGL surfaceless
//   auto window = eng::CreateWindowBackend("Vantrel VR", 1280, 720, error);  // desktop: SDL2 window
//   if (!backend) { ... error says why ... }
//
// A window backend's RenderWindow (backend->GetWindow()) sets the title, reports a close request,
// and gives the SDL_Window* for the desktop input layer; the window takes only its own events from
// SDL's queue.

#include "platform/render/RenderBackend.h"
#include "platform/render/gl/GlNativeContext.h"

#include <memory>
#include <string>

namespace eng {

std::unique_ptr<RenderBackend> CreateOffscreenBackend(int width, int height, std::string& error);
std::unique_ptr<RenderBackend> CreateWindowBackend(const std::string& title, int width, int height, std::string& error);
// The context behind one of these backends; false for any other backend.
bool GetGlNativeContext(RenderBackend& backend, gl::GlNativeContext& out);

} // namespace eng
