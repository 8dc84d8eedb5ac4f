// The reach room as its file lays it out: every grabbable on the table carries a switched-off outline
// and the main camera the effect; the home zone starts with its authored cube, left as it stands;
// objects let go over the shelf's zones are taken only where their names are allowed, seated at
// their offsets and eased to their zone scales; a hand that grips in a zone takes out what it holds.

#include "grab/Grabbable.h"
#include "grab/Grabber.h"
#include "grab/Outline.h"
#include "grab/OutlineEffect.h"
#include "grab/SnapZone.h"
#include "modules/Modules.h"
#include "platform/physics/Collider.h"
#include "platform/reflect/ResourceStore.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/xr/XRSystem.h"
#include "platform/xr/simulated/SimulatedXRBackend.h"
#include "tests/grab/GrabRoomRig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// Twenty such steps come to about 0.28 s of scene time.
constexpr float kFrameSeconds = 1.0f / 72.0f;

// Builds the room afresh for each test. Types are registered and the XR and resource systems added
// before the scene file loads, because the loader is handed both the registry and the resource
// store.
struct ReachRoom {
    ReachRoom() {
        RegisterModules(eng::TypeRegistry::Global());
        scene.AddSystem<eng::XRSystem>(std::make_unique<eng::SimulatedXRBackend>());
        const std::filesystem::path assets = eng::ResourceStore::DefaultAssetsRoot();
        auto& resources = scene.AddSystem(std::make_shared<eng::ResourceStore>(assets));
        eng::SceneLoader(eng::TypeRegistry::Global(), &resources).LoadFile(scene, assets / "scenes" / "reach-room.json");
        // Lets the loaded components run two frames, so tests see the room after its zones have
        // had a chance to act, not just the data from the file.
        Step(2);
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) scene.Step(kFrameSeconds);
    }
    // The path must lead to an object with a Grabbable: the lookups are dereferenced without a
    // check, so a missing one crashes instead of failing an expectation.
    Orvo::Grabbable& Item(const std::string& path) const { return *scene.FindByPath(path)->GetComponent<Orvo::Grabbable>(); }
    Orvo::SnapZone& Zone(const std::string& name) const { return *scene.FindByPath("Shelf/" + name)->GetComponent<Orvo::SnapZone>(); }
    // Lets the item go just over the zone.
    void DropOver(Orvo::Grabbable& item, const Orvo::SnapZone& zone) {
        // No hand is involved. Placing the item at the zone and stamping its drop time with the
        // present clock imitates a release, and both must be done before the frames run.
        item.GetTransform().SetPosition(zone.GetTransform().GetPosition());
        item.LastDropTime = static_cast<float>(scene.GetClock().Time);
        Step(3);
    }

    eng::Scene scene{"reach-room"};
};

TEST(ReachRoom, TableItemsAreReadyToBeOutlinedAndTheHomeZoneKeepsItsAuthoredCube) {
    ReachRoom room;
    for (const char* name : {"RedCube", "GreenCube", "BlueCube", "Magazine"}) {
        const Orvo::Outline* outline = room.Item(std::string("Grabbables/") + name).GetComponent<Orvo::Outline>();
        // Asserted, not expected, because the next line dereferences it.
        ASSERT_NE(outline, nullptr) << name;
        EXPECT_FALSE(outline->GetEnabled()) << name;
    }
    const Orvo::OutlineEffect* effect = eng::Camera::Main(room.scene)->GetComponent<Orvo::OutlineEffect>();
    ASSERT_NE(effect, nullptr);
    // The outlines exist but are switched off, so the effect should list none of them.
    EXPECT_EQ(effect->GetOutlines().Count(), 0u);

    Orvo::Grabbable& starter = room.Item("Shelf/HomeZone/StarterCube");
    EXPECT_EQ(room.Zone("HomeZone").HeldItem, &starter);
    EXPECT_TRUE(starter.GetEnabled());
    EXPECT_TRUE(starter.GetComponent<eng::Collider>()->GetEnabled());
}

TEST(ReachRoom, ItemsLetGoOverTheShelfZonesAreSeatedWhereTheirNamesAreAllowed) {
    ReachRoom room;
    Orvo::Grabbable& green = room.Item("Grabbables/GreenCube");
    Orvo::Grabbable& magazine = room.Item("Grabbables/Magazine");
    Orvo::SnapZone& magazineZone = room.Zone("MagazineZone");
    // The cube is tried while the zone is still empty, so a refusal can only come from the zone's
    // rules, not from the zone being occupied.
    room.DropOver(green, magazineZone);
    EXPECT_EQ(magazineZone.HeldItem, nullptr) << "only magazines go there";

    room.DropOver(magazine, magazineZone);
    ASSERT_EQ(magazineZone.HeldItem, &magazine);
    EXPECT_NEAR(magazine.GetTransform().GetLocalPosition().Magnitude(), 0.0f, 1e-5f);
    EXPECT_NEAR(magazine.GetTransform().GetLocalEulerAngles().y, 45.0f, 1e-3f);

    Orvo::SnapZone& anyZone = room.Zone("AnyZone");
    // The refused cube is used again: a new position and a fresh drop time make this a separate
    // release.
    room.DropOver(green, anyZone);
    ASSERT_EQ(anyZone.HeldItem, &green);
    // With the three frames in DropOver this gives the easing 23 frames, about 0.32 s, to settle.
    room.Step(20);
    // The zone scale multiplies the item's own original scale: an original of 0.5 would end at
    // 0.3.
    EXPECT_NEAR(green.GetTransform().GetLocalScale().x, 0.6f * green.OriginalScale(), 1e-4f);
}

TEST(ReachRoom, AHandThatGripsInAShelfZoneTakesOutWhatTheZoneHolds) {
    // Needed here because this test does not build a ReachRoom, whose constructor would otherwise
    // register the types.
    RegisterModules(eng::TypeRegistry::Global());
    struct Case {
        const char* zone;
        const char* item;  // put there first; the home zone starts with its own
    };
    const Case cases[] = {{"AnyZone", "Grabbables/GreenCube"}, {"MagazineZone", "Grabbables/Magazine"},
                          {"HomeZone", "Shelf/HomeZone/StarterCube"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        // A new room for each case keeps one case's moved items and closed grip out of the next.
        testing_support::GrabRoomRig room({}, "reach-room");
        room.Step(2);
        auto* zone = room.Find<Orvo::SnapZone>((std::string("Shelf/") + c.zone).c_str());
        auto* item = room.Find<Orvo::Grabbable>(c.item);
        ASSERT_TRUE(zone && item);
        // True for the two shelf zones that start empty; the home zone already holds its cube and
        // skips the drop.
        if (zone->HeldItem != item) {
            item->GetTransform().SetPosition(zone->GetTransform().GetPosition());
            item->LastDropTime = static_cast<float>(room.scene.GetClock().Time);
            room.Step(3);
        }
        ASSERT_EQ(zone->HeldItem, item);

        const eng::Vec3 at = zone->GetTransform().GetPosition();
        room.PlaceHand(*room.right, at);
        // The hand settles in the zone with its grip still open, so the grip closes inside the
        // zone and not on the way there.
        room.Step(5);
        room.SetGrip(*room.right, 1.0f);
        room.Step(3);
        const auto* hand = room.Find<Orvo::Grabber>("Player/PlayerCapsule/CameraRig/TrackingSpace/RightHandAnchor/RightGrabber");
        EXPECT_EQ(hand->HeldGrabbable.Get(), item);
        EXPECT_EQ(zone->HeldItem, nullptr);
        // The hand moves about 0.54 m, more than ten times the tolerance below, so an item left
        // behind in the zone would fail the distance check.
        room.PlaceHand(*room.right, at + eng::Vec3{-0.3f, 0.2f, -0.4f});
        room.Step(36);
        EXPECT_LT(eng::Vec3::Distance(item->GetTransform().GetPosition(), hand->GetTransform().GetPosition()), 0.05f)
            << "it goes with the hand";
    }
}

} // namespace
