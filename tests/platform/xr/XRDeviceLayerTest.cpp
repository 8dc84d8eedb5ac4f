// The XR device layer over the simulated backend: reads and the readings it refuses, look-ups,
// device providers beside the backend, notifications, haptics, input subsystems and the pose driver.

#include "platform/scene/Scene.h"
#include "platform/xr/XRPoseDriver.h"
#include "platform/xr/XRSystem.h"
#include "platform/xr/simulated/SimulatedControllers.h"
#include "platform/xr/simulated/SimulatedXRBackend.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace eng;
using C = InputDeviceCharacteristics;

namespace {

// Builds a scene whose XRSystem runs over a simulated backend. The system takes ownership of the
// backend, so both raw pointers hold only as long as this object's scene does. A test drives
// devices through `backend` and reads them back through `xr`.
struct XRScene {
    XRScene() {
        auto b = std::make_unique<SimulatedXRBackend>();
        // The pointer has to be taken before the move below, which leaves `b` empty.
        backend = b.get();
        xr = &scene.AddSystem<XRSystem>(std::move(b));
    }
    Scene scene;
    SimulatedXRBackend* backend = nullptr;
    XRSystem* xr = nullptr;
};

// Compares component by component with a small tolerance, because positions that went through
// Euler angles and parent transforms pick up float rounding.
void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

} // namespace

TEST(XRDevice, ReadsSucceedOnlyForPresentReadableFeaturesOfTheRightType) {
    XRScene s;
    SimulatedDevice& d = s.backend->AddDevice("Pad", C::Controller);
    d.SetFeature(XRFeature::Trigger, 0.5f);
    d.SetFeature(XRFeature::PrimaryButton, true);
    d.SetFeature(XRFeature::Primary2DAxis, Vec2(0.1f, -0.2f));
    d.Connect();
    // One handle, fetched once, serves the whole test. Later changes made on `d` have to show
    // through it without another look-up.
    XRDevice device = s.xr->GetFirstDevice(C::Controller);
    ASSERT_TRUE(device.IsValid());

    // -1 is a value the device never reports here, so a read that wrote nothing can be told from
    // one that succeeded.
    float f = -1.0f;
    bool b = false;
    Vec2 v;
    EXPECT_TRUE(device.TryGetFeatureValue(XRFeature::Trigger, f));
    EXPECT_EQ(f, 0.5f);
    EXPECT_TRUE(device.TryGetFeatureValue(XRFeature::PrimaryButton, b));
    EXPECT_TRUE(b);
    EXPECT_TRUE(device.TryGetFeatureValue(XRFeature::Primary2DAxis, v));
    EXPECT_EQ(v, Vec2(0.1f, -0.2f));

    f = -1.0f;
    EXPECT_FALSE(device.TryGetFeatureValue(XRFeature::Grip, f));  // not a feature of this device
    EXPECT_EQ(f, -1.0f);                                           // and the output is untouched
    EXPECT_FALSE(device.TryGetFeatureValue(XRFeature::PrimaryButton, f));  // wrong type
    // Trigger was first set as a float, and a bool does not replace it.
    EXPECT_FALSE(d.SetFeature(XRFeature::Trigger, true));                  // wrong type to drive

    // A failing read differs from a missing feature: the feature stays on the device, so clearing
    // the flag makes it readable again, whereas removing it below ends that.
    d.SetReadFails(XRFeature::Trigger, true);
    EXPECT_FALSE(device.TryGetFeatureValue(XRFeature::Trigger, f));
    d.SetReadFails(XRFeature::Trigger, false);
    EXPECT_TRUE(device.TryGetFeatureValue(XRFeature::Trigger, f));
    d.RemoveFeature(XRFeature::Trigger);
    EXPECT_FALSE(device.TryGetFeatureValue(XRFeature::Trigger, f));

    d.Disconnect();
    EXPECT_FALSE(device.IsValid());
    // PrimaryButton is still on the device and was readable above, so only the lost connection can
    // make this read fail. Trigger would prove nothing, having been removed.
    EXPECT_FALSE(device.TryGetFeatureValue(XRFeature::PrimaryButton, b));
    EXPECT_EQ(device.GetName(), "");
    EXPECT_EQ(device.GetCharacteristics(), C::None);

    // A handle that never referred to a device answers like a disconnected one, so callers may use
    // it without checking first.
    XRDevice none;
    EXPECT_FALSE(none.IsValid());
    EXPECT_FALSE(none.TryGetFeatureValue(XRFeature::PrimaryButton, b));
    EXPECT_FALSE(none.SendHapticImpulse(0, 1.0f, 1.0f));
}

TEST(XRDevice, ReadingsNoDeviceCanMeanFailAndEachDeviceIsReportedOnce) {
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float Inf = std::numeric_limits<float>::infinity();
    XRScene s;
    SimulatedDevice& d = s.backend->AddController(C::Right, "Pad", "Acme");
    d.Connect();
    const XRDevice device = s.xr->GetFirstDevice(C::Right);
    // Captures from here on, after the connection, so that the line counts below cover only what
    // the reads log.
    testing_support::LogCapture log;

    // Reads `reading` back when it can be used; otherwise the read fails and leaves its output alone.
    const auto expectRead = [&](XRFeature feature, auto reading, bool usable) {
        SCOPED_TRACE(testing::Message() << GetFeatureName(feature) << (usable ? " usable" : " unusable"));
        d.SetFeature(feature, reading);
        // Value-initialised, so a refused read must leave the type's default behind. A NaN that
        // leaked through would fail the comparison too, since NaN equals nothing.
        decltype(reading) read{};
        EXPECT_EQ(device.TryGetFeatureValue(feature, read), usable);
        EXPECT_EQ(read, usable ? reading : decltype(reading){});
    };
    for (float f : {NaN, Inf, -Inf}) expectRead(XRFeature::Trigger, f, false);
    for (float f : {1e37f, -3e38f}) expectRead(XRFeature::Trigger, f, true);  // finite: the bridge clamps it
    expectRead(XRFeature::Primary2DAxis, Vec2{NaN, 0.5f}, false);
    expectRead(XRFeature::Primary2DAxis, Vec2{0.5f, -Inf}, false);
    expectRead(XRFeature::Primary2DAxis, Vec2{1e37f, -2.0f}, true);
    const float far = XRDevice::MaxTrackedDistance;
    // 3e38 is still a finite float, so this one is refused for its distance and not for being
    // infinite.
    expectRead(XRFeature::DevicePosition, Vec3{3e38f, 1.0f, 0.0f}, false);
    expectRead(XRFeature::DevicePosition, Vec3{0.0f, NaN, 0.0f}, false);
    // One percent past the limit on the negative side: the size of a component counts, not its
    // sign.
    expectRead(XRFeature::DevicePosition, Vec3{0.0f, 0.0f, -far * 1.01f}, false);
    // The limit itself is allowed, and it applies to each component separately: this vector is
    // about 1.41 times `far` long and is still accepted.
    expectRead(XRFeature::DevicePosition, Vec3{far, -far, 0.5f}, true);

    // Rotations need their own expected result, since a usable one may come back changed: (0, 0,
    // 0, 2) has length 2 and is read as (0, 0, 0, 1). A zero quaternion has no length to divide by
    // and is refused.
    struct RotationCase {
        Quat reading;
        bool usable;
        Quat read;
    };
    const Quat turned = Quat::Euler(0.0f, 90.0f, 0.0f);
    const RotationCase rotations[] = {
        {{0.0f, 0.0f, 0.0f, 0.0f}, false, {}},
        {{NaN, 0.0f, 0.0f, 1.0f}, false, {}},
        {{0.0f, 0.0f, 0.0f, 2.0f}, true, Quat::Identity()},  // off unit length: normalised
        {turned, true, turned},                             // unit length: kept bit for bit
    };
    for (const RotationCase& c : rotations) {
        d.SetFeature(XRFeature::DeviceRotation, c.reading);
        // A fresh output for each case, so no result carries over from the one before.
        Quat q;
        ASSERT_EQ(device.TryGetFeatureValue(XRFeature::DeviceRotation, q), c.usable);
        if (c.usable) {
            EXPECT_EQ(q, c.read);
        }
    }
    // One warning for the device, however many readings it spoiled.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
    // The warning has to name the device in quotes, so a log with several devices tells which one
    // misbehaves.
    EXPECT_NE(log.Lines()[0].text.find("\"Pad\""), std::string::npos) << log.Lines()[0].text;

    // A second device earns its own warning, taking the count from 1 to 2: the once-only rule is
    // kept per device and not for the whole system.
    SimulatedDevice& other = s.backend->AddController(C::Left, "Other", "Acme");
    other.Connect();
    other.SetFeature(XRFeature::Grip, NaN);
    float f = 0.0f;
    EXPECT_FALSE(s.xr->GetFirstDevice(C::Left).TryGetFeatureValue(XRFeature::Grip, f));
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST(XRSystem, ProvidersAddDevicesAfterTheBackendsPolledWithThem) {
    XRScene s;
    s.backend->AddController(C::Right, "Runtime's", "Acme").Connect();
    // This poll delivers the backend controller's connection before any listener exists, which
    // keeps it out of `seen` below.
    s.scene.Step(0.02f);
    auto desk = std::make_shared<SimulatedControllers>();
    s.xr->AddDeviceProvider(desk);
    std::vector<std::string> seen;
    s.xr->AddDeviceListener([&](const XRDeviceEvent& e) { seen.push_back(e.Kind == XRDeviceEventKind::Connected ? "+" : "-"); });

    std::vector<XRDevice> found;
    s.xr->GetDevices(C::Right | C::Controller | C::HeldInHand, found);
    EXPECT_EQ(found.size(), 1u);  // the provider's start disconnected
    desk->Connect();
    // `found` still holds one device from the call above. A count of 2 afterwards shows that
    // GetDevices replaces the contents of the vector; appending would give 3.
    s.xr->GetDevices(C::Right | C::Controller | C::HeldInHand, found);
    ASSERT_EQ(found.size(), 2u);
    // The backend's device comes first even though both match, so GetFirstDevice prefers it to a
    // provider's.
    EXPECT_EQ(found[0].GetName(), "Runtime's");
    EXPECT_EQ(found[1].GetName(), "");  // no controller model
    EXPECT_EQ(s.xr->GetFirstDevice(C::Left).GetName(), "");
    s.scene.Step(0.02f);
    // One event for each hand of the provider, delivered by the same poll that serves the backend.
    EXPECT_EQ(seen, (std::vector<std::string>{"+", "+"}));

    // Each hand on its own: buttons, axes and touches at rest, no pose until one is set, no haptics.
    const XRDevice left = s.xr->GetFirstDevice(C::Left);
    // Starts at -1 so that the 0 read below must come from the device's resting trigger.
    float trigger = -1.0f;
    EXPECT_TRUE(left.TryGetFeatureValue(XRFeature::Trigger, trigger));
    EXPECT_EQ(trigger, 0.0f);
    Vec3 position;
    EXPECT_FALSE(left.TryGetFeatureValue(XRFeature::DevicePosition, position));
    desk->GetLeft().SetPose({0.1f, 1.0f, 0.3f}, Quat::Identity());
    EXPECT_TRUE(left.TryGetFeatureValue(XRFeature::DevicePosition, position));
    // `found[1]` is the provider's right hand, which stays without a pose when only the left one
    // is given one.
    EXPECT_FALSE(found[1].TryGetFeatureValue(XRFeature::DevicePosition, position));
    HapticCapabilities haptics;
    EXPECT_FALSE(left.TryGetHapticCapabilities(haptics));

    desk->Disconnect();
    s.scene.Step(0.02f);
    EXPECT_EQ(seen, (std::vector<std::string>{"+", "+", "-", "-"}));
    // No step follows this connection or the removal: look-ups reflect both straight away, and
    // only notifications wait for a poll.
    desk->Connect();
    s.xr->RemoveDeviceProvider(*desk);  // gone at once, connected or not
    EXPECT_FALSE(s.xr->GetFirstDevice(C::Left).IsValid());
    // Only the backend's own controller is left.
    s.xr->GetDevices(C::Controller, found);
    EXPECT_EQ(found.size(), 1u);
}

TEST(XRDevice, LookUpsNeedEveryRequiredCharacteristicAndAConnection) {
    XRScene s;
    SimulatedDevice& head = s.backend->AddHeadset("Head", "Acme");
    SimulatedDevice& left = s.backend->AddController(C::Left, "L", "Acme");
    SimulatedDevice& right = s.backend->AddController(C::Right, "R", "Acme");
    SimulatedDevice& tracker = s.backend->AddDevice("Tracker", C::Right | C::TrackedDevice);
    for (SimulatedDevice* d : {&head, &left, &right, &tracker}) d->Connect();

    // `names` lists the expected matches in the order the devices were added, which is also the
    // order look-ups return them.
    struct Case {
        InputDeviceCharacteristics required;
        std::vector<std::string> names;
    };
    // A device matches when it has all the required flags; extra ones do no harm. None therefore
    // matches every connected device, and Left with Right matches nothing, because no device here
    // carries both.
    const Case cases[] = {
        {C::HeadMounted, {"Head"}},
        {C::Left | C::Controller | C::HeldInHand, {"L"}},
        {C::Right, {"R", "Tracker"}},
        {C::Right | C::Controller, {"R"}},
        {C::TrackedDevice, {"Head", "L", "R", "Tracker"}},
        {C::None, {"Head", "L", "R", "Tracker"}},
        {C::Left | C::Right, {}},
    };
    std::vector<XRDevice> found;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.required));
        s.xr->GetDevices(c.required, found);
        std::vector<std::string> names;
        for (const XRDevice& d : found) names.push_back(d.GetName());
        EXPECT_EQ(names, c.names);
        // With no match, GetFirstDevice returns an invalid handle, whose name is empty.
        EXPECT_EQ(s.xr->GetFirstDevice(c.required).GetName(), c.names.empty() ? "" : c.names.front());
    }
    // The first match is now disconnected and gets skipped, so the next device with the same flag
    // takes its place.
    right.Disconnect();
    EXPECT_EQ(s.xr->GetFirstDevice(C::Right).GetName(), "Tracker");
}

TEST(XRSystem, NotificationsArriveInThePollInOrder) {
    XRScene s;
    std::vector<std::string> seen;
    const int id = s.xr->AddDeviceListener([&](const XRDeviceEvent& e) {
        const char* kind = e.Kind == XRDeviceEventKind::Connected      ? "connected"
                           : e.Kind == XRDeviceEventKind::Disconnected ? "disconnected"
                                                                       : "changed";
        // By the time a disconnection is delivered the handle is no longer valid, so the listener
        // has no name to show and writes "-" instead.
        seen.push_back(std::string(kind) + " " + (e.Device.IsValid() ? e.Device.GetName() : "-"));
    });
    SimulatedDevice& d = s.backend->AddController(C::Left, "L", "Acme");
    d.SetName("Renamed while disconnected: no notification");
    d.Connect();
    d.SetName("L2");
    EXPECT_TRUE(seen.empty());  // nothing before the poll
    s.scene.Step(0.02f);
    // Both events show "L2", although the first was raised under the earlier name: an event
    // carries a handle, and the name is read on delivery.
    EXPECT_EQ(seen, (std::vector<std::string>{"connected L2", "changed L2"}));
    d.Disconnect();
    s.scene.Step(0.02f);
    EXPECT_EQ(seen.back(), "disconnected -");

    s.xr->RemoveDeviceListener(id);
    d.Connect();
    s.scene.Step(0.02f);
    // The count stays at the three events seen before removal; the new connection adds none.
    EXPECT_EQ(seen.size(), 3u);
}

TEST(XRSystem, AListenerRemovedByAnotherIsNotCalled) {
    XRScene s;
    int second = 0;
    int secondId = 0;
    // The second listener's id is not known yet, so it is captured by reference and filled in
    // before the step. The first listener runs first and removes the second in the middle of the
    // same notification, which must then skip it.
    s.xr->AddDeviceListener([&](const XRDeviceEvent&) { s.xr->RemoveDeviceListener(secondId); });
    secondId = s.xr->AddDeviceListener([&](const XRDeviceEvent&) { ++second; });
    s.backend->AddHeadset("H", "Acme").Connect();
    s.scene.Step(0.02f);
    EXPECT_EQ(second, 0);
}

TEST(XRSystem, RuntimeFactsAndRunningSubsystems) {
    XRScene s;
    EXPECT_EQ(s.xr->GetRuntimeName(), "");
    EXPECT_EQ(s.xr->GetDisplayRefreshRate(), 0.0f);
    EXPECT_FALSE(s.xr->IsDisplayActive());
    // The values set here are read back without a step, so the system does not wait for a poll to
    // pass them on.
    s.backend->SetRuntimeName("Oculus");
    s.backend->SetDisplayRefreshRate(72.0f);
    s.backend->SetDisplayActive(true);
    EXPECT_EQ(s.xr->GetRuntimeName(), "Oculus");
    EXPECT_EQ(s.xr->GetDisplayRefreshRate(), 72.0f);
    EXPECT_TRUE(s.xr->IsDisplayActive());

    SimulatedInputSubsystem& a = s.backend->AddInputSubsystem();
    SimulatedInputSubsystem& b = s.backend->AddInputSubsystem();
    // A stopped subsystem still belongs to the backend but is left out of the list, so only `a`
    // remains.
    b.SetRunning(false);
    std::vector<XRInputSubsystem*> running;
    s.xr->GetInputSubsystems(running);
    EXPECT_EQ(running, std::vector<XRInputSubsystem*>{&a});
}

TEST(SimulatedInputSubsystem, AcceptsOneSupportedModeAndRecordsEveryRequest) {
    using M = TrackingOriginMode;
    SimulatedInputSubsystem s;
    s.SetSupportedTrackingOriginModes(M::Floor | M::Device);
    // Floor and Device are each supported, yet asking for both at once is refused: a request must
    // name exactly one mode. The last entry is accepted and differs from the first, so the final
    // mode shows that a later accepted request wins.
    const std::pair<M, bool> requests[] = {
        {M::Floor, true}, {M::TrackingReference, false}, {M::Unknown, false}, {M::Floor | M::Device, false},
        {M::Device, true},
    };
    for (const auto& [mode, accepted] : requests) {
        EXPECT_EQ(s.TrySetTrackingOriginMode(mode), accepted) << TrackingOriginModeName(mode);
    }
    EXPECT_EQ(s.GetTrackingOriginMode(), M::Device);
    // All five requests are recorded, including the three refused ones.
    EXPECT_EQ(s.GetRequests().size(), std::size(requests));
    // Floor was accepted while the subsystem ran, so being stopped is the only reason for this
    // refusal.
    s.SetRunning(false);
    EXPECT_FALSE(s.TrySetTrackingOriginMode(M::Floor));
}

TEST(TrackingOriginMode, Names) {
    using M = TrackingOriginMode;
    // Combined flags are joined with a comma, and a value without a name is printed as its number.
    const std::pair<M, const char*> cases[] = {
        {M::Unknown, "Unknown"},
        {M::Device, "Device"},
        {M::Floor, "Floor"},
        {M::TrackingReference, "TrackingReference"},
        {M::Device | M::Floor, "Device, Floor"},
        {static_cast<M>(8), "8"},
    };
    for (const auto& [mode, name] : cases) EXPECT_EQ(TrackingOriginModeName(mode), name);
}

TEST(Haptics, ImpulsesNeedCapabilitiesAChannelAndAConnection) {
    XRScene s;
    SimulatedDevice& pad = s.backend->AddController(C::Right, "R", "Acme");
    // Built straight from the backend's shared device, because look-ups return only connected
    // devices and this one is not connected yet.
    XRDevice device(s.backend->GetShared(pad));
    EXPECT_FALSE(device.SendHapticImpulse(0, 0.5f, 0.1f));  // not connected
    pad.Connect();
    HapticCapabilities caps;
    ASSERT_TRUE(device.TryGetHapticCapabilities(caps));
    EXPECT_TRUE(caps.SupportsImpulse);
    EXPECT_TRUE(device.SendHapticImpulse(0, 0.5f, 0.1f));
    EXPECT_FALSE(device.SendHapticImpulse(1, 0.5f, 0.1f));  // one channel only
    // Dropping the capabilities refuses even channel 0, which accepted an impulse just before.
    pad.SetHapticCapabilities(std::nullopt);
    EXPECT_FALSE(device.TryGetHapticCapabilities(caps));
    EXPECT_FALSE(device.SendHapticImpulse(0, 1.0f, 1.0f));
    // Of the four impulses sent, only the accepted one reaches the device's record.
    EXPECT_EQ(pad.GetImpulses(), (std::vector<HapticImpulse>{{0, 0.5f, 0.1f}}));
}

TEST(SimulatedBackend, HandlesOutliveTheBackendAsGoneDevices) {
    // Declared outside the block so that it outlives the scene, and with it the system and the
    // backend that owned the device.
    XRDevice kept;
    {
        XRScene s;
        SimulatedDevice& d = s.backend->AddController(C::Left, "L", "Acme");
        d.Connect();
        kept = s.xr->GetFirstDevice(C::Left);
        ASSERT_TRUE(kept.IsValid());
    }
    EXPECT_FALSE(kept.IsValid());
    EXPECT_FALSE(kept.SendHapticImpulse(0, 1.0f, 1.0f));
}

TEST(XRPoseDriver, PlacesAnchorsInTheTrackingSpaceBeforeUpdate) {
    XRScene s;
    SimulatedDevice& head = s.backend->AddHeadset("Head", "Acme");
    SimulatedDevice& left = s.backend->AddController(C::Left, "L", "Acme");
    SimulatedDevice& right = s.backend->AddController(C::Right, "R", "Acme");
    for (SimulatedDevice* d : {&head, &left, &right}) d->Connect();
    head.SetPose({0.0f, 1.6f, 0.0f}, Quat::Euler(0.0f, 90.0f, 0.0f));
    left.SetPose({-0.2f, 1.0f, 0.3f}, Quat::Identity());
    right.SetPose({0.2f, 1.0f, 0.3f}, Quat::Identity());
    // Only the rotation fails, so the driver must still apply the right hand's position: the two
    // are read independently.
    right.SetReadFails(XRFeature::DeviceRotation, true);

    GameObject& rig = s.scene.CreateObject("Rig");
    rig.GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    // The half turn about y flips x and z, so a tracked point (x, y, z) lands at (10 - x, y, -z)
    // in the world. The left hand at (-0.2, 1, 0.3) is expected at (10.2, 1, -0.3).
    rig.GetTransform().SetRotation(Quat::Euler(0.0f, 180.0f, 0.0f));
    Transform& space = s.scene.CreateObject("TrackingSpace", &rig.GetTransform()).GetTransform();
    Transform& headAnchor = s.scene.CreateObject("CenterEyeAnchor", &space).GetTransform();
    Transform& leftAnchor = s.scene.CreateObject("LeftHandAnchor", &space).GetTransform();
    Transform& rightAnchor = s.scene.CreateObject("RightHandAnchor").GetTransform();  // elsewhere in the scene
    // A recognisable roll, which must survive because the right hand's rotation cannot be read.
    rightAnchor.SetRotation(Quat::Euler(0.0f, 0.0f, 30.0f));
    auto& driver = rig.AddComponent<XRPoseDriver>();
    driver.TrackingSpace = &space;
    driver.HeadAnchor = &headAnchor;
    driver.LeftHandAnchor = &leftAnchor;
    driver.RightHandAnchor = &rightAnchor;

    // A component that looks during Update sees this frame's pose.
    struct Probe : Component {
        Transform* anchor = nullptr;
        Vec3 seen;
        // Copies the anchor's position at the moment Update runs, so a driver that moved it later
        // in the frame would leave the old value here.
        void Update() override { seen = anchor->GetLocalPosition(); }
    };
    Probe& probe = s.scene.CreateObject("Probe").AddComponent<Probe>();
    probe.anchor = &headAnchor;

    s.scene.Step(0.02f);
    ExpectNear(headAnchor.GetLocalPosition(), {0.0f, 1.6f, 0.0f});
    ExpectNear(probe.seen, {0.0f, 1.6f, 0.0f});
    EXPECT_LT(Quat::Angle(headAnchor.GetLocalRotation(), Quat::Euler(0.0f, 90.0f, 0.0f)), 0.01f);
    ExpectNear(leftAnchor.GetPosition(), {10.2f, 1.0f, -0.3f});
    ExpectNear(rightAnchor.GetPosition(), {9.8f, 1.0f, -0.3f});  // placed in the tracking space
    EXPECT_LT(Quat::Angle(rightAnchor.GetRotation(), Quat::Euler(0.0f, 0.0f, 30.0f)), 0.01f);  // unreadable: kept

    right.Disconnect();
    // The new pose is set on a disconnected device, so the anchor must keep its last place rather
    // than jump to it.
    right.SetPose({5.0f, 5.0f, 5.0f}, Quat::Identity());
    s.scene.Step(0.02f);
    ExpectNear(rightAnchor.GetPosition(), {9.8f, 1.0f, -0.3f});

    // A pose no device can mean is ignored like an unreadable one.
    left.SetPose({3e38f, 1.0f, 0.3f}, Quat(0.0f, 0.0f, 0.0f, 0.0f));
    s.scene.Step(0.02f);
    ExpectNear(leftAnchor.GetPosition(), {10.2f, 1.0f, -0.3f});
    // The zero quaternion is refused as well, so the anchor keeps the identity rotation from the
    // first step.
    EXPECT_LT(Quat::Angle(leftAnchor.GetLocalRotation(), Quat::Identity()), 0.01f);

    driver.SetEnabled(false);
    // The head reports a new height of 1.0, and the anchor staying at 1.6 shows that a disabled
    // driver writes nothing.
    head.SetPose({0.0f, 1.0f, 0.0f}, Quat::Identity());
    s.scene.Step(0.02f);
    ExpectNear(headAnchor.GetLocalPosition(), {0.0f, 1.6f, 0.0f});
}

TEST(XRPoseDriver, HandsWithoutAPoseRestInFrontOfTheHeadingOfTheHead) {
    XRScene s;
    // Added but not connected, so at first neither hand has a pose to follow.
    SimulatedDevice& right = s.backend->AddController(C::Right, "R", "Acme");
    GameObject& rig = s.scene.CreateObject("Rig");
    // Offsetting the rig makes world positions differ from local ones by 5 in z, so mixing up the
    // two spaces would show.
    rig.GetTransform().SetPosition({0.0f, 0.0f, 5.0f});
    Transform& space = s.scene.CreateObject("TrackingSpace", &rig.GetTransform()).GetTransform();
    Transform& headAnchor = s.scene.CreateObject("CenterEyeAnchor", &space).GetTransform();
    Transform& leftAnchor = s.scene.CreateObject("LeftHandAnchor", &space).GetTransform();
    Transform& rightAnchor = s.scene.CreateObject("RightHandAnchor", &space).GetTransform();
    // No headset exists in this scene, so the head anchor is posed by hand and the driver leaves
    // it as it is.
    headAnchor.SetLocalPosition({0.0f, 1.6f, 0.0f});
    headAnchor.SetLocalRotation(Quat::Euler(30.0f, 90.0f, 0.0f));  // looking down to the right: heading 90
    auto& driver = rig.AddComponent<XRPoseDriver>();
    driver.TrackingSpace = &space;
    driver.HeadAnchor = &headAnchor;
    driver.LeftHandAnchor = &leftAnchor;
    driver.RightHandAnchor = &rightAnchor;

    s.scene.Step(0.02f);  // resting is off by default: the anchors stay put
    ExpectNear(leftAnchor.GetLocalPosition(), Vec3::Zero());

    driver.RestHandsWithoutPose = true;
    driver.LeftHandRestPosition = {-0.2f, -0.3f, 0.4f};
    s.scene.Step(0.02f);
    // A heading of 90 degrees turns (x, y, z) into (z, y, -x). The rest offset (-0.2, -0.3, 0.4)
    // becomes (0.4, -0.3, 0.2); adding the head's height of 1.6 and the rig's z of 5 gives (0.4,
    // 1.3, 5.2). Including the 30 degree pitch would move the hand off this point.
    ExpectNear(leftAnchor.GetPosition(), {0.4f, 1.3f, 5.2f});
    EXPECT_LT(Quat::Angle(leftAnchor.GetRotation(), Quat::Euler(0.0f, 90.0f, 0.0f)), 0.01f);  // no pitch
    // The right hand uses the driver's default offset, since the test sets none: undoing the same
    // turn gives (0.2, -0.26, 0.55) from the head.
    ExpectNear(rightAnchor.GetPosition(), {0.55f, 1.34f, 4.8f});

    right.Connect();  // a tracked controller takes its hand back
    right.SetPose({0.1f, 1.0f, 0.2f}, Quat::Identity());
    s.scene.Step(0.02f);
    // Local (0.1, 1, 0.2) plus the rig's 5 in z: the tracked pose is used as it stands, with no
    // head heading applied. The left hand, still without a device, goes on resting.
    ExpectNear(rightAnchor.GetPosition(), {0.1f, 1.0f, 5.2f});
    ExpectNear(leftAnchor.GetPosition(), {0.4f, 1.3f, 5.2f});
}
