// The utilities room as a user runs it: the real vantrel-vr, headless, with a script that takes the
// flask from the table, shakes it and stands it back; read back from the scene dump and the run's
// output.

#include "tests/support/HeadlessRun.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <string>

namespace {

using testing_support::HeadlessRun;

constexpr const char* kScript = "utilities-shake-flask.json";
constexpr const char* kHead = "Player/PlayerCapsule/CameraRig/TrackingSpace/CenterEyeAnchor";
constexpr const char* kHeldFlask = "Player/PlayerCapsule/CameraRig/TrackingSpace/RightHandAnchor/RightGrabber/Flask";

struct Vec {
    float x, y, z;
};

Vec At(const nlohmann::json& vector) { return {vector[0].get<float>(), vector[1].get<float>(), vector[2].get<float>()}; }

float Distance(Vec a, Vec b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

// The forward axis of Euler angles in degrees (z, then x, then y).
Vec Forward(const nlohmann::json& eulerDegrees) {
    const Vec e = At(eulerDegrees);
    const float x = e.x * 3.14159265f / 180.0f, y = e.y * 3.14159265f / 180.0f;
    return {std::sin(y) * std::cos(x), -std::sin(x), std::cos(y) * std::cos(x)};
}

// Degrees between an object's forward axis and the direction from it to `target`; the object's
// parents are not turned, so its local angles are its world ones.
float DegreesOffTarget(const nlohmann::json& object, Vec target) {
    const Vec p = At(object["position"]);
    const Vec f = Forward(object["localEulerAngles"]);
    const Vec to{target.x - p.x, target.y - p.y, target.z - p.z};
    const float cosine = (f.x * to.x + f.y * to.y + f.z * to.z) / Distance(target, p);
    return std::acos(std::fmin(cosine, 1.0f)) * 180.0f / 3.14159265f;
}

const nlohmann::json& Object(const nlohmann::json& dump, const std::string& path) {
    static const nlohmann::json none = nlohmann::json::object();
    const nlohmann::json* found = HeadlessRun::Find(dump, path);
    if (!found) ADD_FAILURE() << "no object at " << path;
    return found ? *found : none;
}

} // namespace

// Frame 140: the flask has been shaken sideways for a second and a half in the right hand; the liquid
// in it sloshes.
TEST(UtilitiesRoomApp, TheLiquidInAShakenFlaskWobbles) {
    testing_support::TempDir dir;
    const nlohmann::json dump = HeadlessRun::Dump(dir, "utilities-room", kScript, 140);
    const nlohmann::json& flask = Object(dump, kHeldFlask);
    EXPECT_EQ(HeadlessRun::Component(flask, "Grabbable")["BeingHeld"], true);
    const nlohmann::json& wobble = HeadlessRun::Component(Object(dump, std::string(kHeldFlask) + "/Liquid"), "LiquidWobble");
    EXPECT_GT(std::fabs(wobble["wobbleAmountToAddX"].get<float>()), 0.03f) << "sideways along x";
    EXPECT_LT(std::fabs(wobble["wobbleAmountToAddZ"].get<float>()), 0.01f);
}

// Ten seconds in, everything in the room has done what its numbers say, and the run said nothing but
// what it always says.
TEST(UtilitiesRoomApp, AfterTenSecondsEachBehaviourShowsWhatItsSettingsSay) {
    testing_support::TempDir dir;
    const nlohmann::json dump = HeadlessRun::Dump(dir, "utilities-room", kScript, 720, "--verbose --screenshot " + dir.File("room.png"));

    // The platform waits 1.5 s, travels 5 m at 0.75 m/s, waits 1.5 s, and has risen for 1/3 s.
    const Vec platform = At(Object(dump, "RidePlatform")["position"]);
    EXPECT_NEAR(platform.x, -3.0f, 1e-4f);
    EXPECT_NEAR(platform.z, 2.0f, 1e-4f);
    EXPECT_NEAR(platform.y, 0.15f + 0.75f * (10.0f - 1.5f - 5.0f / 0.75f - 1.5f), 0.02f);

    // The companion stays with the player; its eye and the turret face the head, the tether spans
    // from the post to the eye.
    const Vec head = At(Object(dump, kHead)["position"]);
    EXPECT_LT(Distance(At(Object(dump, "Companion")["position"]), At(Object(dump, "Player/PlayerCapsule")["position"])), 1e-4f);
    EXPECT_LT(DegreesOffTarget(Object(dump, "Companion/Eye"), head), 1.0f);
    EXPECT_LT(DegreesOffTarget(Object(dump, "Turret"), head), 1.0f);
    const Vec postTop = At(Object(dump, "Post/Top")["position"]);
    const Vec eye = At(Object(dump, "Companion/Eye")["position"]);
    const nlohmann::json& tether = Object(dump, "Tether");
    EXPECT_NEAR(tether["localScale"][2].get<float>(), Distance(postTop, eye), 1e-3f);
    EXPECT_LT(Distance(At(tether["position"]), {(postTop.x + eye.x) / 2, (postTop.y + eye.y) / 2, (postTop.z + eye.z) / 2}), 1e-3f);

    // The shelf draws as one mesh; its boards still hold the block on the middle one.
    const nlohmann::json& shelf = Object(dump, "Shelf");
    EXPECT_EQ(HeadlessRun::Component(shelf, "MeshFilter")["Mesh"], "Shelf (combined)");
    for (const char* board : {"Bottom", "Middle", "Top", "SideLeft", "SideRight"}) {
        EXPECT_EQ(HeadlessRun::Component(Object(dump, std::string("Shelf/") + board), "MeshRenderer")["enabled"], false) << board;
    }
    const float middleTop = Object(dump, "Shelf/Middle")["position"][1].get<float>() + 0.018f;
    EXPECT_NEAR(Object(dump, "ShelfBlock")["position"][1].get<float>(), middleTop + 0.05f, 0.01f);

    // A steady 72 frames a second; the flask, stood back on the table (top at 0.8 m) for more than
    // seven seconds, has settled.
    EXPECT_EQ(HeadlessRun::Component(Object(dump, "FrameRate/Text"), "Text")["Text"], "72 FPS");
    EXPECT_NEAR(Object(dump, "Flask")["position"][1].get<float>(), 0.8f + 0.08f, 0.005f);
    const nlohmann::json& wobble = HeadlessRun::Component(Object(dump, "Flask/Liquid"), "LiquidWobble");
    EXPECT_LT(std::fabs(wobble["wobbleAmountToAddX"].get<float>()), 1e-4f);

    // The authoring marker went at start, the welcome sign after its 8 s.
    EXPECT_EQ(HeadlessRun::Find(dump, "StartMarker"), nullptr);
    EXPECT_EQ(HeadlessRun::Find(dump, "Welcome"), nullptr);

    // Drawn (the liquid's own shader among the rest) with no warning: only these lines.
    std::ifstream output(dir.File("out.txt"));
    for (std::string line; std::getline(output, line);) {
        const bool expected = line.rfind("Loaded scene utilities-room: ", 0) == 0 ||
                              line == "StartMarker serves only while the scene is authored and is removed now that it runs" ||
                              line == "No subsystems detected. Unable to set Tracking Origin to Floor";
        EXPECT_TRUE(expected) << line;
    }
}
