// The marker from its template, in the right hand with its tip pointing ahead (+z), drawing on a
// board whose face is across the tip's way.

#include "grab/Grabbable.h"
#include "platform/render/LineRenderer.h"
#include "props/Marker.h"
#include "tests/props/PropsRig.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using testing_support::PropsRig;

constexpr float kTipAhead = 0.09f;  // from the hand to the tip, as the marker is held
constexpr float kBoardFace = 0.6f;  // z of the board's face

struct Drawing {
    // `follow`: how the held marker follows the hand (Kinematic puts the tip exactly where asked).
    explicit Drawing(Orvo::GrabPhysics follow) {
        rig.AddWall("Board", {0.5f, 1.0f, kBoardFace + 0.01f}, {2, 1, 0.02f});
        eng::GameObject& pen = rig.Place("Marker", rig.right.controller->GetPosition());
        pen.GetComponent<Orvo::Grabbable>()->GrabPhysics = follow;
        marker = pen.GetComponent<Orvo::Marker>();
        rig.HoldInRightHand(*pen.GetComponent<Orvo::Grabbable>());
        rig.StepSeconds(0.5f);  // turned into the hand, away from the board
    }
    // Puts the hand so that the tip is `gap` before the board at (x, y).
    void TipAt(float x, float y, float gap) { rig.right.controller->SetPosition({x, y, kBoardFace - gap - kTipAhead}); }
    std::vector<eng::LineRenderer*> Lines() const {
        std::vector<eng::LineRenderer*> out;
        if (const eng::Transform* holder = marker->GetLineHolder()) {
            for (int i = 0; i < holder->GetChildCount(); ++i) {
                if (auto* line = holder->GetChild(i)->GetGameObject().GetComponent<eng::LineRenderer>()) out.push_back(line);
            }
        }
        return out;
    }
    int Pieces() const { return marker->GetLineHolder() ? marker->GetLineHolder()->GetChildCount() : 0; }

    PropsRig rig;
    Orvo::Marker* marker = nullptr;
};

TEST(Marker, TheLineIsAsWideAsThePenIsPressedAndNothingIsDrawnBeyondItsReach) {
    struct Case {
        const char* name;
        float gap;    // from the tip to the board
        float width;  // of the ink; 0: none
    };
    const Case cases[] = {
        {"pressed flat on", 0.0005f, 0.019f},
        {"half its reach away", 0.005f, 0.01f},
        {"at the edge of its reach", 0.0095f, 0.001f},
        {"out of reach", 0.011f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drawing d(Orvo::GrabPhysics::Kinematic);
        for (int i = 0; i <= 20; ++i) {
            d.TipAt(0.4f + 0.005f * static_cast<float>(i), 1.0f, c.gap);
            d.rig.Step();
        }
        const auto lines = d.Lines();
        if (c.width == 0.0f) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_FALSE(lines.empty());
        for (const eng::LineRenderer* line : lines) {
            EXPECT_NEAR(line->StartWidth, c.width, 2e-4f);
            EXPECT_EQ(line->StartColor, (eng::Color{1, 0, 0, 1})) << "red";
            EXPECT_LT(kBoardFace - line->GetPosition(1).z, 1e-3f) << "on the board";
        }
    }
}

TEST(Marker, AStrokeFollowsTheTipAStillTipAddsNothingAndLiftingThePenStartsANewStroke) {
    Drawing d(Orvo::GrabPhysics::Kinematic);
    for (int i = 0; i <= 50; ++i) {  // 0.5 m across at 0.5 m/s
        d.TipAt(0.25f + 0.01f * static_cast<float>(i), 1.0f, 0.002f);
        d.rig.Step();
    }
    const auto stroke = d.Lines();
    ASSERT_GE(stroke.size(), 10u);
    for (std::size_t i = 0; i < stroke.size(); ++i) {
        SCOPED_TRACE(i);
        if (i > 0) {
            EXPECT_LT(eng::Vec3::Distance(stroke[i]->GetPosition(0), stroke[i - 1]->GetPosition(1)), 1e-4f) << "on from the last";
        }
        // Committed once the tip is more than 2 cm on, which at 1 cm a frame is within 3 cm.
        const float length = eng::Vec3::Distance(stroke[i]->GetPosition(0), stroke[i]->GetPosition(1));
        if (i + 1 < stroke.size()) {
            EXPECT_GT(length, 0.0199f);
            EXPECT_LT(length, 0.0301f);
        }
    }
    EXPECT_NEAR(stroke.back()->GetPosition(1).x, 0.75f, 1e-3f) << "up to the tip";

    const int pieces = d.Pieces();
    const std::size_t objects = d.rig.scene->ObjectCount();
    d.rig.StepSeconds(2.0f);
    EXPECT_EQ(d.Pieces(), pieces) << "a tip resting on the board adds nothing";
    EXPECT_EQ(d.rig.scene->ObjectCount(), objects);

    d.TipAt(0.75f, 1.0f, 0.05f);  // lifted
    d.rig.Step(2);
    for (int i = 0; i <= 10; ++i) {
        d.TipAt(0.75f + 0.01f * static_cast<float>(i), 1.2f, 0.002f);
        d.rig.Step();
    }
    const auto both = d.Lines();
    ASSERT_GT(both.size(), stroke.size());
    for (std::size_t i = stroke.size(); i < both.size(); ++i) {
        EXPECT_GT(both[i]->GetPosition(0).y, 1.19f) << "no segment joins the second stroke to the first";
    }
}

TEST(Marker, AMarkerNobodyHoldsDrawsNothingWhereItTouches) {
    PropsRig rig;
    rig.AddWall("Board", {0.5f, 1.0f, kBoardFace + 0.01f}, {2, 1, 0.02f});
    eng::GameObject& pen = rig.Place("Marker", {0.5f, 1.0f, kBoardFace - 0.072f}, eng::Quat::Euler(90, 0, 0));
    pen.GetComponent<eng::Rigidbody>()->IsKinematic = true;  // resting against the board, tip on it
    auto* marker = pen.GetComponent<Orvo::Marker>();
    rig.StepSeconds(1.0f);
    EXPECT_LT(kBoardFace - marker->RaycastStart->GetPosition().z, 0.005f);
    EXPECT_EQ(marker->GetLineHolder(), nullptr);
}

TEST(Marker, ALongDrawingKeepsAtMostMaxSegmentsPiecesTheNewestOnes) {
    Drawing d(Orvo::GrabPhysics::Kinematic);
    d.marker->MaxSegments = 40;
    std::size_t objects = 0;
    float lastInk = 0.0f;
    for (int i = 0; i < 3000; ++i) {  // a minute of scribbling at about 0.4 m/s, lifting the pen now and then
        const float x = 0.1f + 0.8f * static_cast<float>(i % 100) / 100.0f;
        const bool lifted = i % 250 > 240;
        d.TipAt(x, 0.8f + 0.004f * static_cast<float>(i % 97), lifted ? 0.05f : 0.002f);
        if (!lifted) lastInk = x;
        d.rig.Step();
        EXPECT_LE(d.Pieces(), 41) << "frame " << i;
        if (i == 1000) objects = d.rig.scene->ObjectCount();
    }
    EXPECT_EQ(d.rig.scene->ObjectCount(), objects) << "the scene does not grow";
    const auto lines = d.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NEAR(lines.back()->GetPosition(1).x, lastInk, 1e-3f) << "the newest ink is kept";
}

TEST(Marker, AHandPushedFarThroughTheBoardDrawsAtTheBoardsFace) {
    Drawing d(Orvo::GrabPhysics::PhysicsJoint);
    d.TipAt(0.3f, 1.0f, 0.05f);
    d.rig.StepSeconds(0.5f);
    for (int i = 1; i <= 35; ++i) {  // pushed on at 1 m/s until the hand is 0.3 m past where the tip can go
        d.TipAt(0.3f, 1.0f, 0.05f - 0.01f * static_cast<float>(i));
        d.rig.Step();
    }
    for (int i = 1; i <= 40; ++i) {
        d.TipAt(0.3f + 0.01f * static_cast<float>(i), 1.0f, -0.3f);
        d.rig.Step();
    }
    EXPECT_LT(std::abs(d.marker->RaycastStart->GetPosition().z - kBoardFace), 0.01f) << "the board holds the pen";
    const auto lines = d.Lines();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_GT(lines.back()->StartWidth, 0.015f) << "pressed hard";
    for (const eng::LineRenderer* line : lines) EXPECT_LT(std::abs(line->GetPosition(1).z - kBoardFace), 1e-3f);
}

} // namespace
