#pragma once
// The code-built player rig with teleporting set up as the rig template does it: an aiming point
// (placed freely in the world, so a test chooses the arc), a marker with the landing point 1 m above
// it and a direction indicator, the arc's line, collision and landing on the default layer. The
// headset is worn, so the camera rig is not raised and the capsule's bottom lands on the marker.

#include "platform/render/LineRenderer.h"
#include "player/PlayerTeleport.h"
#include "tests/player/PlayerRig.h"

namespace eng {
class BoxCollider;
}

namespace testing_support {

class TeleportRig : public PlayerRig {
public:
    TeleportRig();

    // Points the arc from `origin` along the heading 0 (+z), pitched down by `pitchDown` degrees.
    void Aim(eng::Vec3 origin, float pitchDown);
    void HoldB(bool held);
    // A static box collider on `layer`, turned by `euler` degrees.
    eng::BoxCollider& AddBox(const std::string& name, eng::Vec3 position, eng::Vec3 size, eng::Vec3 euler = {},
                             int layer = 0);
    // The capsule's lowest point in world space.
    float BodyBottom() const;

    Orvo::PlayerTeleport* teleport = nullptr;
    eng::Transform* aim = nullptr;
    eng::GameObject* marker = nullptr;
    eng::Transform* landing = nullptr;
    eng::GameObject* indicator = nullptr;
    eng::LineRenderer* line = nullptr;
};

} // namespace testing_support
