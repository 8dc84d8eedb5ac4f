#pragma once
// Facts about the running application that behaviours ask about: whether it runs in development
// mode (inside the scene-authoring editor: `vantrel-vr --editor`), the platform's name, and
// quitting. The application adds one to each scene it runs (the same object may serve several
// scenes); a scene without one is a plain run that never quits on its own.

#include "platform/scene/SceneSystem.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace eng {

class Application : public SceneSystem {
public:
    explicit Application(bool developmentMode = false);

    bool IsDevelopmentMode() const { return developmentMode_; }
    void SetDevelopmentMode(bool on) { developmentMode_ = on; }
    // "Linux" and the like.
    const std::string& GetPlatformName() const { return platformName_; }

    // Asks the frame loop to stop after this frame (a window close, a behaviour's quit button).
    void RequestQuit() { quitRequested_ = true; }
    bool IsQuitRequested() const { return quitRequested_; }

    // The frame loop calls this once before it tears the scene down; listeners learn that what
    // follows is shutdown, not a change in the scene.
    void NotifyQuitting();
    bool IsQuitting() const { return quitting_; }
    int AddQuittingListener(std::function<void()> listener);
    void RemoveQuittingListener(int id);

private:
    bool developmentMode_;
    std::string platformName_;
    bool quitRequested_ = false;
    bool quitting_ = false;
    std::vector<std::pair<int, std::function<void()>>> quittingListeners_;
    int nextListenerId_ = 1;
};

} // namespace eng
