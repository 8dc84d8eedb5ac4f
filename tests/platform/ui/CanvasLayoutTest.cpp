// The canvas's layout pass: grid cells in child order, anchors in the parent's rectangle, and a pass
// over a board that did not change leaving every pose alone.

#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "tests/platform/ui/UiBoard.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace eng;
using testing_support::MakeElement;
using testing_support::MakeWorldCanvas;

namespace {

// A canvas holding a 60 x 40 grid of 10 x 8 cells, two to a row, 2 x 1 apart, inset 3 from the
// left and 4 from the top, with four cells C0..C3 (each with a Fill stretched over it from its
// lower-left corner) and a plain object beside the grid. Cell centres, from the grid's centre:
// (-22, 12), (-10, 12), (-22, 3), (-10, 3), (-22, -6). One frame has run.
struct Board {
    Board() {
        canvas = &MakeWorldCanvas(scene, "Canvas", {0, 0, 2}, {100, 80}, nullptr);
        GameObject& gridObject = MakeElement(scene, "Grid", canvas->GetTransform(), {0, 0}, {60, 40});
        grid = &gridObject.AddComponent<GridLayoutGroup>();
        grid->SetCellSize({10, 8});
        grid->SetSpacing({2, 1});
        grid->SetPadding({3, 4});
        grid->SetConstraintCount(2);
        for (int i = 0; i < 4; ++i) {
            GameObject& cell = MakeElement(scene, "C" + std::to_string(i), gridObject.GetTransform(), {40.0f * i, 0}, {1, 1});
            auto* fill = MakeElement(scene, "Fill", cell.GetTransform(), {0, 0}, {0, 0}).GetComponent<RectTransform>();
            fill->SetAnchorMin({0, 0});
            fill->SetAnchorMax({1, 1});
            fill->SetPivot({0, 0});
        }
        Rect("C1").SetLocalPosition({0, 0, 0.5f});  // the layout keeps local z
        scene.CreateObject("Plain", &canvas->GetTransform());
        scene.Step(0.02f);
    }

    RectTransform& Rect(const std::string& path) { return *scene.FindByPath("Canvas/Grid/" + path)->GetComponent<RectTransform>(); }
    Vec2 Position(const std::string& path) {
        Vec3 p = Rect(path).GetLocalPosition();
        return {p.x, p.y};
    }

    Scene scene;
    Canvas* canvas = nullptr;
    GridLayoutGroup* grid = nullptr;
};

} // namespace

TEST(CanvasLayout, PlacesGridCellsInChildOrderAndFollowsEveryChange) {
    using Places = std::map<std::string, Vec2>;
    struct Case {
        const char* name;
        std::function<void(Board&)> change;
        Places expected;
    };
    const std::vector<Case> cases = {
        {"nothing", [](Board&) {}, {{"C0", {-22, 12}}, {"C1", {-10, 12}}, {"C2", {-22, 3}}, {"C3", {-10, 3}}, {"C0/Fill", {-5, -4}}}},
        // An inactive child gets no cell; it keeps the one it had, as its own anchors now say.
        {"a cell deactivated", [](Board& b) { b.Rect("C1").GetGameObject().SetActive(false); },
         {{"C0", {-22, 12}}, {"C1", {-10, 12}}, {"C2", {-10, 12}}, {"C3", {-22, 3}}}},
        {"a cell moved first", [](Board& b) { b.Rect("C3").SetAsFirstSibling(); },
         {{"C3", {-22, 12}}, {"C0", {-10, 12}}, {"C1", {-22, 3}}, {"C2", {-10, 3}}}},
        {"a cell added",
         [](Board& b) { MakeElement(b.scene, "C4", b.grid->GetTransform(), {0, 0}, {1, 1}); },
         {{"C3", {-10, 3}}, {"C4", {-22, -6}}}},
        {"a cell destroyed", [](Board& b) { b.scene.DestroyImmediate(&b.Rect("C0").GetGameObject()); },
         {{"C1", {-22, 12}}, {"C2", {-10, 12}}, {"C3", {-22, 3}}}},
        {"a cell moved off the grid",
         [](Board& b) { b.Rect("C2").SetParent(&b.scene.FindByPath("Canvas/Plain")->GetTransform(), false); },
         {{"C1", {-10, 12}}, {"C3", {-22, 3}}}},
        {"wider cells", [](Board& b) { b.grid->SetCellSize({20, 8}); },
         {{"C0", {-17, 12}}, {"C1", {5, 12}}, {"C2", {-17, 3}}, {"C0/Fill", {-10, -4}}}},
        {"a wider grid", [](Board& b) { b.grid->GetComponent<RectTransform>()->SetSizeDelta({80, 40}); },
         {{"C0", {-32, 12}}, {"C3", {-20, 3}}}},
        {"the grid switched off, a cell moved by hand",
         [](Board& b) {
             b.grid->SetEnabled(false);
             b.Rect("C0").SetAnchoredPosition({10, -10});
         },
         {{"C0", {-20, 10}}, {"C1", {-10, 12}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board b;
        c.change(b);
        b.scene.Step(0.02f);
        for (const auto& [path, place] : c.expected) {
            SCOPED_TRACE(path);
            EXPECT_EQ(b.Position(path), place);
        }
        if (b.scene.FindByPath("Canvas/Grid/C1")) {
            EXPECT_EQ(b.Rect("C1").GetLocalPosition().z, 0.5f);
        }
    }
}

TEST(CanvasLayout, AFrameOverABoardThatDidNotChangeMovesNothing) {
    Board b;
    std::vector<std::pair<Transform*, std::uint64_t>> poses;
    for (RectTransform* rect : b.canvas->GetGameObject().GetComponentsInChildren<RectTransform>()) {
        poses.emplace_back(rect, rect->GetPoseVersion());
    }
    ASSERT_EQ(poses.size(), 10u);
    b.scene.Step(0.02f);
    b.canvas->Layout();
    for (const auto& [t, version] : poses) EXPECT_EQ(t->GetPoseVersion(), version) << t->GetGameObject().GetPath();
}
