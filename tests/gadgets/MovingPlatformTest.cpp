// Riding a platform: the player standing on a collider whose object carries the marker moves with it.

#include "player/MovingPlatform.h"
#include "tests/climbing/ClimbRig.h"

#include <gtest/gtest.h>

using testing_support::ClimbRig;

namespace {

TEST(MovingPlatform, TheStandingPlayerMovesWithAMarkedPlatformOnly) {
    struct Case {
        const char* name;
        bool marked;
        float expectedShare;  // of the platform's move that the body makes
    };
    const Case cases[] = {{"marked", true, 1.0f}, {"unmarked", false, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClimbRig rig;
        // A raft 0.2 m high under the body; the body stands on it.
        eng::GameObject& raft = rig.AddBlock("Raft", {0.0f, 0.1f, 0.0f}, {2.0f, 0.2f, 2.0f});
        if (c.marked) raft.AddComponent<Orvo::MovingPlatform>();
        rig.Body().SetPosition({0.0f, 0.2f + ClimbRig::StandingHeight, 0.0f});
        rig.StepSeconds(0.5f);
        const eng::Vec3 before = rig.Body().GetPosition();
        for (int i = 0; i < 20; ++i) {
            raft.GetTransform().SetPosition(raft.GetTransform().GetPosition() + eng::Vec3{0.02f, 0.0f, 0.0f});
            rig.Step();
        }
        EXPECT_NEAR(rig.Body().GetPosition().x - before.x, 0.4f * c.expectedShare, 0.03f);
    }
}

} // namespace
