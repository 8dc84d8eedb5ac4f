// The archery room as a user runs it: the real vantrel-vr, headless, with an input script in which
// the left hand takes the bow from the table and raises it at the target, the right takes an arrow
// from the quiver, nocks it at the string, draws it back 0.3 m and lets go while Y holds time at
// half speed; read back from the scene dump and its audio record.

#include "tests/support/HeadlessRun.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using testing_support::HeadlessRun;

constexpr const char* kScript = "archery-shoot-target.json";
constexpr const char* kHeldBow = "Player/PlayerCapsule/CameraRig/TrackingSpace/LeftHandAnchor/LeftGrabber/Bow";

float At(const nlohmann::json& vector, int axis) { return vector[axis].get<float>(); }

std::vector<nlohmann::json> Played(const nlohmann::json& dump, const std::string& clip) {
    std::vector<nlohmann::json> out;
    for (const auto& record : dump["audio"]["played"]) {
        if (record["clip"] == clip) out.push_back(record);
    }
    return out;
}

TEST(ArcheryRoom, AnArrowDrawnAndLooseAtTheTargetSticksInItsFaceAndDealsItsDamageOnce) {
    testing_support::TempDir dir;
    // Frame 158: the bow is raised in the left hand with the arrow nocked and drawn to full.
    const nlohmann::json drawn = HeadlessRun::Dump(dir, "archery-room", kScript, 158);
    const nlohmann::json* bow = HeadlessRun::Find(drawn, kHeldBow);
    ASSERT_NE(bow, nullptr) << "the bow is in the left hand";
    const nlohmann::json& drawing = HeadlessRun::Component(*bow, "Bow");
    EXPECT_NEAR(drawing["DrawPercent"].get<float>(), 100.0f, 0.01f);
    EXPECT_NEAR(drawing["StringDistance"].get<float>(), 0.3f, 1e-3f);
    EXPECT_EQ(drawing["GrabbedArrow"], std::string(kHeldBow) + "/Arrow1");
    EXPECT_EQ(Played(drawn, "Bow").size(), 1u) << "the draw's creak";
    const nlohmann::json* label = HeadlessRun::Find(drawn, "DrawLabel/Text");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(HeadlessRun::Component(*label, "Text")["Text"], "100%") << "the label on the table shows the draw";

    const nlohmann::json dump = HeadlessRun::Dump(dir, "archery-room", kScript, 0);
    const nlohmann::json* target = HeadlessRun::Find(dump, "Target");
    ASSERT_NE(target, nullptr);
    EXPECT_FLOAT_EQ(HeadlessRun::Component(*target, "Damageable")["Health"].get<float>(), 200.0f - 50.0f);
    const nlohmann::json* arrow = HeadlessRun::Find(dump, "Arrow1");
    ASSERT_NE(arrow, nullptr) << "shot free of the bow and the hand";
    const nlohmann::json& flight = HeadlessRun::Component(*arrow, "Arrow");
    EXPECT_EQ(flight["stuck"], true);
    EXPECT_EQ(flight["Flying"], false);
    EXPECT_EQ(HeadlessRun::Component(*arrow, "Rigidbody")["IsKinematic"], true);
    // The arrow is 0.72 m long; its head is 5 cm into the face at z = 5, inside the target's 0.5 m.
    EXPECT_NEAR(At((*arrow)["position"], 2) + 0.72f, 5.05f, 0.03f);
    EXPECT_NEAR(At((*arrow)["position"], 0), 0.0f, 0.5f);
    EXPECT_NEAR(At((*arrow)["position"], 1), 1.3f, 0.5f);

    // The release sound plays its whole range of the bow's clip at the half-speed pitch: its stop is
    // scheduled (2.2 - 1.67) / 0.5 s after its start, and comes then.
    const auto bowSounds = Played(dump, "Bow");
    ASSERT_EQ(bowSounds.size(), 2u);
    const nlohmann::json& release = bowSounds[1];
    EXPECT_FLOAT_EQ(release["clipTime"].get<float>(), 1.67f);
    EXPECT_FLOAT_EQ(release["pitch"].get<float>(), 0.5f);
    EXPECT_NEAR(release["scheduledEnd"].get<double>() - release["start"].get<double>(), 1.06, 1e-5);
    EXPECT_EQ(release["end"], release["scheduledEnd"]);
    const auto impacts = Played(dump, "ArrowImpact");
    ASSERT_EQ(impacts.size(), 1u);
    EXPECT_FLOAT_EQ(impacts[0]["clipTime"].get<float>(), 2.462f);
}

} // namespace
