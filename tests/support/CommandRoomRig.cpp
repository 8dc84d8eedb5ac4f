/*
 * Builds a scene with settings, web and resource systems, then loads the room's scene file into it
 * with the service's address overriding the file's values. Loading relies on the resource store
 * made during construction. Stepping passes the scene to the shared frame-stepping helper until a
 * condition holds.
 */
#include "tests/support/CommandRoomRig.h"

#include "platform/http/WebRequests.h"
#include "platform/reflect/ResourceStore.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/scene/Scene.h"
#include "platform/settings/SettingsStore.h"

#include <vector>

namespace testing_support {

CommandRoomRig::CommandRoomRig(const std::string& settingsFile, CommandRoomService service)
    : service_(std::move(service)), scene_(std::make_unique<eng::Scene>("command-room")) {
    scene_->AddSystem(std::make_shared<eng::SettingsStore>(settingsFile));
    eng::HttpClientOptions http;
    http.ExtraCaFile = service_.caFile;
    web_ = &scene_->AddSystem<eng::WebRequests>(http);
    resources_ = &scene_->AddSystem(std::make_shared<eng::ResourceStore>(eng::ResourceStore::DefaultAssetsRoot()));
}

// Defined here, where Scene is a complete type: the header only declares it, and unique_ptr needs
// the full type to delete it.
CommandRoomRig::~CommandRoomRig() = default;

void CommandRoomRig::Load() {
    const std::string& base = service_.baseUrl;
    const std::string host = base.substr(base.find("://") + 3);
    const std::vector<eng::SceneOverride> overrides{
        eng::SceneOverride::Parse("PairingCanvas/PairingLabel/PairCode.vantrelUrl=" + base),
        eng::SceneOverride::Parse("PairingCanvas/PairingLabel/PairCode.vantrelHost=" + host),
        eng::SceneOverride::Parse("BoardCanvas/Board/PopulateGrid.vantrelUrl=" + base),
    };
    eng::SceneLoader(eng::TypeRegistry::Global(), resources_)
        .LoadFile(*scene_, eng::ResourceStore::DefaultAssetsRoot() / "scenes" / "command-room.json", overrides);
}

::testing::AssertionResult CommandRoomRig::StepUntil(const std::function<bool()>& done, std::string_view what,
                                                     float frameSeconds) const {
    // The namespace is spelled out because this member would otherwise hide the free function of
    // the same name.
    return testing_support::StepUntil(*scene_, done, what, StepLimits::WhileTheNetworkAnswers(frameSeconds));
}

} // namespace testing_support
