// The range room as a user plays it: the real vantrel-vr, headless, with input scripts in which the
// right hand takes the pistol from the table, the left racks its slide, and the pistol is fired at
// a target three times, or once at the explosive barrel; read back from the scene dump.

#include "tests/support/HeadlessRun.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

namespace {

using testing_support::HeadlessRun;

constexpr const char* kHeldPistol = "Player/PlayerCapsule/CameraRig/TrackingSpace/RightHandAnchor/RightGrabber/Pistol";
constexpr float kPistolDamage = 25.0f;

nlohmann::json RunRangeRoom(const testing_support::TempDir& dir, const std::string& script, int frames) {
    return HeadlessRun::Dump(dir, "range-room", script, frames);
}

const nlohmann::json& At(const nlohmann::json& dump, const std::string& path) {
    static const nlohmann::json none = nlohmann::json::object();
    const nlohmann::json* found = HeadlessRun::Find(dump, path);
    if (!found) ADD_FAILURE() << "no object at " << path;
    return found ? *found : none;
}

float TargetHealth(const nlohmann::json& dump, const std::string& target) {
    return HeadlessRun::Component(At(dump, "Targets/" + target + "/Plate"), "Damageable")["Health"].get<float>();
}

std::string AmmoText(const nlohmann::json& dump) {
    return HeadlessRun::Component(At(dump, std::string(kHeldPistol) + "/AmmoCounter/Text"), "Text")["Text"].get<std::string>();
}

float Moved(const nlohmann::json& before, const nlohmann::json& after, const std::string& path) {
    const nlohmann::json& a = At(before, path)["position"];
    const nlohmann::json& b = At(after, path)["position"];
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i) sum += (b[i].get<float>() - a[i].get<float>()) * (b[i].get<float>() - a[i].get<float>());
    return std::sqrt(sum);
}

TEST(RangeRoom, ThePistolTakenRackedAndFiredThreeTimesTakesThreeShotsOffTheTargetAndCountsDown) {
    testing_support::TempDir dir;
    // Frame 190: the pistol is in the right hand, aimed down the range; the slide was pulled back past
    // its stop and pushed forward: one round chambered, seven left in the magazine of eight.
    const nlohmann::json racked = RunRangeRoom(dir, "range-pistol-three-shots.json", 190);
    const nlohmann::json& gun = HeadlessRun::Component(At(racked, kHeldPistol), "RaycastWeapon");
    EXPECT_EQ(gun["BulletInChamber"], true);
    EXPECT_EQ(gun["BulletCount"], 7);
    EXPECT_EQ(AmmoText(racked), "1 / 7");
    EXPECT_EQ(TargetHealth(racked, "NearTarget"), 100.0f);

    // Frame 380: three pulls of the trigger, each ray hitting the near target's plate.
    const nlohmann::json fired = RunRangeRoom(dir, "range-pistol-three-shots.json", 0);
    EXPECT_EQ(TargetHealth(fired, "NearTarget"), 100.0f - 3 * kPistolDamage);
    EXPECT_EQ(TargetHealth(fired, "MiddleTarget"), 100.0f);
    EXPECT_EQ(AmmoText(fired), "1 / 4");
    EXPECT_EQ(HeadlessRun::Component(At(fired, kHeldPistol), "RaycastWeapon")["BulletCount"], 4);
    int casings = 0;
    for (const auto& o : fired["objects"]) casings += o["name"] == "BulletCasing(Clone)" ? 1 : 0;
    EXPECT_EQ(casings, 3);
}

TEST(RangeRoom, AShotAtTheBarrelBlowsItUpThrowsTheCratesAroundItAndSetsOffTheNextBarrel) {
    testing_support::TempDir dir;
    const nlohmann::json aimed = RunRangeRoom(dir, "range-pistol-explosive.json", 205);
    const nlohmann::json blown = RunRangeRoom(dir, "range-pistol-explosive.json", 350);
    for (const char* barrel : {"Explosives/Barrel", "Explosives/SecondBarrel"}) {
        SCOPED_TRACE(barrel);
        EXPECT_EQ(HeadlessRun::Component(At(aimed, barrel), "Damageable")["destroyed"], false);
        EXPECT_EQ(HeadlessRun::Component(At(blown, barrel), "Damageable")["destroyed"], true);
        EXPECT_EQ(At(blown, std::string(barrel) + "/Model")["active"], false);
    }
    for (const char* crate : {"Explosives/CrateA", "Explosives/CrateB", "Explosives/CrateD"}) {
        SCOPED_TRACE(crate);
        EXPECT_GT(Moved(aimed, blown, crate), 0.3f);
    }
    // The blast reached the near target's plate, 2.7 m away, with its 40 of damage.
    EXPECT_EQ(TargetHealth(blown, "NearTarget"), 60.0f);

    // Ten seconds after it went off (the script runs on to frame 1100), the barrel stands again, whole.
    const nlohmann::json back = RunRangeRoom(dir, "range-pistol-explosive.json", 0);
    const nlohmann::json& barrel = HeadlessRun::Component(At(back, "Explosives/Barrel"), "Damageable");
    EXPECT_EQ(barrel["destroyed"], false);
    EXPECT_EQ(barrel["Health"], 20.0f);
    EXPECT_EQ(At(back, "Explosives/Barrel/Model")["active"], true);
}

} // namespace
