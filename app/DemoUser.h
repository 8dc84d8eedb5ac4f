#pragma once
// Plays the person in front of the stand-in for headless runs: reads the pair code from the room's
// label, confirms it on the stand-in as the web page's Pair button would, waits for the command
// board, clicks its first button, and reports what the stand-in received. Headless runs print what
// a user would have seen and done.

#include "platform/scene/Component.h"

#include <functional>
#include <string>

class DemoUser : public eng::Component {
public:
    float TimeoutSeconds = 30.0f;  // wall-clock seconds allowed for each step
    std::function<void(bool succeeded)> OnFinished;

    void Start() override;

private:
    eng::Routine Tour();
    void Say(const std::string& line) const;
};
