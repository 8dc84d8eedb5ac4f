// World-space canvases drawn for real (offscreen OpenGL) and through the recording backend: images,
// buttons in their state's colour, text in its rectangle, canvas-group alpha, and one draw for all
// the UI however many buttons there are.

#include "tests/platform/render/RenderTestSupport.h"

#include "platform/render/Camera.h"
#include "platform/render/null/NullRenderBackend.h"
#include "platform/render/ui/UiRenderFeature.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace eng;
using render_test::ColorNear;
using render_test::MedianColor;

namespace {

// The image is square, and at 60 degrees it shows about 1.15 m each way from the middle at the
// canvas's distance. The canvas reaches 0.8 m sideways and 0.5 m up, so it fits with background
// around it.
constexpr int kSize = 320;
constexpr float kUnit = 0.001f;  // metres per canvas unit
const Vec3 kCanvasCenter{0, 0, 2};
const Color32 kPanel{80, 80, 80};
// Normal and highlighted swap red and green, so they lie 140 apart in two channels and a half-done
// fade is easy to tell from either end.
const Color32 kNormal{200, 60, 60};
const Color32 kHighlighted{60, 200, 60};
// Long enough for a new button to fade from white to the colours set after it was made.
constexpr float kSettle = 0.2f;

// A 1600 x 1000 canvas two metres in front of the camera with a grey panel, a button with a label,
// two texts (left and right aligned) and a half-transparent group holding a white square.
struct UiScene {
    // Keeps a reference to t and pointers to components in its scene, so the TestScene must be
    // declared first and outlive this. Nothing is drawn here; the elements show up with the next
    // step.
    explicit UiScene(render_test::TestScene& t) : t(t) {
        GameObject& canvasObject = t.Scene.CreateObject("Canvas");
        auto& root = canvasObject.AddComponent<RectTransform>();
        root.SetSizeDelta({1600, 1000});
        root.SetPosition(kCanvasCenter);
        root.SetLocalScale({kUnit, kUnit, kUnit});
        canvas = &canvasObject.AddComponent<Canvas>();
        canvasObject.AddComponent<Image>().Color = kPanel;

        GameObject& b = Element("Button", &root, {-400, 200}, {500, 200});
        // The image keeps its own colour, and the button's state colour is multiplied with it when
        // drawn, as the tint test below checks.
        b.AddComponent<Image>();
        button = &b.AddComponent<Button>();
        button->Colors.NormalColor = kNormal;
        button->Colors.HighlightedColor = kHighlighted;
        button->Colors.PressedColor = kNormal;
        GameObject& label = Element("Label", b.GetComponent<RectTransform>(), {0, 0}, {500, 200});
        auto& text = label.AddComponent<Text>();
        text.SetText("Run");
        text.FontSize = 120;
        text.Alignment = TextAnchor::MiddleCenter;
        text.Color = Color::Black();
        text.RaycastTarget = false;

        // Both texts share the same centre column and width, so one middle line serves for both.
        // Their rows, 220 to 380 and 20 to 180, don't overlap.
        left = &AddText("Left", &root, {400, 300}, TextAnchor::MiddleLeft);
        right = &AddText("Right", &root, {400, 100}, TextAnchor::MiddleRight);

        GameObject& g = Element("Group", &root, {-400, -250}, {400, 300});
        group = &g.AddComponent<CanvasGroup>();
        // White at half alpha over the panel's 80 gives 80 + (255 - 80) * 0.5 = 167.5, which is
        // where the 167 in the colour test comes from.
        group->Alpha = 0.5f;
        GameObject& square = Element("Square", g.GetComponent<RectTransform>(), {0, 0}, {400, 300});
        square.AddComponent<Image>().Color = Color::White();
    }

    GameObject& Element(const std::string& name, RectTransform* parent, Vec2 position, Vec2 size) {
        GameObject& go = t.Scene.CreateObject(name, parent);
        auto& rect = go.AddComponent<RectTransform>();
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(position);
        // With a scale of 1 below the scaled canvas, sizes stay in canvas units: 500 units come
        // out 0.5 m wide.
        rect.SetLocalScale({1, 1, 1});
        return go;
    }

    Text& AddText(const std::string& name, RectTransform* parent, Vec2 position, TextAnchor anchor) {
        GameObject& go = Element(name, parent, position, {600, 160});
        auto& text = go.AddComponent<Text>();
        text.SetText("Text");
        text.FontSize = 100;
        text.Alignment = anchor;
        text.Color = Color::White();
        return text;
    }

    // The image rectangle of a canvas-space rectangle (centre and size in canvas units).
    render_test::PixelRect Region(Vec2 center, Vec2 size, int inset = 2) const {
        // Valid while the canvas is unrotated and centred on kCanvasCenter. The button at {-400,
        // 200} sized {500, 200} has its centre at (-0.4, 0.2, 2) and half size (0.25, 0.1), so the
        // corners are (-0.65, 0.1, 2) and (-0.15, 0.3, 2). Two opposite corners are enough because
        // the canvas faces the camera squarely.
        const Vec3 c = kCanvasCenter + Vec3{center.x, center.y, 0} * kUnit;
        const Vec3 h = Vec3{size.x * 0.5f, size.y * 0.5f, 0} * kUnit;
        return render_test::Project(*t.Camera, {c - h, c + h}, inset);
    }

    render_test::TestScene& t;
    Canvas* canvas = nullptr;
    Button* button = nullptr;
    Text* left = nullptr;
    Text* right = nullptr;
    CanvasGroup* group = nullptr;
};

// The columns of `r` holding pixels far from `background`: the horizontal extent of the ink.
std::pair<int, int> InkColumns(const Bitmap& image, const render_test::PixelRect& r, Color32 background) {
    // Without any ink, first stays greater than last, which the callers test for before using the
    // columns.
    int first = r.X1, last = r.X0 - 1;
    for (int x = r.X0; x < r.X1; ++x) {
        // White text is 175 away from the panel's 80, so a pixel counts once roughly a third of it
        // is covered; fainter edges are ignored.
        if (render_test::CountDifferent(image, {x, r.Y0, x + 1, r.Y1}, background, 60) > 0) {
            first = std::min(first, x);
            last = std::max(last, x);
        }
    }
    return {first, last};
}

TEST(UiRender, ImagesButtonsAndGroupsShowTheirColours) {
    RENDER_TEST_OFFSCREEN_OR_SKIP(backend, kSize, kSize);
    render_test::TestScene t(std::move(backend));
    UiScene ui(t);
    Bitmap image = t.Draw(kSettle);
    // This strip spans rows -490 to -410, below the group's lower edge at -400 and above the
    // canvas's at -500, so only the panel shows in it.
    EXPECT_TRUE(ColorNear(MedianColor(image, ui.Region({0, -450}, {1600, 80})), kPanel, 2));
    EXPECT_TRUE(ColorNear(MedianColor(image, ui.Region({-400, 200}, {500, 200})), kNormal, 3));
    // White at half alpha over the grey panel.
    EXPECT_TRUE(ColorNear(MedianColor(image, ui.Region({-400, -250}, {400, 300})), {167, 167, 167}, 3));
    ui.group->Alpha = 0.0f;
    image = t.Draw();
    EXPECT_TRUE(ColorNear(MedianColor(image, ui.Region({-400, -250}, {400, 300})), kPanel, 2));
    // Beyond the canvas, the background.
    EXPECT_TRUE(ColorNear(MedianColor(image, {0, 0, 10, 10}), Color32::From(render_test::kBackground), 1));
}

TEST(UiRender, AHoveredButtonFadesToItsHighlightedColourAndBack) {
    RENDER_TEST_OFFSCREEN_OR_SKIP(backend, kSize, kSize);
    render_test::TestScene t(std::move(backend));
    UiScene ui(t);
    const render_test::PixelRect region = ui.Region({-400, 200}, {500, 200});
    t.Draw(kSettle);
    PointerEventData pointer;
    // The handler is called directly, with no event system involved. It only starts the fade; the
    // colour moves as later frames pass time.
    ui.button->OnPointerEnter(pointer);
    Bitmap midway = t.Draw(0.05f);
    // The two checks need a fade that is still under way after 0.05 s, and the one for the hovered
    // image needs it finished after 0.15 s. Changing the button's default fade time can break
    // either.
    EXPECT_FALSE(ColorNear(MedianColor(midway, region), kHighlighted, 10));
    EXPECT_FALSE(ColorNear(MedianColor(midway, region), kNormal, 10));
    t.Draw(0.05f);
    Bitmap hovered = t.Draw(0.05f);
    EXPECT_TRUE(ColorNear(MedianColor(hovered, region), kHighlighted, 3));
    ui.button->OnPointerExit(pointer);
    // Three frames and the one drawn in the expectation add up to 0.2 s, the same as kSettle.
    for (int i = 0; i < 3; ++i) t.Draw(0.05f);
    EXPECT_TRUE(ColorNear(MedianColor(t.Draw(0.05f), region), kNormal, 3));
}

TEST(UiRender, TextIsDrawnInsideItsRectangleOnTheSideItIsAlignedTo) {
    RENDER_TEST_OFFSCREEN_OR_SKIP(backend, kSize, kSize);
    render_test::TestScene t(std::move(backend));
    UiScene ui(t);
    Bitmap image = t.Draw(kSettle);
    // The label marks the button: some of its pixels are far from the button's colour.
    const render_test::PixelRect label = ui.Region({-400, 200}, {500, 200});
    // Black differs from the button's colour by 200 in red but by exactly 60 in green and blue,
    // which is not more than the tolerance. Red alone therefore decides: a pixel counts when its
    // red drops below 140.
    EXPECT_GT(render_test::CountDifferent(image, label, kNormal, 60), 40);
    // The letters cover less than half of the button, so the median still gives its own colour.
    EXPECT_TRUE(ColorNear(MedianColor(image, label), kNormal, 3));

    // No inset here, because the ink is compared with the true edges of the rectangles.
    const render_test::PixelRect leftBox = ui.Region({400, 300}, {600, 160}, 0);
    const render_test::PixelRect rightBox = ui.Region({400, 100}, {600, 160}, 0);
    auto [leftFirst, leftLast] = InkColumns(image, leftBox, kPanel);
    auto [rightFirst, rightLast] = InkColumns(image, rightBox, kPanel);
    const int middle = (leftBox.X0 + leftBox.X1) / 2;
    // ASSERT, since the comparisons below mean nothing when no ink was found.
    ASSERT_LE(leftFirst, leftLast) << "no ink in the left-aligned text";
    ASSERT_LE(rightFirst, rightLast) << "no ink in the right-aligned text";
    EXPECT_LT(leftLast, middle);
    EXPECT_LE(leftFirst, leftBox.X0 + 3);
    EXPECT_GT(rightFirst, middle);
    // X1 is exclusive and the last column is X1 - 1, so the 4 allows the same three pixels of
    // slack as on the left.
    EXPECT_GE(rightLast, rightBox.X1 - 4);
    // The same word, the same width, wherever it stands.
    EXPECT_NEAR(leftLast - leftFirst, rightLast - rightFirst, 1);

    ui.left->SetEnabled(false);
    image = t.Draw();
    // The tolerance is 2 instead of 60, so even a faint trace of the text would be counted.
    EXPECT_EQ(render_test::CountDifferent(image, leftBox, kPanel, 2), 0);
}

// Through the recording backend: what each element was drawn in, and how many draws the UI took.
TEST(UiRender, AllCanvasesGoOutAsOneDrawHoweverManyButtonsThereAre) {
    // The recording backend takes the place of OpenGL, so this test is not skipped where offscreen
    // rendering is unavailable.
    render_test::TestScene t(CreateNullBackend(kSize, kSize));
    auto* recorder = dynamic_cast<NullRenderBackend*>(&t.Render->GetBackend());
    UiScene ui(t);
    auto uiDraws = [&] {
        int n = 0;
        for (const auto& d : recorder->GetLastDraws()) n += d.Kind == DrawKind::Ui ? 1 : 0;
        return n;
    };
    t.Scene.Step(0.02f);
    EXPECT_EQ(uiDraws(), 1);
    // Counts every kind of draw, so it also catches extra UI work that is not marked as
    // DrawKind::Ui.
    const int before = t.Render->GetLastDrawCalls();
    // Adds 200 images and 200 labels, all at the canvas's centre and so within view.
    for (int i = 0; i < 200; ++i) {
        GameObject& b = ui.Element("Extra", ui.canvas->GetGameObject().GetComponent<RectTransform>(), {0, 0}, {50, 20});
        b.AddComponent<Image>();
        b.AddComponent<Button>();
        ui.AddText("ExtraLabel", b.GetComponent<RectTransform>(), {0, 0}, TextAnchor::MiddleCenter).SetText("Label " + std::to_string(i));
    }
    GameObject& second = t.Scene.CreateObject("SecondCanvas");
    auto& rect = second.AddComponent<RectTransform>();
    // A metre behind the first canvas, so elements at different depths and under different
    // canvases must still share the one draw.
    rect.SetPosition({0, 0, 3});
    rect.SetLocalScale({kUnit, kUnit, kUnit});
    second.AddComponent<Canvas>();
    second.AddComponent<Image>();
    t.Scene.Step(0.02f);
    EXPECT_EQ(uiDraws(), 1);
    EXPECT_EQ(t.Render->GetLastDrawCalls(), before);
}

TEST(UiRender, EachElementIsDrawnInItsColourTimesTintTimesGroupAlpha) {
    render_test::TestScene t(CreateNullBackend(kSize, kSize));
    UiScene ui(t);
    auto* feature = t.Render->GetFeature<UiRenderFeature>();
    ASSERT_NE(feature, nullptr);
    // Gives null both when the path finds no object and when the object was not drawn in the last
    // frame. The tests look elements up again after each step instead of keeping the pointer.
    auto drawn = [&](const std::string& path) -> const UiRenderFeature::DrawnElement* {
        GameObject* go = t.Scene.FindByPath(path);
        for (const auto& e : feature->GetLastElements()) {
            if (go && e.ObjectId == go->GetInstanceId()) return &e;
        }
        return nullptr;
    };
    // Multiplied per channel with kNormal: 200 * 0.5 = 100 in red, while green and blue stay at
    // 60.
    ui.button->GetGameObject().GetComponent<Image>()->Color = Color(0.5f, 1.0f, 1.0f, 1.0f);
    t.Scene.Step(kSettle);
    ASSERT_NE(drawn("Canvas/Button"), nullptr);
    EXPECT_TRUE(ColorNear(Color32::From(drawn("Canvas/Button")->DrawnColor), {100, 60, 60}, 1));
    ASSERT_NE(drawn("Canvas/Group/Square"), nullptr);
    EXPECT_FLOAT_EQ(drawn("Canvas/Group/Square")->DrawnColor.a, 0.5f);
    ASSERT_NE(drawn("Canvas/Button/Label"), nullptr);
    EXPECT_TRUE(drawn("Canvas/Button/Label")->IsText);
    // One glyph for each letter of "Run".
    EXPECT_EQ(drawn("Canvas/Button/Label")->Glyphs, 3);

    ui.group->Alpha = 0.0f;
    // Only the button itself is made inactive; its label has to disappear with it as its child.
    ui.button->GetGameObject().SetActive(false);
    t.Scene.Step(0.02f);
    EXPECT_EQ(drawn("Canvas/Group/Square"), nullptr);
    EXPECT_EQ(drawn("Canvas/Button"), nullptr);
    EXPECT_EQ(drawn("Canvas/Button/Label"), nullptr);
    // Disables just the component, while its object stays active. The panel image on that same
    // object must go too for the list to be empty.
    ui.canvas->SetEnabled(false);
    t.Scene.Step(0.02f);
    EXPECT_TRUE(feature->GetLastElements().empty());
}

TEST(UiRender, ElementsOutsideTheViewAddNoGeometry) {
    render_test::TestScene t(CreateNullBackend(kSize, kSize));
    UiScene ui(t);
    auto* feature = t.Render->GetFeature<UiRenderFeature>();
    ASSERT_NE(feature, nullptr);
    // Far below the canvas (a long board's last rows), beside it, and one that only reaches into view.
    RectTransform* root = ui.canvas->GetGameObject().GetComponent<RectTransform>();
    // 40000 units are 40 m, far outside the 1.15 m or so that is visible each way at this
    // distance.
    ui.Element("Below", root, {0, -40000}, {500, 200}).AddComponent<Image>();
    ui.Element("Beside", root, {40000, 0}, {500, 200}).AddComponent<Image>();
    // Spans -4.5 m to -0.5 m, so its centre is out of view and only its top shows. Dropping
    // elements by their centre alone would lose it.
    ui.Element("Edge", root, {0, -2500}, {500, 4000}).AddComponent<Image>();
    auto drawnIds = [&] {
        std::vector<std::uint64_t> ids;
        for (const auto& e : feature->GetLastElements()) ids.push_back(e.ObjectId);
        return ids;
    };
    auto drawn = [&](const char* path) {
        const std::vector<std::uint64_t> ids = drawnIds();
        // The path must name an existing object, as its id is read without a null check; what may
        // be absent is the id in the drawn list.
        return std::find(ids.begin(), ids.end(), t.Scene.FindByPath(path)->GetInstanceId()) != ids.end();
    };
    t.Scene.Step(kSettle);
    EXPECT_TRUE(drawn("Canvas/Button"));
    EXPECT_TRUE(drawn("Canvas/Button/Label"));
    EXPECT_TRUE(drawn("Canvas/Edge"));
    EXPECT_FALSE(drawn("Canvas/Below"));
    EXPECT_FALSE(drawn("Canvas/Beside"));
    // Taken with the whole canvas in view, as the figure to compare with after the camera turns.
    const std::size_t triangles = t.Render->GetLastStats().Triangles;

    // Looking down at it brings it into view, and the canvas out of it.
    t.Camera->GetTransform().LookAt(t.Scene.FindByPath("Canvas/Below")->GetTransform().GetPosition());
    t.Scene.Step(0.02f);
    EXPECT_TRUE(drawn("Canvas/Below"));
    EXPECT_FALSE(drawn("Canvas/Button"));
    // The camera now points about 87 degrees down, so the panel, the button and the glyphs of the
    // texts are out of view and no longer add triangles.
    EXPECT_LT(t.Render->GetLastStats().Triangles, triangles);
}

} // namespace
