// The SDL2 window backend on a private X server (Xvfb): it opens, draws frames that can be read
// back, takes a new title, and keeps drawing until it is told to quit, also while the desktop input
// reads SDL's event queue.

#include "tests/platform/render/RenderTestSupport.h"

#include "platform/desktop/DesktopInput.h"
#include "platform/desktop/sdl/SdlDesktopInput.h"
#include "platform/render/Camera.h"

#include <SDL2/SDL.h>
#include "tests/support/PrivateXServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace eng;

// Leak checking (sanitizer builds): SDL's video opens a D-Bus connection whose library keeps a buffer
// it never frees until a process-wide D-Bus shutdown that SDL leaves to the process's end.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

class WindowRender : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = new testing_support::PrivateXServer;
        if (server_->IsRunning()) {
            setenv("DISPLAY", server_->GetDisplay().c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            unsetenv("WAYLAND_DISPLAY");
        }
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        if (!server_->IsRunning()) GTEST_SKIP() << "Xvfb could not be started (install xvfb)";
    }
    static testing_support::PrivateXServer* server_;
};

testing_support::PrivateXServer* WindowRender::server_ = nullptr;

TEST_F(WindowRender, TheWindowDrawsFramesUntilItIsToldToQuit) {
    struct Case {
        const char* How;
        bool WindowClose;    // the window's close button; otherwise an application quit
        bool DesktopInput;   // the desktop input drains SDL's queue each frame
    };
    const Case cases[] = {{"SDL_QUIT", false, false},
                          {"window closed", true, false},
                          {"window closed, queue read by the desktop input", true, true}};
    for (const Case& c : cases) {
        std::string error;
        auto backend = CreateWindowBackend("Vantrel VR", 320, 240, error);
        ASSERT_TRUE(backend) << error;
        EXPECT_STREQ(backend->GetName(), "gl-window");
        render_test::TestScene t(std::move(backend));
        if (c.DesktopInput) t.Scene.AddSystem<DesktopInput>(std::make_unique<SdlDesktopInput>());
        RenderWindow* window = t.Render->GetWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window->GetNativeWindow(), nullptr);
        EXPECT_EQ(SDL_GetWindowID(static_cast<SDL_Window*>(window->GetNativeWindow())), window->GetWindowId());
        EXPECT_EQ(window->GetTitle(), "Vantrel VR");
        window->SetTitle("Vantrel VR - paired");
        EXPECT_EQ(window->GetTitle(), "Vantrel VR - paired");
        t.AddShape("patch", PrimitiveMesh::Quad, {0, 0, 3}, {1, 1, 1}, Color32(240, 120, 10));

        int frames = 0;
        while (!window->IsCloseRequested() && frames < 1000) {
            t.Scene.Step(1.0f / 60.0f);
            if (++frames == 5) {
                SDL_Event event{};
                if (c.WindowClose) {
                    event.type = SDL_WINDOWEVENT;
                    event.window.event = SDL_WINDOWEVENT_CLOSE;
                    event.window.windowID = window->GetWindowId();
                } else {
                    event.type = SDL_QUIT;
                }
                SDL_PushEvent(&event);
            }
        }
        EXPECT_GE(frames, 5) << c.How;
        EXPECT_LT(frames, 10) << c.How << ": the request was not seen";
        EXPECT_EQ(t.Render->GetFrameCount(), frames);
        Bitmap image;
        ASSERT_TRUE(t.Render->ReadLastFrame(image, error)) << error;
        ASSERT_EQ(image.GetWidth(), t.Render->GetBackend().GetWidth());
        EXPECT_TRUE(render_test::ColorNear(image.GetPixel(image.GetWidth() / 2, image.GetHeight() / 2), {240, 120, 10}, 1)) << c.How;
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
}

} // namespace
