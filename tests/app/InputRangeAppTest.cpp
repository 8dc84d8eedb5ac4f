// Input no controller can mean, played into a room as `vantrel-vr --headless --script` plays it: a
// stick pushed to 1e37 with smooth turning and the holding hand's controller reported at x = 3e38.
// The stick reads as pushed fully and the far pose is ignored, so nothing in the room turns
// non-finite (the dump writes such numbers as null).

#include "tests/support/HeadlessRun.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <string>

namespace {

using testing_support::HeadlessRun;

constexpr const char* kRightGrabber = "Player/PlayerCapsule/CameraRig/TrackingSpace/RightHandAnchor/RightGrabber";

// Every key that has a null value, and whether a null sits inside an array (a vector or a rotation).
void CollectNulls(const nlohmann::json& node, const std::string& key, std::set<std::string>& keys, bool& inArray) {
    if (node.is_object()) {
        for (const auto& [k, v] : node.items()) CollectNulls(v, k, keys, inArray);
    } else if (node.is_array()) {
        for (const auto& v : node) {
            if (v.is_null()) inArray = true;
            CollectNulls(v, key, keys, inArray);
        }
    } else if (node.is_null()) {
        keys.insert(key);
    }
}

} // namespace

TEST(InputRange, AStickAndAPoseFarOutOfRangeLeaveTheGrabRoomFinite) {
    testing_support::TempDir dir;
    const std::string smoothTurning = "--set Player/PlayerCapsule/PlayerRotation.RotationType=Smooth";
    // The script takes the kinematic cube (as grab-throw-cube.json does), then at frame 60 pushes
    // the right stick to 1e37 and at frame 70 reports the right hand at x = 3e38.
    const nlohmann::json dump = HeadlessRun::Dump(dir, "grab-room", "grab-out-of-range-input.json", 100, smoothTurning);
    // The same room with sane input: the settings that are null there (missing references, an
    // unlimited angular velocity) are the only ones that may be null here.
    const nlohmann::json sane = HeadlessRun::Dump(dir, "grab-room", "grab-throw-cube.json", 100, smoothTurning);

    std::set<std::string> nullKeys, saneNullKeys;
    bool nullInArray = false, saneNullInArray = false;
    CollectNulls(dump, "", nullKeys, nullInArray);
    CollectNulls(sane, "", saneNullKeys, saneNullInArray);
    ASSERT_FALSE(saneNullInArray);
    EXPECT_FALSE(nullInArray) << "a vector or rotation is not finite";
    for (const std::string& key : nullKeys) EXPECT_EQ(saneNullKeys.count(key), 1u) << key << " is not finite";

    // The hand keeps the cube where its last sane pose put it, and the body turns at full speed.
    const nlohmann::json* cube = HeadlessRun::Find(dump, std::string(kRightGrabber) + "/KinematicCube");
    ASSERT_NE(cube, nullptr) << "the cube is not in the right hand";
    EXPECT_EQ(HeadlessRun::Component(*cube, "Grabbable")["BeingHeld"], true);
    const nlohmann::json* body = HeadlessRun::Find(dump, "Player/PlayerCapsule");
    ASSERT_NE(body, nullptr);
    EXPECT_NE((*body)["localEulerAngles"][1].get<float>(), 0.0f);
}
