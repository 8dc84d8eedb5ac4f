#pragma once
// The vantrel-vr application: chooses the backends, loads the scene and runs the frame loop until
// the frame count is reached, the scene asks to quit, or the process is told to stop.

#include "app/AppOptions.h"

#include <memory>

namespace eng {
class Application;
class Scene;
}

class VantrelApp {
public:
    explicit VantrelApp(AppOptions options);
    ~VantrelApp();

    // Returns the process's exit code.
    int Run();

private:
    bool Load();
    bool AddInputSystems();
    void RunFrames();
    bool WriteDump() const;

    AppOptions options_;
    std::unique_ptr<eng::Scene> scene_;
    eng::Application* facts_ = nullptr;  // quit requests, development mode
    int exitCode_ = 0;
};
