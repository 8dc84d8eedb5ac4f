// Input scripts: what the parser accepts and refuses, and what the player does frame by frame.

#include "platform/desktop/Application.h"
#include "platform/desktop/DesktopInput.h"
#include "platform/desktop/ScriptedDesktopInput.h"
#include "platform/scene/Scene.h"
#include "platform/script/InputRecorder.h"
#include "platform/script/InputScriptPlayer.h"
#include "platform/xr/XRPoseDriver.h"
#include "platform/xr/XRSystem.h"
#include "platform/xr/simulated/SimulatedXRBackend.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace eng;
using C = InputDeviceCharacteristics;

namespace {

// Uses EXPECT rather than ASSERT because a function that returns a value cannot use ASSERT. A text
// that does not parse fails the test with the parser's message, and the caller goes on with an
// empty script instead of dereferencing nothing.
InputScript ParseOrFail(const std::string& text) {
    std::string error;
    auto script = InputScript::Parse(text, error);
    EXPECT_TRUE(script) << error;
    return script ? std::move(*script) : InputScript{};
}

// A scene that plays a script: the player first, then the XR system and desktop input it drives.
struct PlayedScene {
    // The player gets plain pointers to the backend and the scripted input, while the XR system
    // and DesktopInput take over the objects themselves. The pointers must therefore be taken
    // before the moves below, which leave both unique_ptrs empty.
    explicit PlayedScene(const std::string& text) {
        auto xr = std::make_unique<SimulatedXRBackend>();
        auto desktop = std::make_unique<ScriptedDesktopInput>();
        backend = xr.get();
        app = &scene.AddSystem<Application>();
        player = &scene.AddSystem<InputScriptPlayer>(ParseOrFail(text), xr.get(), desktop.get());
        system = &scene.AddSystem<XRSystem>(std::move(xr));
        input = &scene.AddSystem<DesktopInput>(std::move(desktop));
    }
    // The fixed 0.1 s step ties frames to times: frame 1 is at 0.1 s and frame 3 at 0.3 s. Scripts
    // that mix "frame" and "time" events count on this.
    void Step() { scene.Step(0.1f); }

    // The pointers below own nothing. They refer to systems added to this scene, and to the
    // backend that its XR system took over, so none may be used after the scene is gone.
    Scene scene;
    SimulatedXRBackend* backend = nullptr;
    Application* app = nullptr;
    InputScriptPlayer* player = nullptr;
    XRSystem* system = nullptr;
    DesktopInput* input = nullptr;
};

// Only a member of a JSON object, not a whole document: a test puts "{" in front and its events
// and the closing brace behind. Events name these devices by id, so changing an id here breaks the
// scripts that use it.
const char* const Controllers = R"("devices": [
    {"id": "head", "role": "head", "name": "Quest", "manufacturer": "Oculus"},
    {"id": "left", "role": "left", "name": "Touch L"},
    {"id": "right", "role": "right", "name": "Touch R"}
  ])";

} // namespace

TEST(InputScriptParse, RefusesWhatItDoesNotKnowAndSaysWhere) {
    struct Case {
        const char* text;
        const char* error;  // a part of the message
    };
    // Events and devices are numbered from 1 in the messages, so the second entry with id "a" is
    // "device 2". In the range cases the numbers fit a double but not a float, whose largest value
    // is about 3.4e38: 1e39, -4e38 and 1e300 are valid JSON numbers and have to be caught as too
    // large for a float.
    const Case cases[] = {
        {"[1, 2]", "must be a JSON object"},
        {"{\"event\": []}", "unknown member \"event\""},
        {"{\"events\": [{\"frame\": 1, \"do\": \"jump\"}]}", "event 1: unknown action \"jump\""},
        {"{\"events\": [{\"do\": \"quit\"}]}", "event 1 needs exactly one of \"frame\" and \"time\""},
        {"{\"events\": [{\"frame\": 1, \"time\": 1, \"do\": \"quit\"}]}", "exactly one"},
        {"{\"events\": [{\"frame\": 0, \"do\": \"quit\"}]}", "\"frame\" must be a whole number from 1"},
        {"{\"events\": [{\"frame\": 1.5, \"do\": \"quit\"}]}", "whole number"},
        {"{\"events\": [{\"time\": -1, \"do\": \"quit\"}]}", "\"time\" must be a number of seconds"},
        {"{\"events\": [{\"frame\": 1, \"do\": \"quit\", \"key\": \"Z\"}]}", "unknown member \"key\""},
        {"{\"events\": [{\"frame\": 1, \"do\": \"connect\", \"device\": \"ghost\"}]}", "no device \"ghost\""},
        {"{\"events\": [{\"frame\": 1, \"do\": \"pressKey\", \"key\": \"Ctrl\"}]}", "unknown key \"Ctrl\""},
        {"{\"events\": [{\"frame\": 1, \"do\": \"pressMouse\", \"button\": 3}]}", "\"button\" must be 0, 1 or 2"},
        {"{\"events\": [{\"frame\": 1, \"do\": \"moveMouse\", \"delta\": [1]}]}", "array of 2 numbers"},
        {"{\"devices\": [{\"id\": \"a\", \"role\": \"foot\"}]}", "device 1: unknown role \"foot\""},
        {"{\"devices\": [{\"id\": \"a\"}, {\"id\": \"a\"}]}", "device 2: the id \"a\" is taken"},
        {"{\"devices\": [{\"id\": \"a\", \"characteristics\": [\"Hat\"]}]}", "unknown characteristic \"Hat\""},
        {"{\"devices\": [{\"id\": \"a\", \"features\": [\"trig\"]}]}", "unknown feature \"trig\""},
        {"{\"devices\": [{\"name\": \"a\"}]}", "\"id\" must be a non-empty string"},
        {"{\"devices\": [{\"id\": \"r\"}], \"events\": [{\"frame\": 1, \"do\": \"setFeature\", \"device\": \"r\", "
         "\"feature\": \"trigger\", \"value\": true}]}",
         "the value of \"trigger\" must be a number"},
        {"{\"devices\": [{\"id\": \"r\"}], \"events\": [{\"frame\": 1, \"do\": \"setFeature\", \"device\": \"r\", "
         "\"feature\": \"primaryButton\", \"value\": 1}]}",
         "must be true or false"},
        {"{\"devices\": [{\"id\": \"r\"}], \"events\": [{\"frame\": 1, \"do\": \"setPose\", \"device\": \"r\"}]}",
         "setPose needs \"position\" or \"rotation\""},
        {"{\"runtime\": {\"name\": \"x\", \"fps\": 90}}", "runtime: unknown member \"fps\""},
        // Past a float's range a number is refused, not read as infinity.
        {"{\"devices\": [{\"id\": \"r\"}], \"events\": [{\"frame\": 1, \"do\": \"setFeature\", \"device\": \"r\", "
         "\"feature\": \"trigger\", \"value\": 1e39}]}",
         "the value of \"trigger\" is out of range"},
        {"{\"devices\": [{\"id\": \"r\"}], \"events\": [{\"frame\": 1, \"do\": \"setPose\", \"device\": \"r\", "
         "\"position\": [0, -4e38, 0]}]}",
         "\"position\" is out of range"},
        {"{\"runtime\": {\"refreshRate\": 1e300}}", "\"refreshRate\" is out of range"},
        {"{\"events\": [", "input script: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new string for each case, so that a message left from the case before cannot satisfy
        // the search below.
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// Has one event for each of twelve different actions. The checks then pick out the fields that an
// action fills in, by the event's index in the file.
TEST(InputScriptParse, ReadsEveryAction) {
    InputScript s = ParseOrFail(std::string("{") + Controllers + R"(, "events": [
        {"frame": 1, "do": "connect", "device": "left"},
        {"frame": 2, "do": "disconnect", "device": "left"},
        {"frame": 3, "do": "setFeature", "device": "right", "feature": "primary2DAxis", "value": [0.5, -1]},
        {"time": 0.5, "do": "setPose", "device": "right", "position": [1, 2, 3]},
        {"frame": 4, "do": "aim", "device": "right", "target": "Room/Button"},
        {"frame": 5, "do": "pressKey", "key": "LeftAlt"},
        {"frame": 6, "do": "releaseKey", "key": "LeftAlt"},
        {"frame": 7, "do": "pressMouse", "button": 1},
        {"frame": 8, "do": "releaseMouse", "button": 1},
        {"frame": 9, "do": "moveMouse", "delta": [3, 4]},
        {"frame": 9, "do": "scrollMouse", "delta": [0, -2]},
        {"frame": 10, "do": "quit"}
    ]})");
    // Stops the test when the count is wrong, since the checks below index up to Events[11].
    ASSERT_EQ(s.Events.size(), 12u);
    EXPECT_EQ(s.Devices.size(), 3u);
    EXPECT_EQ(s.Events[2].Value.Axis2D, Vec2(0.5f, -1.0f));
    // The one event placed by time instead of by frame. It keeps its place in the file, index 3,
    // between the events of frames 3 and 4.
    EXPECT_EQ(s.Events[3].Time, 0.5);
    EXPECT_EQ(s.Events[3].Position, Vec3(1.0f, 2.0f, 3.0f));
    // A rotation the script does not give stays absent, so it can be told from one that was given
    // as no turn at all.
    EXPECT_FALSE(s.Events[3].Rotation);
    EXPECT_EQ(s.Events[4].Target, "Room/Button");
    EXPECT_EQ(s.Events[5].Key, KeyCode::LeftAlt);
    EXPECT_EQ(s.Events[9].Action, InputScriptAction::MoveMouse);
    EXPECT_EQ(s.Events[9].Delta, Vec2(3.0f, 4.0f));
    EXPECT_EQ(s.Events[10].Action, InputScriptAction::ScrollMouse);
    EXPECT_EQ(s.Events[10].Delta, Vec2(0.0f, -2.0f));
    EXPECT_EQ(s.Events[11].Action, InputScriptAction::Quit);
}

TEST(InputScriptParse, LoadNamesTheFile) {
    testing_support::TempDir dir;
    const std::string path = dir.File("bad.json");
    // The stream is a temporary that closes at the end of this statement, so the whole text is in
    // the file before Load opens it.
    std::ofstream(path) << R"({"events": [{"frame": 1, "do": "jump"}]})";
    std::string error;
    EXPECT_FALSE(InputScript::Load(path, error));
    // Compared whole, to fix where the path goes: after "input script" and before the message
    // about the event.
    EXPECT_EQ(error, "input script " + path + ": event 1: unknown action \"jump\"");
    EXPECT_FALSE(InputScript::Load(dir.File("missing.json"), error));
    // The string still held the first failure's message when it was passed in again. That message
    // has no "cannot read", so finding it shows that Load replaced the text.
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}

TEST(InputScriptPlayer, MakesTheDeclaredDevicesAndRuntime) {
    PlayedScene s(R"({
        "runtime": {"name": "OpenVR", "refreshRate": 90, "displayActive": true},
        "devices": [
            {"id": "head", "role": "head", "name": "Vive", "manufacturer": "HTC"},
            {"id": "right", "role": "right", "name": "Wand", "connected": false, "failingReads": ["grip"]},
            {"id": "puck", "characteristics": ["TrackedDevice", "TrackingReference"], "features": ["devicePosition"]}
        ]})");
    // Read before the first step: the runtime the script declares must already be in place once
    // the scene is set up.
    EXPECT_EQ(s.system->GetRuntimeName(), "OpenVR");
    EXPECT_EQ(s.system->GetDisplayRefreshRate(), 90.0f);
    EXPECT_TRUE(s.system->IsDisplayActive());
    s.Step();
    EXPECT_EQ(s.system->GetFirstDevice(C::HeadMounted).GetManufacturer(), "HTC");
    EXPECT_FALSE(s.system->GetFirstDevice(C::Right).IsValid());  // declared disconnected
    const XRDevice puck = s.system->GetFirstDevice(C::TrackingReference);
    EXPECT_EQ(puck.GetName(), "puck");  // the id names a device without a name
    Vec3 p;
    EXPECT_TRUE(puck.TryGetFeatureValue(XRFeature::DevicePosition, p));
    float f = 0.0f;
    // The puck lists its features, and the list is a limit: devicePosition can be read, the
    // trigger cannot.
    EXPECT_FALSE(puck.TryGetFeatureValue(XRFeature::Trigger, f));
    // Connects the device directly, with no event and no step, and the XR system has to find it at
    // once.
    s.player->GetDevice("right")->Connect();
    const XRDevice wand = s.system->GetFirstDevice(C::Right | C::Controller);
    EXPECT_TRUE(wand.TryGetFeatureValue(XRFeature::Trigger, f));
    // The wand lists no features, yet its trigger reads. Grip fails only because it is named in
    // "failingReads".
    EXPECT_FALSE(wand.TryGetFeatureValue(XRFeature::Grip, f));
    EXPECT_EQ(s.player->GetDevice("nobody"), nullptr);
}

TEST(InputScriptPlayer, EventsRunAtTheirFrameOrTimeInFileOrder) {
    PlayedScene s(std::string("{") + Controllers + R"(, "events": [
        {"frame": 2, "do": "setFeature", "device": "right", "feature": "trigger", "value": 0.25},
        {"time": 0.3, "do": "setFeature", "device": "right", "feature": "trigger", "value": 0.75},
        {"frame": 3, "do": "setFeature", "device": "right", "feature": "trigger", "value": 0.5},
        {"frame": 4, "do": "disconnect", "device": "right"},
        {"frame": 5, "do": "connect", "device": "right"},
        {"frame": 5, "do": "setPose", "device": "left", "position": [0, 1, 0], "rotation": [0, 90, 0]}
    ]})");
    // Starts from -1, a value no event sets, so a read that leaves the variable alone cannot pass
    // for the 0 expected in frame 1.
    auto trigger = [&] {
        float value = -1.0f;
        s.system->GetFirstDevice(C::Right).TryGetFeatureValue(XRFeature::Trigger, value);
        return value;
    };
    s.Step();  // frame 1, time 0.1
    EXPECT_EQ(trigger(), 0.0f);
    s.Step();  // frame 2
    EXPECT_EQ(trigger(), 0.25f);
    s.Step();  // frame 3 and time 0.3: both, in file order
    // The time event sets 0.75 and the frame event after it in the file sets 0.5, so 0.5 must
    // remain. Running time events after frame events would leave 0.75.
    EXPECT_EQ(trigger(), 0.5f);
    s.Step();
    EXPECT_FALSE(s.system->GetFirstDevice(C::Right).IsValid());
    // Frame 4 has run, but the two events of frame 5 are still to come. The player counts as
    // finished only after those.
    EXPECT_FALSE(s.player->IsFinished());
    s.Step();
    EXPECT_TRUE(s.system->GetFirstDevice(C::Right).IsValid());
    Vec3 position;
    Quat rotation;
    const XRDevice left = s.system->GetFirstDevice(C::Left);
    ASSERT_TRUE(left.TryGetFeatureValue(XRFeature::DevicePosition, position));
    ASSERT_TRUE(left.TryGetFeatureValue(XRFeature::DeviceRotation, rotation));
    EXPECT_EQ(position, Vec3(0.0f, 1.0f, 0.0f));
    // Compared by angle with a small tolerance, because converting from Euler angles rounds. The
    // position above is made of whole numbers and can be compared exactly.
    EXPECT_LT(Quat::Angle(rotation, Quat::Euler(0.0f, 90.0f, 0.0f)), 0.01f);
    EXPECT_TRUE(s.player->IsFinished());
}

TEST(InputScriptPlayer, KeysMouseAndQuitReachDesktopInputInTheSameFrame) {
    PlayedScene s(R"({"events": [
        {"frame": 1, "do": "pressKey", "key": "Z"},
        {"frame": 1, "do": "pressMouse", "button": 1},
        {"frame": 2, "do": "moveMouse", "delta": [10, -20]},
        {"frame": 2, "do": "scrollMouse", "delta": [0, 1]},
        {"frame": 3, "do": "releaseKey", "key": "Z"},
        {"frame": 3, "do": "releaseMouse", "button": 1},
        {"frame": 4, "do": "quit"}
    ]})");
    // Each check follows the step whose frame has the event. Down and up edges are tied to a
    // frame, so input that reached DesktopInput one frame late would fail here.
    s.Step();
    EXPECT_TRUE(s.input->GetKeyDown(KeyCode::Z));
    EXPECT_TRUE(s.input->GetMouseButtonDown(1));
    s.Step();
    // The axes are the mouse movement scaled by 0.1, with Y turned round: 10 gives 1 and -20 gives
    // 2. The scroll delta below comes through unscaled.
    EXPECT_FLOAT_EQ(s.input->GetAxis("Mouse X"), 1.0f);
    EXPECT_FLOAT_EQ(s.input->GetAxis("Mouse Y"), 2.0f);
    EXPECT_EQ(s.input->GetMouseScrollDelta(), Vec2(0.0f, 1.0f));
    s.Step();
    EXPECT_TRUE(s.input->GetKeyUp(KeyCode::Z));
    EXPECT_TRUE(s.input->GetMouseButtonUp(1));
    EXPECT_FALSE(s.app->IsQuitRequested());
    s.Step();
    EXPECT_TRUE(s.app->IsQuitRequested());
}

TEST(InputScriptPlayer, AimTurnsTheHandTowardsTheObject) {
    PlayedScene s(std::string("{") + Controllers + R"(, "events": [
        {"frame": 1, "do": "setPose", "device": "right", "position": [0, 1, 0]},
        {"frame": 2, "do": "aim", "device": "right", "target": "Room/Board/Button"},
        {"frame": 3, "do": "aim", "device": "right", "target": "Room/Nothing"}
    ]})");
    // The rig is moved and turned so that tracking space differs from world space. An aim that
    // mixed up the two would look right with a rig at the origin and miss here.
    GameObject& rig = s.scene.CreateObject("Rig");
    rig.GetTransform().SetPosition({5.0f, 0.0f, 0.0f});
    rig.GetTransform().SetRotation(Quat::Euler(0.0f, 90.0f, 0.0f));
    Transform& space = s.scene.CreateObject("TrackingSpace", &rig.GetTransform()).GetTransform();
    Transform& hand = s.scene.CreateObject("RightHandAnchor", &space).GetTransform();
    auto& driver = rig.AddComponent<XRPoseDriver>();
    driver.TrackingSpace = &space;
    driver.RightHandAnchor = &hand;
    // The target is created after the player has its script, so the path can only be looked up
    // when the aim event runs.
    GameObject& room = s.scene.CreateObject("Room");
    GameObject& board = s.scene.CreateObject("Board", &room.GetTransform());
    GameObject& button = s.scene.CreateObject("Button", &board.GetTransform());
    button.GetTransform().SetPosition({5.0f, 2.0f, -3.0f});

    // Two steps, because aiming starts from where the hand is: frame 1 places it and frame 2 turns
    // it. The hand at (0, 1, 0) in tracking space is at (5, 1, 0) in the world, so the button lies
    // along (0, 1, -3) from it.
    s.Step();
    s.Step();
    const Vec3 toButton = button.GetTransform().GetPosition() - hand.GetPosition();
    EXPECT_LT(Vec3::Angle(hand.GetForward(), toButton), 0.05f);

    testing_support::LogCapture log;
    s.Step();
    EXPECT_TRUE(log.Contains("Input script: no object at Room/Nothing to aim at"));
    EXPECT_LT(Vec3::Angle(hand.GetForward(), toButton), 0.05f);  // unchanged
}

TEST(InputScriptPlayer, WithoutTheSimulatedBackendDeviceEventsAreSkippedWithOneWarning) {
    // Capturing starts before the player is made, so a warning given during its construction
    // counts as well as one given while stepping.
    testing_support::LogCapture log;
    Scene scene;
    auto desktop = std::make_unique<ScriptedDesktopInput>();
    scene.AddSystem<InputScriptPlayer>(
        ParseOrFail(std::string("{") + Controllers + R"(, "events": [
            {"frame": 1, "do": "setFeature", "device": "right", "feature": "grip", "value": 1},
            {"frame": 1, "do": "pressKey", "key": "A"}]})"),
        nullptr, desktop.get());
    auto& input = scene.AddSystem<DesktopInput>(std::move(desktop));
    scene.Step(0.1f);
    // The key event comes after a device event that cannot run, so this also shows that a skipped
    // event does not hold up those behind it.
    EXPECT_TRUE(input.GetKey(KeyCode::A));
    // Three declared devices and one device event share a single warning, and nothing else may be
    // logged.
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.AnyContains("the simulated XR backend is not in use"));
}

namespace {

// What one frame's input reads: a few keys and buttons with their edges, the mouse, and the devices.
struct FrameInput {
    // Twelve values in a fixed order: held, down and up for Z, X and F1, then the same three for
    // mouse button 1. No script here presses F1, so it must stay quiet in both runs.
    std::vector<bool> keys;
    Vec2 mouse;
    Vec2 wheel;
    std::vector<std::string> devices;  // name, connection, trigger, primary button, stick and pose

    // Compares every member, so a field added to this struct is checked in the playback test
    // without further work, provided Read fills it in.
    bool operator==(const FrameInput&) const = default;
};

// Reads through DesktopInput and the XR system, as a component would, and not from the player or
// the backend. It must be called after each step, since edges and mouse movement belong to one
// frame.
FrameInput Read(const PlayedScene& s) {
    FrameInput frame;
    for (KeyCode key : {KeyCode::Z, KeyCode::X, KeyCode::F1}) {
        frame.keys.insert(frame.keys.end(), {s.input->GetKey(key), s.input->GetKeyDown(key), s.input->GetKeyUp(key)});
    }
    frame.keys.insert(frame.keys.end(), {s.input->GetMouseButton(1), s.input->GetMouseButtonDown(1), s.input->GetMouseButtonUp(1)});
    frame.mouse = s.input->GetMouseDelta();
    frame.wheel = s.input->GetMouseScrollDelta();
    std::vector<XRDevice> devices;
    // Asks for no characteristic in particular, to get left, right and head alike. The text built
    // below has no connection flag, so a connection shows only in whether the device is listed.
    s.system->GetDevices(C::None, devices);
    for (const XRDevice& d : devices) {
        // Declared inside the loop so that each device starts from the same defaults. A feature
        // that one device lacks cannot show the value read from the device before it.
        float trigger = -1.0f;
        bool button = false;
        Vec2 stick;
        Vec3 position;
        Quat rotation;
        d.TryGetFeatureValue(XRFeature::Trigger, trigger);
        d.TryGetFeatureValue(XRFeature::PrimaryButton, button);
        d.TryGetFeatureValue(XRFeature::Primary2DAxis, stick);
        d.TryGetFeatureValue(XRFeature::DevicePosition, position);
        d.TryGetFeatureValue(XRFeature::DeviceRotation, rotation);
        std::ostringstream text;
        // Nine significant digits are enough to tell any two floats apart. The default of six
        // would let slightly different poses compare as equal.
        text.precision(9);
        text << d.GetName() << " " << static_cast<unsigned>(d.GetCharacteristics()) << " " << trigger << " " << button << " "
             << stick.x << "," << stick.y << " " << position.x << "," << position.y << "," << position.z << " " << rotation.x
             << "," << rotation.y << "," << rotation.z << "," << rotation.w;
        frame.devices.push_back(text.str());
    }
    return frame;
}

} // namespace

// A session recorded as a script plays back with every frame's input as it was: keys and buttons
// with their edges (a tap within one frame included), the mouse and its wheel, devices connecting
// late and leaving, their pulls, buttons, sticks and exact poses; and it ends in its last frame.
TEST(InputRecorder, ARecordingPlaysBackEveryFramesInputAsItWas) {
    // Frames 3 and 4 are the hard ones. X goes down and up within frame 3, and Z is released and
    // pressed again within frame 4, so the held state is the same before and after. A recorder
    // that only compared held keys between frames would lose both.
    PlayedScene live(std::string("{") + Controllers + R"(, "events": [
        {"frame": 1, "do": "pressKey", "key": "Z"},
        {"frame": 2, "do": "pressMouse", "button": 1},
        {"frame": 2, "do": "moveMouse", "delta": [12.5, -3]},
        {"frame": 2, "do": "setFeature", "device": "right", "feature": "trigger", "value": 0.7},
        {"frame": 3, "do": "pressKey", "key": "X"},
        {"frame": 3, "do": "releaseKey", "key": "X"},
        {"frame": 3, "do": "scrollMouse", "delta": [0, -2]},
        {"frame": 3, "do": "setPose", "device": "right", "position": [0.1, 1.2, 0.3], "rotation": [10, 33.3, -5]},
        {"frame": 4, "do": "releaseKey", "key": "Z"},
        {"frame": 4, "do": "pressKey", "key": "Z"},
        {"frame": 4, "do": "disconnect", "device": "left"},
        {"frame": 5, "do": "releaseMouse", "button": 1},
        {"frame": 5, "do": "setFeature", "device": "right", "feature": "primaryButton", "value": true},
        {"frame": 5, "do": "setFeature", "device": "right", "feature": "primary2DAxis", "value": [0.25, -1]},
        {"frame": 6, "do": "connect", "device": "left"},
        {"frame": 6, "do": "setPose", "device": "left", "position": [-0.2, 1.1, 0.25]}
    ]})");
    // Added after the XR system and DesktopInput, which it reads and which therefore must exist
    // already.
    auto& recorder = live.scene.AddSystem<InputRecorder>(live.system, live.input, /*developmentMode=*/true);
    std::vector<FrameInput> seen;
    // The last event is in frame 6, so the last two of the eight frames have no new input. The
    // recording has to keep them, or the replay would end too early.
    for (int frame = 0; frame < 8; ++frame) {
        live.Step();
        seen.push_back(Read(live));
    }

    const std::string recording = recorder.GetScript().Dump(1);
    const InputScript script = ParseOrFail(recording);
    EXPECT_TRUE(script.DevelopmentMode);
    // A new scene that shares nothing with the live one but the recorded text, so whatever the
    // recorder leaves out is missing here.
    PlayedScene replay(recording);
    for (int frame = 0; frame < 8; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame + 1);
        replay.Step();
        // Compared after each step and not just at the end, so input that arrives a frame early or
        // late fails even if the final state agrees.
        EXPECT_EQ(Read(replay), seen[static_cast<std::size_t>(frame)]);
        // The live script has no quit event, so the recorder has to add one itself. It must take
        // effect in the eighth frame, index 7, and in none before it.
        EXPECT_EQ(replay.app->IsQuitRequested(), frame == 7);
    }
}
