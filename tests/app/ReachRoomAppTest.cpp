// The reach room as a user runs it: the real vantrel-vr, headless, with input scripts that climb the
// wall hand over hand and put the green cube into a shelf zone; read back from the scene dump.

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr float kStartHeight = 0.83f;  // the rig's capsule standing on the floor, at its 0.08 m skin

nlohmann::json RunReachRoom(const testing_support::TempDir& dir, const std::string& script, int frames) {
    const char* build = std::getenv("VR_BUILD_DIR");
    std::ostringstream command;
    command << (build ? build : ".") << "/vantrel-vr --headless --audio null --scene reach-room --settings "
            << dir.File("s.db") << " --script tests/app/fixtures/scripts/" << script << " --frames " << frames
            << " --dump " << dir.File("dump.json") << " > " << dir.File("out.txt") << " 2>&1";
    EXPECT_EQ(std::system(command.str().c_str()), 0) << std::ifstream(dir.File("out.txt")).rdbuf();
    std::ifstream dump(dir.File("dump.json"));
    return nlohmann::json::parse(dump, nullptr, false);
}

// The object at a path of names in a dump; a test failure and an empty object when it is missing.
const nlohmann::json& At(const nlohmann::json& dump, const std::string& path) {
    static const nlohmann::json none = nlohmann::json::object();
    const nlohmann::json* level = &dump["objects"];
    const nlohmann::json* found = &none;
    std::istringstream names(path);
    for (std::string name; std::getline(names, name, '/');) {
        found = &none;
        for (const auto& o : *level) {
            if (o["name"] == name) found = &o;
        }
        if (found == &none) {
            ADD_FAILURE() << "no object at " << path;
            return none;
        }
        level = &(*found)["children"];
    }
    return *found;
}

const nlohmann::json& ComponentOf(const nlohmann::json& object, const std::string& type) {
    static const nlohmann::json none = nlohmann::json::object();
    const auto components = object.find("components");
    if (components != object.end()) {
        for (const auto& c : *components) {
            if (c["type"] == type) return c;
        }
    }
    ADD_FAILURE() << "no " << type << " on " << object.value("name", "?");
    return none;
}

float Y(const nlohmann::json& object) { return object["position"][1].get<float>(); }

} // namespace

TEST(ReachRoomApp, HandOverHandUpTheClimbingWallLiftsTheBody) {
    testing_support::TempDir dir;
    // Each hand in turn takes the next hold, the other lets go, and it pulls down 0.4 m.
    const struct {
        int frame;
        float risen;
    } checkpoints[] = {{5, 0.0f}, {40, 0.4f}, {90, 0.8f}, {130, 1.2f}};
    for (const auto& c : checkpoints) {
        SCOPED_TRACE(c.frame);
        const nlohmann::json dump = RunReachRoom(dir, "reach-climb-wall.json", c.frame);
        EXPECT_NEAR(Y(At(dump, "Player/PlayerCapsule")), kStartHeight + c.risen, 0.01f);
        EXPECT_EQ(ComponentOf(At(dump, "Player"), "OrvoPlayerController")["GrippingClimbable"], c.frame > 5);
    }
}

TEST(ReachRoomApp, ACubeLetGoOverAShelfZoneIsSeatedAtItsOffsetAndScale) {
    testing_support::TempDir dir;
    // Frame 105: the hand holds the cube over the shelf's first zone; it lets go at frame 110.
    const nlohmann::json carried = RunReachRoom(dir, "reach-cube-to-zone.json", 105);
    EXPECT_EQ(ComponentOf(At(carried, "Player/PlayerCapsule/CameraRig/TrackingSpace/RightHandAnchor/RightGrabber/GreenCube"),
                          "Grabbable")["BeingHeld"],
              true);

    const nlohmann::json dump = RunReachRoom(dir, "reach-cube-to-zone.json", 140);
    const nlohmann::json& cube = At(dump, "Shelf/AnyZone/GreenCube");
    EXPECT_EQ(ComponentOf(At(dump, "Shelf/AnyZone"), "SnapZone")["HeldItem"], "Shelf/AnyZone/GreenCube");
    const nlohmann::json& offset = ComponentOf(cube, "SnapZoneOffset");
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(cube["localPosition"][axis].get<float>(), offset["LocalPositionOffset"][axis].get<float>(), 1e-4f);
        EXPECT_NEAR(cube["localEulerAngles"][axis].get<float>(), offset["LocalRotationOffset"][axis].get<float>(), 1e-3f);
        // Its own zone scale of 0.6 times its size on the table, 0.08 m.
        EXPECT_NEAR(cube["localScale"][axis].get<float>(), 0.6f * 0.08f, 1e-4f);
    }
    EXPECT_EQ(ComponentOf(cube, "Rigidbody")["IsKinematic"], true);
    EXPECT_EQ(ComponentOf(cube, "BoxCollider")["enabled"], false);
}
