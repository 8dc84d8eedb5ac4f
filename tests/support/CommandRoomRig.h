#pragma once
// The command room as the application runs it, for tests: a scene with the usual systems (the
// settings store on a test's file, web requests that trust the service's certificate, the resource
// store on the project's assets) and the room's scene file with the client pointed at a service (the
// stand-in). Systems a test needs besides (XR devices, an input script, rendering) are added to the
// scene before Load. The room's types must be registered first.

#include "tests/support/StepUntil.h"

#include <memory>
#include <string>

namespace eng {
class ResourceStore;
class Scene;
class WebRequests;
} // namespace eng

namespace testing_support {

struct CommandRoomService {
    std::string baseUrl;  // "https://127.0.0.1:PORT"
    std::string caFile;   // the certificate the service's is signed with
};

class CommandRoomRig {
public:
    CommandRoomRig(const std::string& settingsFile, CommandRoomService service);
    ~CommandRoomRig();
    CommandRoomRig(const CommandRoomRig&) = delete;
    CommandRoomRig& operator=(const CommandRoomRig&) = delete;

    // Loads the room's scene file; throws what the loader throws.
    void Load();

    eng::Scene& GetScene() const { return *scene_; }
    eng::WebRequests& GetWeb() const { return *web_; }

    // Steps frames of `frameSeconds` game time, pausing for the service, until done holds.
    ::testing::AssertionResult StepUntil(const std::function<bool()>& done, std::string_view what, float frameSeconds = 0.0f) const;

private:
    CommandRoomService service_;
    std::unique_ptr<eng::Scene> scene_;
    eng::WebRequests* web_ = nullptr;
    eng::ResourceStore* resources_ = nullptr;
};

} // namespace testing_support
