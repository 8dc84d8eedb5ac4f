// The command room end to end, in process: the real scene against the real stand-in over HTTPS on
// loopback, the right controller aimed at a command's button and its trigger pulled past 0.2 and
// let go, as a user would.

#include "modules/Modules.h"
#include "client/PopulateGrid.h"
#include "client/RunCommand.h"
#include "platform/http/HttpClient.h"
#include "platform/json/JsonNode.h"
#include "platform/reflect/ResourceStore.h"
#include "platform/reflect/SceneDump.h"
#include "platform/scene/Scene.h"
#include "platform/script/InputScriptPlayer.h"
#include "platform/settings/SettingsStore.h"
#include "platform/core/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridPager.h"
#include "platform/ui/Text.h"
#include "platform/xr/XRPoseDriver.h"
#include "platform/xr/XRSystem.h"
#include "platform/xr/simulated/SimulatedXRBackend.h"
#include "standin/StandinServer.h"
#include "tests/support/CommandRoomRig.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <cmath>
#include <functional>
#include <thread>

using namespace eng;

namespace {

constexpr float kFrameSeconds = 1.0f / 72.0f;
constexpr auto kPatience = std::chrono::seconds(10);

class CommandRoom : public ::testing::Test {
protected:
    CommandRoom() {
        RegisterModules(TypeRegistry::Global());
        standin::StandinConfig config;
        config.dataPath = (ResourceStore::DefaultAssetsRoot() / "standin" / "sample-account.json").string();
        config.stateDir = dir_.File("standin");
        server_ = std::make_unique<standin::StandinServer>(config);
        server_->Start();
    }
    ~CommandRoom() override {
        room_.reset();  // it talks to the stand-in: it goes first
        server_.reset();
    }

    // Serves `accountJson` instead of the sample account, from a stand-in of its own.
    void ServeAccount(const std::string& accountJson) {
        const std::string path = dir_.File("account.json");
        std::ofstream(path) << accountJson;
        server_.reset();
        standin::StandinConfig config;
        config.dataPath = path;
        config.stateDir = dir_.File("standin-account");
        server_ = std::make_unique<standin::StandinServer>(config);
        server_->Start();
    }

    // Pairs as the web page's Pair button would and stores the account token where the room reads it.
    void PairBeforehand() {
        HttpClientOptions options;
        options.ExtraCaFile = server_->GetCaPath();
        HttpClient client(options);
        auto request = client.Get(server_->GetBaseUrl() + "/pair");
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (!request->IsDone() && std::chrono::steady_clock::now() < deadline) {
            client.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(request->IsDone() && !request->IsNetworkError() && !request->IsHttpError()) << request->GetError();
        token_ = server_->ConfirmPairCode(JsonNode::Parse(request->GetBody()).Root["pairCode"].AsString()).value_or("");
        ASSERT_FALSE(token_.empty());
        SettingsStore store(dir_.File("settings.db"));
        store.SetString("token", token_);
        ASSERT_TRUE(store.Flush());
    }

    // Loads the room against the stand-in. With a script, its player drives the simulated devices;
    // without, the test has a right controller of its own.
    void OpenRoom(const std::string& scriptFile = "") {
        room_ = std::make_unique<testing_support::CommandRoomRig>(
            dir_.File("settings.db"), testing_support::CommandRoomService{server_->GetBaseUrl(), server_->GetCaPath()});
        scene_ = &room_->GetScene();
        auto backend = std::make_unique<SimulatedXRBackend>();
        backend->AddInputSubsystem();
        if (scriptFile.empty()) {
            right_ = &backend->AddController(InputDeviceCharacteristics::Right, "Oculus Touch Controller", "Oculus");
            right_->Connect();
        } else {
            std::string error;
            std::optional<InputScript> script = InputScript::Load(scriptFile, error);
            ASSERT_TRUE(script) << error;
            player_ = &scene_->AddSystem<InputScriptPlayer>(std::move(*script), backend.get(), nullptr);
        }
        scene_->AddSystem<XRSystem>(std::move(backend));
        room_->Load();
    }

    // The anchors follow the devices as on a headset (unless the room already has a pose driver).
    void DriveAnchorsFromDevices() {
        if (scene_->FindObjectOfType<XRPoseDriver>()) return;
        GameObject& rig = *scene_->FindByPath("Player/PlayerCapsule/CameraRig");
        auto& driver = rig.AddComponent<XRPoseDriver>();
        driver.TrackingSpace = &scene_->FindByPath("Player/PlayerCapsule/CameraRig/TrackingSpace")->GetTransform();
        driver.RightHandAnchor = &scene_->FindByPath("Player/PlayerCapsule/CameraRig/TrackingSpace/RightHandAnchor")->GetTransform();
    }

    ::testing::AssertionResult StepUntil(const std::function<bool()>& done, const char* what, float frameSeconds = kFrameSeconds) {
        return room_->StepUntil(done, what, frameSeconds);
    }

    void Step(int frames) {
        for (int i = 0; i < frames; ++i) scene_->Step(kFrameSeconds);
    }

    // Turns the right controller (the device, and its anchor, which a pose driver would move the
    // same way) so that it points at `target`.
    void AimRightController(const GameObject& target) {
        Transform& anchor = scene_->FindByPath("Player/PlayerCapsule/CameraRig/TrackingSpace/RightHandAnchor")->GetTransform();
        anchor.LookAt(target.GetTransform().GetPosition());
        right_->SetPose(anchor.GetLocalPosition(), anchor.GetLocalRotation());
    }

    void PullTrigger(float pull) { right_->SetFeature(XRFeature::Trigger, pull); }

    testing_support::TempDir dir_;
    testing_support::LogCapture log_;
    std::unique_ptr<standin::StandinServer> server_;
    std::unique_ptr<testing_support::CommandRoomRig> room_;
    Scene* scene_ = nullptr;
    SimulatedDevice* right_ = nullptr;
    InputScriptPlayer* player_ = nullptr;
    std::string token_;
};

// The dumped state of a button (its "State" and "CurrentColor"), found by its path in the scene.
JsonNode DumpedButton(const Scene& scene, const std::string& path) {
    JsonNode objects = DumpScene(scene, TypeRegistry::Global())["objects"];
    std::string rest = path;
    for (;;) {
        std::string head = rest.substr(0, rest.find('/'));
        const std::vector<JsonNode> list = objects.AsArray();
        auto it = std::find_if(list.begin(), list.end(), [&](const JsonNode& o) { return o["name"].AsString() == head; });
        if (it == list.end()) return {};
        if (head.size() == rest.size()) {
            for (const JsonNode& component : (*it)["components"].AsArray()) {
                if (component["type"].AsString() == "Button") return component;
            }
            return {};
        }
        objects = (*it)["children"];
        rest = rest.substr(head.size() + 1);
    }
}

TEST_F(CommandRoom, PointingTheRightControllerAtACommandAndPullingTheTriggerRunsItOnce) {
    PairBeforehand();
    OpenRoom();
    Transform& board = scene_->FindByPath("BoardCanvas/Board")->GetTransform();
    ASSERT_TRUE(StepUntil([&] { return board.GetChildCount() > 0; }, "the command buttons"));
    Step(2);  // laid out

    GameObject& first = board.GetChild(0)->GetGameObject();
    auto* button = first.GetComponent<Button>();
    auto* run = first.GetComponent<RunCommand>();
    ASSERT_TRUE(button && run);
    AimRightController(first);
    Step(10);  // longer than the button's colour fade
    EXPECT_EQ(button->GetState(), SelectionState::Highlighted);
    EXPECT_EQ(button->GetCurrentColor(), button->Colors.HighlightedColor * button->Colors.ColorMultiplier);
    EXPECT_EQ(DumpedButton(*scene_, "BoardCanvas/Board/" + first.GetName())["State"].AsString(), "Highlighted");

    // Held for a while: pressed, nothing sent yet.
    PullTrigger(0.5f);
    Step(5);
    EXPECT_EQ(button->GetState(), SelectionState::Pressed);
    EXPECT_FALSE(run->triggerRoutine.IsRunning());
    PullTrigger(0.0f);
    Step(1);
    ASSERT_TRUE(StepUntil([&] { return !server_->GetRuns().empty() && !run->triggerRoutine.IsRunning(); }, "the run"));
    Step(30);
    std::vector<standin::RunRecord> runs = server_->GetRuns();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].trigger, run->trigger);
    EXPECT_EQ(runs[0].computer, run->computer);
    for (const auto& line : log_.Lines()) EXPECT_EQ(line.text.find(token_), std::string::npos) << line.text;
}

// What `vantrel-vr --headless --script` plays: the script of the fixture, with the anchors
// following the devices. Game time stands still while the board loads, as a user would wait.
TEST_F(CommandRoom, TheClickScriptRunsTheFirstCommandOnceAndLeavesItHighlighted) {
    PairBeforehand();
    OpenRoom(VR_UI_FIXTURES "/click-first-command.json");
    DriveAnchorsFromDevices();
    Transform& board = scene_->FindByPath("BoardCanvas/Board")->GetTransform();
    ASSERT_TRUE(StepUntil([&] { return board.GetChildCount() > 0; }, "the command buttons", 0.0f));
    scene_->Step(0.0f);  // laid out
    GameObject* first = scene_->FindByPath("BoardCanvas/Board/Back up now");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(&board.GetChild(0)->GetGameObject(), first);

    ASSERT_TRUE(StepUntil([&] { return player_->IsFinished(); }, "the end of the script"));
    ASSERT_TRUE(StepUntil([&] { return !server_->GetRuns().empty(); }, "the run"));
    Step(30);
    std::vector<standin::RunRecord> runs = server_->GetRuns();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].trigger, "Back up now");
    EXPECT_EQ(runs[0].computer, "attic-server");
    JsonNode dumped = DumpedButton(*scene_, "BoardCanvas/Board/Back up now");
    EXPECT_EQ(dumped["State"].AsString(), "Highlighted");
    auto* button = first->GetComponent<Button>();
    Color highlighted = button->Colors.HighlightedColor * button->Colors.ColorMultiplier;
    const JsonNode color = dumped["CurrentColor"];
    EXPECT_EQ(Color(static_cast<float>(color[0].AsNumber()), static_cast<float>(color[1].AsNumber()),
                    static_cast<float>(color[2].AsNumber()), static_cast<float>(color[3].AsNumber())),
              highlighted);
}

// A thousand commands on ten computers: the board shows one page of them, the right thumbstick held
// down pages to the last one, and the last command, pointed at and clicked, runs.
TEST_F(CommandRoom, TheLastOfAThousandCommandsIsReachedWithTheThumbstickAndClicked) {
    std::string account = R"({"user": {"name": "Ada"}, "computers": [)";
    for (int computer = 0; computer < 10; ++computer) {
        account += std::string(computer ? "," : "") + R"({"name": "Host )" + std::to_string(computer) + R"(", "commands": [)";
        for (int command = 0; command < 100; ++command) {
            account += std::string(command ? "," : "") + "\"Task " + std::to_string(100 + command) + "\"";
        }
        account += "]}";
    }
    ServeAccount(account + "]}");
    PairBeforehand();
    OpenRoom();
    GameObject& boardObject = *scene_->FindByPath("BoardCanvas/Board");
    Transform& board = boardObject.GetTransform();
    auto* grid = boardObject.GetComponent<PopulateGrid>();
    ASSERT_TRUE(StepUntil([&] { return grid->commands.Size() == 1000 && !grid->populateRoutine.IsRunning(); }, "the whole board"));
    Step(2);
    auto* pager = boardObject.GetComponent<GridPager>();
    ASSERT_NE(pager, nullptr);
    const int pageSize = pager->GetPageSize();
    ASSERT_GT(pageSize, 1);
    EXPECT_EQ(pager->GetPageCount(), (1000 + pageSize - 1) / pageSize);
    // Only the page shown is made of buttons.
    EXPECT_EQ(board.GetChildCount(), pageSize);
    EXPECT_EQ(scene_->FindByPath("BoardCanvas/PageBar/PageLabel")->GetComponent<Text>()->GetText(),
              "Page 1 of " + std::to_string(pager->GetPageCount()));

    right_->SetFeature(XRFeature::Primary2DAxis, Vec2(0.0f, -1.0f));
    ASSERT_TRUE(StepUntil([&] { return pager->GetPage() == pager->GetPageCount() - 1; }, "the last page", kFrameSeconds));
    right_->SetFeature(XRFeature::Primary2DAxis, Vec2(0.0f, 0.0f));
    Step(2);
    const int onLastPage = 1000 - (pager->GetPageCount() - 1) * pageSize;
    ASSERT_EQ(board.GetChildCount(), onLastPage);
    GameObject& last = board.GetChild(onLastPage - 1)->GetGameObject();
    ASSERT_TRUE(last.GetActiveInHierarchy());
    EXPECT_EQ(last.GetName(), "Task 199");
    EXPECT_EQ(scene_->FindByPath("BoardCanvas/Board/Task 100"), nullptr) << "the first page's buttons are gone";

    AimRightController(last);
    Step(10);
    ASSERT_EQ(last.GetComponent<Button>()->GetState(), SelectionState::Highlighted);
    PullTrigger(0.6f);
    Step(3);
    PullTrigger(0.0f);
    ASSERT_TRUE(StepUntil([&] { return !server_->GetRuns().empty(); }, "the run"));
    const std::vector<standin::RunRecord> runs = server_->GetRuns();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].computer, "Host 9");
    EXPECT_EQ(runs[0].trigger, "Task 199");
}

// Seen from where the player starts, in a 1280x720 window, every button label's capital letters
// are at least 16 pixels tall (1.47 degrees of a 60 degree view): computed from the camera, the
// font's capital height and each label's distance along the view.
TEST_F(CommandRoom, EveryButtonLabelIsSixteenPixelsTallFromTheStartPosition) {
    PairBeforehand();
    OpenRoom();
    Transform& board = scene_->FindByPath("BoardCanvas/Board")->GetTransform();
    ASSERT_TRUE(StepUntil([&] { return board.GetChildCount() > 0; }, "the command buttons"));
    Step(2);
    const GameObject& eye = *scene_->FindByPath("Player/PlayerCapsule/CameraRig/TrackingSpace/CenterEyeAnchor");
    const auto* camera = eye.GetComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    Font* font = Font::GetDefault();
    ASSERT_NE(font, nullptr);
    // The height of a capital as the labels lay it out, per unit of font size.
    std::vector<LaidOutGlyph> glyphs;
    TextLayoutSettings settings;
    settings.FontSize = 100.0f;
    TextLayout::Layout(*font, "H", settings, {0.0f, 0.0f, 1000.0f, 1000.0f}, glyphs);
    ASSERT_EQ(glyphs.size(), 1u);
    const float capHeightPerEm = (glyphs[0].Max.y - glyphs[0].Min.y) / settings.FontSize;
    const float pixelsPerUnitAtDepth1 = 360.0f / std::tan(camera->FieldOfView * 0.5f * Mathf::Deg2Rad);  // 720 rows
    int checked = 0;
    for (const Button* button : scene_->FindObjectsOfType<Button>()) {
        const Text* label = button->GetGameObject().GetComponentInChildren<Text>();
        if (!label || label->GetText().empty()) continue;
        const Transform& t = label->GetTransform();
        const Vec3 foot = t.GetPosition();
        const Vec3 top = t.TransformPoint({0.0f, static_cast<float>(label->FontSize) * capHeightPerEm, 0.0f});
        const float depth = Vec3::Dot(foot - eye.GetTransform().GetPosition(), eye.GetTransform().GetForward());
        const float pixels = (top - foot).Magnitude() / depth * pixelsPerUnitAtDepth1;
        EXPECT_GE(pixels, 16.0f) << label->GetText();
        ++checked;
    }
    EXPECT_GT(checked, 20);
}

} // namespace
