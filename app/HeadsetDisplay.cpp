/*
 * Carries the renderer's OpenGL context to OpenXR, and OpenXR's eye images back to the renderer.
 * BindingFor needs no instance, as the binding is wanted before there is a backend to build one
 * on. After that, BeginEyes fills the eye views for a frame and EndEyes hands the images back.
 */
#include "app/HeadsetDisplay.h"

#include "platform/render/RenderTexture.h"
#include "platform/render/gl/GlBackends.h"
#include "platform/xr/openxr/OpenXRBackend.h"

eng::OpenXRGraphicsBinding HeadsetDisplay::BindingFor(eng::RenderBackend& backend) {
    using Platform = eng::OpenXRGraphicsBinding::Platform;
    eng::OpenXRGraphicsBinding graphics;
    eng::gl::GlNativeContext native;
    if (!eng::GetGlNativeContext(backend, native) || !native.Context) return graphics;
    // A context of any kind but GLX is passed on as EGL.
    graphics.Kind = native.Kind == eng::gl::GlNativeContext::Platform::Glx ? Platform::Xlib : Platform::Egl;
    graphics.Display = native.Display;
    graphics.Config = native.Config;
    graphics.Context = native.Context;
    graphics.Drawable = native.Drawable;
    graphics.VisualId = native.VisualId;
    graphics.GetProcAddress = native.GetProcAddress;
    return graphics;
}

bool HeadsetDisplay::BeginEyes(std::vector<eng::EyeView>& eyes) {
    std::array<eng::OpenXREyeImage, eng::OpenXREyeSwapchains::EyeCount> images;
    if (!backend_.BeginEyes(images)) return false;
    // Cleared only once the backend has delivered, so a false return leaves the caller's list as
    // it was.
    eyes.clear();
    for (const eng::OpenXREyeImage& image : images) {
        // The lookup adds an empty entry for a texture not seen before, and the next line fills
        // it. Width and height are read only then, so a target keeps the size it was made with.
        std::shared_ptr<eng::RenderTexture>& target = targets_[image.Texture];
        if (!target) target = std::make_shared<eng::RenderTexture>(image.Texture, image.Width, image.Height, 24);
        eng::EyeView eye;
        eye.Target = target;
        eye.Position = image.Position;
        eye.Rotation = image.Rotation;
        eye.TanLeft = image.TanLeft;
        eye.TanRight = image.TanRight;
        eye.TanDown = image.TanDown;
        eye.TanUp = image.TanUp;
        eyes.push_back(std::move(eye));
    }
    return true;
}

void HeadsetDisplay::EndEyes() { backend_.EndEyes(); }
