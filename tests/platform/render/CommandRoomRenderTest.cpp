// The real command room, drawn offscreen while the client pairs with the stand-in of the service
// over HTTPS on loopback: the pairing text shows, then the chalkboard gives way to the board's
// buttons, each in its colour, and a hovered button lights up. Checked on the saved screenshot.

#include "tests/platform/render/RenderTestSupport.h"

#include "modules/Modules.h"
#include "client/PairCode.h"
#include "client/PopulateGrid.h"
#include "platform/reflect/ResourceStore.h"
#include "platform/render/Camera.h"
#include "platform/render/ui/UiRenderFeature.h"
#include "platform/ui/Button.h"
#include "platform/ui/Contrast.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "standin/StandinServer.h"
#include "tests/support/CommandRoomRig.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <unordered_map>
#include <vector>

using namespace eng;
using render_test::ColorNear;
using render_test::MedianColor;

namespace {

// The headset's eye size: the room's labels are sized for it.
constexpr int kWidth = 1832;
constexpr int kHeight = 1920;
const std::string kCodePrefix = "This is your Vantrel pair code: ";

class CommandRoomRender : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterModules(TypeRegistry::Global());
    }

    void SetUp() override {
        std::string error;
        auto backend = CreateOffscreenBackend(kWidth, kHeight, error);
        if (!backend) GTEST_SKIP() << "EGL surfaceless offscreen rendering is unavailable: " << error;

        standin::StandinConfig config;
        config.dataPath = (ResourceStore::DefaultAssetsRoot() / "standin" / "sample-account.json").string();
        config.stateDir = dir.File("standin");
        server = std::make_unique<standin::StandinServer>(config);
        server->Start();

        room = std::make_unique<testing_support::CommandRoomRig>(
            dir.File("settings.db"), testing_support::CommandRoomService{server->GetBaseUrl(), server->GetCaPath()});
        scene = &room->GetScene();
        render = &scene->AddSystem<RenderSystem>(std::move(backend));
        render->AddFeature(std::make_unique<UiRenderFeature>());
        room->Load();
        camera = Camera::Main(*scene);
        ASSERT_NE(camera, nullptr);
    }

    // Steps frames of `seconds` game time until done holds (the stand-in answers in real time). The
    // camera is off meanwhile: the frames in between need not be drawn at full size.
    ::testing::AssertionResult StepUntil(const std::function<bool()>& done, const char* what, float seconds = 0.0f) {
        camera->SetEnabled(false);
        struct Restore {
            Camera* c;
            ~Restore() { c->SetEnabled(true); }
        } restore{camera};
        return room->StepUntil(done, what, seconds);
    }

    // Draws a frame of `seconds`, saves it as a PNG and reads the file back.
    Bitmap Screenshot(float seconds, const std::string& name) {
        scene->Step(seconds);
        std::string error;
        EXPECT_TRUE(render->SaveScreenshot(dir.File(name), error)) << error;
        Bitmap image;
        EXPECT_TRUE(Bitmap::LoadPng(dir.File(name), image, error)) << error;
        return image;
    }

    // Pairs through the stand-in (as its page would) and waits for the board's buttons.
    ::testing::AssertionResult PairAndFillBoard() {
        if (auto waited = StepUntil([&] { return Label().rfind(kCodePrefix, 0) == 0; }, "the pair code"); !waited) return waited;
        const std::string code = Label().substr(kCodePrefix.size(), Label().find('\n') - kCodePrefix.size());
        if (!server->ConfirmPairCode(code)) return ::testing::AssertionFailure() << "the stand-in refused the pair code " << code;
        Transform& board = scene->FindByPath("BoardCanvas/Board")->GetTransform();
        return StepUntil([&] { return board.GetChildCount() > 0; }, "the board's buttons", 0.25f);
    }

    std::string Label() const { return scene->FindByPath("PairingCanvas/PairingLabel")->GetComponent<Text>()->GetText(); }

    // The image rectangle of a UI element, a couple of pixels inside its edges.
    render_test::PixelRect Region(const GameObject& element) const {
        const auto& rect = dynamic_cast<const RectTransform&>(element.GetTransform());
        const Rect r = rect.GetRect();
        const Mat4& m = rect.GetLocalToWorldMatrix();
        return render_test::Project(*camera, {m.MultiplyPoint3x4({r.X, r.Y, 0}), m.MultiplyPoint3x4({r.X + r.Width, r.Y + r.Height, 0})}, 2);
    }

    testing_support::TempDir dir;
    std::unique_ptr<standin::StandinServer> server;
    std::unique_ptr<testing_support::CommandRoomRig> room;  // after the stand-in, so that it goes first
    Scene* scene = nullptr;
    RenderSystem* render = nullptr;
    Camera* camera = nullptr;
};

TEST_F(CommandRoomRender, ThePairingTextThenTheBoardsButtonsInTheirColours) {
    ASSERT_TRUE(StepUntil([&] { return Label().rfind(kCodePrefix, 0) == 0; }, "the pair code"));
    scene->Step(0.2f);  // the start-up fade from black ends; it shows from the next frame on
    Bitmap pairing = Screenshot(0.0f, "pairing.png");
    ASSERT_EQ(pairing.GetWidth(), kWidth);
    ASSERT_EQ(camera->PixelHeight, kHeight);

    // The label's rectangle carries ink: many pixels far from the wall behind it.
    const render_test::PixelRect label = Region(*scene->FindByPath("PairingCanvas/PairingLabel"));
    const Color32 wall = MedianColor(pairing, label);
    EXPECT_GT(render_test::CountDifferent(pairing, label, wall, 30), 300);
    // The chalkboard stands where the board will be, in its frame on the wall; its lower part,
    // beside the page number, is free of buttons later.
    const render_test::PixelRect lowerBoard = render_test::Project(*camera, {{-0.65f, 0.98f, 3.35f}, {-0.45f, 1.12f, 3.35f}}, 2);
    const render_test::PixelRect wallAbove = render_test::Project(*camera, {{-0.9f, 2.13f, 3.5f}, {0.4f, 2.22f, 3.5f}}, 2);
    const render_test::PixelRect frameTop = render_test::Project(*camera, {{-0.9f, 2.065f, 3.45f}, {0.4f, 2.1f, 3.45f}}, 2);
    const Color32 chalkboard = MedianColor(pairing, lowerBoard);
    const Color32 backWall = MedianColor(pairing, wallAbove);
    const Color32 frame = MedianColor(pairing, frameTop);
    EXPECT_FALSE(ColorNear(chalkboard, backWall, 20));
    EXPECT_FALSE(ColorNear(chalkboard, frame, 20));

    // The client looks the pairing up every five seconds of game time.
    ASSERT_TRUE(PairAndFillBoard());
    Transform& board = scene->FindByPath("BoardCanvas/Board")->GetTransform();
    ASSERT_EQ(board.GetChildCount(), 10);
    Bitmap paired = Screenshot(0.3f, "board.png");  // past the buttons' fade from the template's white

    for (int i = 0; i < board.GetChildCount(); ++i) {
        const GameObject& button = board.GetChild(i)->GetGameObject();
        const Color32 normal = Color32::From(button.GetComponent<Button>()->Colors.NormalColor);
        EXPECT_TRUE(ColorNear(MedianColor(paired, Region(button)), normal, 3)) << button.GetName();
        // Each label is drawn on its button.
        EXPECT_GT(render_test::CountDifferent(paired, Region(button), normal, 20), 15) << button.GetName();
    }
    // The chalkboard is gone: its frame (lit less towards the floor) shows through below the buttons.
    EXPECT_FALSE(ColorNear(MedianColor(paired, lowerBoard), chalkboard, 20));
    EXPECT_TRUE(ColorNear(MedianColor(paired, lowerBoard), frame, 30));
    EXPECT_EQ(Label(), "You have a token.");
    EXPECT_GT(render_test::CountDifferent(paired, label, wall, 30), 50);

    // A hovered button fades to its highlighted colour; the others keep theirs.
    const GameObject& first = board.GetChild(0)->GetGameObject();
    auto* button = first.GetComponent<Button>();
    PointerEventData pointer;
    button->OnPointerEnter(pointer);
    scene->Step(0.05f);
    scene->Step(0.1f);
    Bitmap hovered;
    std::string error;
    ASSERT_TRUE(render->ReadLastFrame(hovered, error)) << error;
    EXPECT_TRUE(ColorNear(MedianColor(hovered, Region(first)), Color32::From(button->Colors.HighlightedColor), 3));
    const GameObject& last = board.GetChild(9)->GetGameObject();
    EXPECT_TRUE(ColorNear(MedianColor(hovered, Region(last)), Color32::From(last.GetComponent<Button>()->Colors.NormalColor), 3));
}

// The right hand pointed at a keypad key in the keypad's far corner (farther from the eye than the
// keypad's centre): the key lights up and the pointer's cursor, lying in the keypad's plane, shows
// on it: a blue dot in a white outline, a few millimetres across.
TEST_F(CommandRoomRender, TheCursorShowsOnTheKeyItPointsAt) {
    GameObject& key = *scene->FindByPath("KeypadCanvas/Keys/KeyA");
    scene->Step(0.0f);  // the room starts: the hands take their places
    camera->GetTransform().LookAt(key.GetTransform().GetPosition());
    scene->FindByPath("Player/PlayerCapsule/CameraRig/TrackingSpace/RightHandAnchor")->GetTransform().LookAt(key.GetTransform().GetPosition());
    scene->Step(0.05f);
    Bitmap image = Screenshot(0.2f, "cursor.png");  // past the key's fade
    ASSERT_EQ(key.GetComponent<Button>()->GetState(), SelectionState::Highlighted);

    const GameObject& dot = *scene->FindByPath("UICursor(Clone)/Dot");
    ASSERT_TRUE(dot.GetActiveInHierarchy());
    const render_test::PixelRect inner = Region(dot);
    ASSERT_GT(inner.Width(), 3);  // a few millimetres, seen from the start position
    const Color32 blue = Color32::From(dot.GetComponent<Image>()->Color);
    EXPECT_TRUE(ColorNear(MedianColor(image, inner), blue, 12));
    // The outline: white beside the dot, within the cursor.
    const render_test::PixelRect outline = Region(*scene->FindByPath("UICursor(Clone)"));
    EXPECT_GT(render_test::CountDifferent(image, outline, blue, 60), inner.Width());
    EXPECT_TRUE(ColorNear(image.GetPixel(outline.X0, (outline.Y0 + outline.Y1) / 2), Color32{255, 255, 255, 255}, 20));
}

// Every label on a UI image in the room (command buttons, page buttons, keypad keys, the keypad's
// caption and field) is drawn at 4.5:1 or more against the image as drawn, whatever colours the
// buttons and panels are given, in every state.
TEST_F(CommandRoomRender, EveryLabelContrastsWithWhatItLiesOnForAnyColours) {
    ASSERT_TRUE(PairAndFillBoard());
    std::mt19937 random(20261225);
    std::uniform_real_distribution<float> channel(0.0f, 1.0f);
    auto randomColor = [&] { return Color(channel(random), channel(random), channel(random), 1.0f); };
    auto* ui = render->GetFeature<UiRenderFeature>();
    std::vector<Button*> buttons = scene->FindObjectsOfType<Button>();
    ASSERT_GT(buttons.size(), 20u);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        for (Image* panel : scene->FindObjectsOfType<Image>()) panel->Color = randomColor();
        for (Button* button : buttons) {
            button->Colors.NormalColor = randomColor();
            button->Colors.HighlightedColor = randomColor();
            button->Colors.PressedColor = randomColor();
        }
        // The view turns between the board and the keypad; every other look at the board hovers its
        // first command, so a highlighted state is drawn too.
        const bool atKeypad = round % 2 == 1;
        camera->GetTransform().LookAt(scene->FindByPath(atKeypad ? "KeypadCanvas" : "BoardCanvas")->GetTransform().GetPosition());
        PointerEventData pointer;
        Button& first = *scene->FindByPath("BoardCanvas/Board")->GetTransform().GetChild(0)->GetGameObject().GetComponent<Button>();
        if (round % 4 == 0) first.OnPointerEnter(pointer); else first.OnPointerExit(pointer);
        scene->Step(0.2f);  // past any fade

        std::unordered_map<std::uint64_t, Color> drawn;
        for (const UiRenderFeature::DrawnElement& e : ui->GetLastElements()) drawn[e.ObjectId] = e.DrawnColor;
        int checked = 0;
        for (const Text* text : scene->FindObjectsOfType<Text>()) {
            if (!text->AutoContrast || text->GetText().empty() || !drawn.count(text->GetGameObject().GetInstanceId())) continue;
            const GameObject* under = text->GetGameObject().GetParentObject();
            while (under && !(under->GetComponent<Image>() && drawn.count(under->GetInstanceId()))) under = under->GetParentObject();
            ASSERT_NE(under, nullptr) << text->GetText() << " lies on no drawn image";
            const float ratio = ContrastRatio(drawn[text->GetGameObject().GetInstanceId()], drawn[under->GetInstanceId()]);
            EXPECT_GE(ratio, 4.5f) << text->GetText();
            ++checked;
        }
        EXPECT_GE(checked, atKeypad ? 14 : 12);  // the keypad's keys, submit and caption; the board's ten and its page buttons
    }
}

} // namespace
