#pragma once
// Plays the person in front of the stand-in for headless runs: reads the pair code from the room's
// label, confirms it on the stand-in as the web page's Pair button would, waits for the command
// board, clicks its first button, and reports what the stand-in received. Headless runs print what
// a user would have seen and done.
//
// The person at the page holds the page's session, which the stand-in prints when it starts; the
// scripted user is handed it in the environment variable VANTREL_STANDIN_SESSION (kept out of the
// command line, which every local user can read).

#include "platform/scene/Component.h"

#include <functional>
#include <string>

class DemoUser : public eng::Component {
public:
    float TimeoutSeconds = 30.0f;  // wall-clock seconds allowed for each step
    std::function<void(bool succeeded)> OnFinished;

    void Start() override;

    static constexpr const char* SessionVariable = "VANTREL_STANDIN_SESSION";

private:
    eng::Routine Tour();
    // base + path with the page's session added to its query.
    std::string AtPage(const std::string& base, const std::string& path) const;
    void Say(const std::string& line) const;

    std::string session_;
};
