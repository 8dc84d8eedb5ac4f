// Outline highlighting on grab scenes drawn by the recording backend: a hand that comes close turns
// the object's outline on and one that leaves turns it off, exactly the registered outlines are drawn
// in the order they came, with the thickness set, and what was made to draw them is released.

#include "tests/grab/GrabRig.h"

#include "grab/GrabbableHighlight.h"
#include "grab/Outline.h"
#include "grab/OutlineEffect.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OutlineRenderFeature.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture2D.h"
#include "platform/render/null/NullRenderBackend.h"
#include "platform/scene/Transform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using testing_support::GrabRig;

namespace {

// The line thickness is passed to the shader as a fraction of the image, so the expected values
// are divided by this width and height.
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// A grab rig with a camera behind the hands and a render system on the recording backend.
struct OutlineRig : GrabRig {
    // The base rig has built the scene by the time this body runs. No outline effect is added
    // here: the tests rely on the first highlight to find the camera by its tag and put one on it,
    // or add one themselves, so Effect() is null until then.
    OutlineRig() {
        render = &scene->AddSystem<eng::RenderSystem>(eng::CreateNullBackend(kWidth, kHeight));
        eng::GameObject& head = scene->CreateObject("Head");
        head.SetTag("MainCamera");
        head.GetTransform().SetPosition({0, 1.2f, -1.5f});
        camera = &head.AddComponent<eng::Camera>();
    }

    // A grabbable 0.1 m cube with a renderer and a highlight receiver, `offset` from the right hand.
    Orvo::Grabbable& AddHighlighted(const std::string& name, eng::Vec3 offset,
                                    std::shared_ptr<eng::Material> material = std::make_shared<eng::Material>()) {
        // The default material is made anew at each call, so cubes do not share one unless a test
        // passes the same pointer, as the one about shared mask materials does.
        return AddCube(name, right.controller->GetPosition() + offset, [&](eng::GameObject& go, Orvo::Grabbable&) {
            go.GetTransform().SetLocalScale(eng::Vec3::One() * 0.1f);
            go.AddComponent<eng::MeshRenderer>().SetSharedMaterial(material);
            go.AddComponent<Orvo::GrabbableHighlight>();
        });
    }

    // The cast holds because the constructor gives the render system the null backend. A rig on
    // another backend could not use it.
    const eng::NullRenderBackend& Backend() const { return static_cast<const eng::NullRenderBackend&>(render->GetBackend()); }
    // The objects drawn into the outline mask in the last frame, in order.
    std::vector<std::string> MaskDraws() const {
        std::vector<std::string> drawn;
        for (const auto& d : Backend().GetLastDraws()) {
            if (d.Shader == eng::Shaders::OutlineBuffer) drawn.push_back(d.Object);
        }
        return drawn;
    }
    // The last frame's outline line pass (pass 1), or nullptr when the image was only copied.
    const eng::NullRenderBackend::RecordedDraw* LinePass() const {
        // The result points into the backend's record of the last frame, so it has to be fetched
        // again after each step.
        for (const auto& d : Backend().GetLastDraws()) {
            if (d.Kind == eng::DrawKind::Blit && d.Shader == eng::Shaders::Outline && d.BlitPass == 1) return &d;
        }
        return nullptr;
    }
    Orvo::OutlineEffect* Effect() const { return camera->GetComponent<Orvo::OutlineEffect>(); }

    eng::RenderSystem* render = nullptr;
    eng::Camera* camera = nullptr;
};

// This looks on the grabbable's own object. When the renderer, and with it the outline, is on a
// child, the highlight's GetOutline has to be asked instead.
Orvo::Outline* OutlineOf(const Orvo::Grabbable& g) { return g.GetComponent<Orvo::Outline>(); }

// The copy keeps the order of registration, so comparing it with an expected list checks the order
// as well as the members.
std::vector<Orvo::Outline*> Registered(const Orvo::OutlineEffect& effect) {
    return {effect.GetOutlines().begin(), effect.GetOutlines().end()};
}

TEST(OutlineTest, AHandComingCloseOutlinesTheObjectAndLeavingTakesTheOutlineAway) {
    OutlineRig rig;
    Orvo::Grabbable& cube = rig.AddHighlighted("Cube", {0, 0, 0.4f});
    rig.Step(2);
    Orvo::OutlineEffect* effect = rig.Effect();
    // The rig added no effect, so one found here was put there by the highlight. The test stops if
    // there is none, since it goes on to use the pointer.
    ASSERT_NE(effect, nullptr) << "the highlight puts an effect on the main camera";
    EXPECT_EQ(effect->lineThickness, 2.0f);
    ASSERT_NE(OutlineOf(cube), nullptr);
    // Nothing is outlined before a hand comes: no mask is drawn, and the image is only copied.
    EXPECT_FALSE(OutlineOf(cube)->GetEnabled());
    EXPECT_TRUE(Registered(*effect).empty());
    EXPECT_TRUE(rig.MaskDraws().empty());
    EXPECT_EQ(rig.LinePass(), nullptr);

    rig.MoveHand(rig.right, cube.GetTransform().GetPosition(), 10);
    // The outline follows the tracker's choice of closest object, so this is checked first to
    // separate a hand that missed the cube from a highlight that did not react.
    ASSERT_EQ(rig.right.tracker->ClosestGrabbable, &cube);
    EXPECT_EQ(Registered(*effect), std::vector<Orvo::Outline*>{OutlineOf(cube)});
    EXPECT_EQ(rig.MaskDraws(), std::vector<std::string>{"Cube"});
    const auto* lines = rig.LinePass();
    ASSERT_NE(lines, nullptr);
    EXPECT_TRUE(lines->ToOutput);
    // Two pixels become 2 / 640 = 0.003125 of the width and 2 / 480 = 0.00417 of the height. Using
    // one value for both would make the lines uneven on an image that is not square.
    EXPECT_FLOAT_EQ(lines->Floats.at("_LineThicknessX"), 2.0f / kWidth);
    EXPECT_FLOAT_EQ(lines->Floats.at("_LineThicknessY"), 2.0f / kHeight);
    EXPECT_EQ(lines->Colors.at("_LineColor1"), eng::Color::White());

    // Half a metre back from the cube takes it out of the hand's reach, and everything seen at the
    // start must hold again.
    rig.MoveHand(rig.right, cube.GetTransform().GetPosition() + eng::Vec3{0, 0, -0.5f}, 10);
    EXPECT_FALSE(OutlineOf(cube)->GetEnabled());
    EXPECT_TRUE(Registered(*effect).empty());
    EXPECT_TRUE(rig.MaskDraws().empty());
    EXPECT_EQ(rig.LinePass(), nullptr);
}

TEST(OutlineTest, TheLastOutlineGoingAwayClearsTheMaskOnceMore) {
    OutlineRig rig;
    Orvo::Grabbable& cube = rig.AddHighlighted("Cube", {0, 0, 0.4f});
    rig.Step();
    auto& highlight = *cube.GetComponent<Orvo::GrabbableHighlight>();
    // The highlight is switched directly, with no hand near, so the frame on which it goes on or
    // off is known exactly.
    highlight.HighlightItem();
    rig.Step();
    EXPECT_EQ(rig.MaskDraws().size(), 1u);
    highlight.UnhighlightItem();
    rig.Step();
    EXPECT_TRUE(rig.MaskDraws().empty());
    // The mask still holds the last object's shape from the frame before. It has to be cleared and
    // gone over once more, and after that the image can simply be copied again.
    EXPECT_NE(rig.LinePass(), nullptr) << "the frame after the last outline draws the cleared mask";
    rig.Step();
    EXPECT_EQ(rig.LinePass(), nullptr);
}

TEST(OutlineTest, TheEffectDrawsExactlyTheRegisteredOutlinesInTheOrderTheyCame) {
    OutlineRig rig;
    Orvo::Grabbable& a = rig.AddHighlighted("A", {0.3f, 0, 0.4f});
    Orvo::Grabbable& b = rig.AddHighlighted("B", {0, 0, 0.4f});
    Orvo::Grabbable& c = rig.AddHighlighted("C", {-0.3f, 0, 0.4f});
    rig.Step();
    auto highlight = [](Orvo::Grabbable& g) { return g.GetComponent<Orvo::GrabbableHighlight>(); };
    // B, A, C differs from the order in which the cubes were made, so drawing them in scene order
    // would fail.
    highlight(b)->HighlightItem();
    highlight(a)->HighlightItem();
    highlight(c)->HighlightItem();
    highlight(a)->HighlightItem();  // already on: keeps its place
    rig.Step();
    EXPECT_EQ(rig.MaskDraws(), (std::vector<std::string>{"B", "A", "C"}));
    // Off and on happen without a frame between them, so the place is lost at the moment of
    // switching off and not at the next drawing.
    highlight(a)->UnhighlightItem();
    highlight(a)->HighlightItem();
    rig.Step();
    EXPECT_EQ(rig.MaskDraws(), (std::vector<std::string>{"B", "C", "A"})) << "switched off and on again, it comes last";

    // A layer the camera does not draw is skipped; colour indices choose the mask colour.
    c.GetGameObject().SetLayer(5);
    rig.camera->CullingMask = eng::LayerMask::Everything();
    // This clears bit 5 alone, so the other layers, and with them A and B, are still drawn. C
    // stays registered and is left out while the mask is drawn.
    rig.camera->CullingMask.Value &= ~(1u << 5);
    OutlineOf(a)->color = 3;
    rig.Step();
    EXPECT_EQ(rig.MaskDraws(), (std::vector<std::string>{"B", "A"}));
    for (const auto& d : rig.Backend().GetLastDraws()) {
        if (d.Shader != eng::Shaders::OutlineBuffer) continue;
        // The colour index picks a channel of the mask: 3 puts A in alpha, while B, whose index
        // was not changed, is in red.
        EXPECT_EQ(d.MainColor, d.Object == "A" ? eng::Color(0, 0, 0, 1) : eng::Color(1, 0, 0, 0)) << d.Object;
    }
}

TEST(OutlineTest, ThicknessFollowsTheScreenHeightWhenScaledAndIsNeverBelowOnePixel) {
    struct Case {
        int Height;
        bool Scale;
        float Thickness;
        float ExpectedPixels;
    };
    const Case cases[] = {
        {720, true, 1.25f, 2.5f},   // twice the reference height of 360
        {300, true, 4.0f, 1.0f},    // below the reference: one pixel whatever the thickness
        {300, false, 4.0f, 4.0f},
        {1920, false, 1.25f, 1.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Height << " pixels high, scaled " << c.Scale);
        // The plain rig is used because the image height differs from row to row, while OutlineRig
        // fixes its size.
        GrabRig rig;
        auto& render = rig.scene->AddSystem<eng::RenderSystem>(eng::CreateNullBackend(400, c.Height));
        eng::GameObject& head = rig.scene->CreateObject("Head");
        head.SetTag("MainCamera");
        auto& camera = head.AddComponent<eng::Camera>();
        auto& effect = head.AddComponent<Orvo::OutlineEffect>();
        effect.scaleWithScreenSize = c.Scale;
        effect.lineThickness = c.Thickness;
        eng::GameObject& cube = rig.scene->CreateObject("Cube");
        cube.GetTransform().SetPosition({0, 0, 3});
        cube.AddComponent<eng::MeshRenderer>();
        // No highlight or hand is involved. The outline is on as soon as it is added, so the
        // effect has something to draw in each row.
        cube.AddComponent<Orvo::Outline>();
        rig.Step(2);
        EXPECT_EQ(camera.PixelHeight, c.Height);
        const auto& draws = static_cast<const eng::NullRenderBackend&>(render.GetBackend()).GetLastDraws();
        bool found = false;
        for (const auto& d : draws) {
            if (d.Shader != eng::Shaders::Outline) continue;
            found = true;
            // The shader gets fractions of the image, so multiplying by the height, or by the
            // width of 400 below, gives pixels again. Both directions must come to the same
            // number.
            EXPECT_NEAR(d.Floats.at("_LineThicknessY") * static_cast<float>(c.Height), c.ExpectedPixels, 1e-4f);
            EXPECT_NEAR(d.Floats.at("_LineThicknessX") * 400.0f, c.ExpectedPixels, 1e-4f);
        }
        // Without this a frame that drew no outline at all would skip the checks in the loop and
        // pass.
        EXPECT_TRUE(found);
    }
}

TEST(OutlineTest, RemoteCandidatesAreOutlinedOnlyWhenThatIsOn) {
    for (bool remoteOn : {true, false}) {
        SCOPED_TRACE(remoteOn ? "remote highlight on" : "remote highlight off");
        OutlineRig rig;
        Orvo::Grabbable& far = rig.AddHighlighted("Far", {0, 0, 1.5f});
        far.RemoteGrabbable = true;
        far.RemoteGrabDistance = 3.0f;
        far.GetComponent<Orvo::GrabbableHighlight>()->HighlightOnRemoteGrabbable = remoteOn;
        rig.Step();
        // The candidate is given to the tracker directly, so the test needs no remote volume that
        // reaches the object.
        rig.right.tracker->AddValidRemoteGrabbable(far.GetComponent<eng::Collider>(), &far);
        rig.Step(2);
        // The object is the closest remote candidate whether the setting is on or off, so a
        // difference in the outline can come from the setting alone.
        ASSERT_EQ(rig.right.tracker->ClosestRemoteGrabbable, &far);
        EXPECT_EQ(OutlineOf(far)->GetEnabled(), remoteOn);
        EXPECT_EQ(rig.MaskDraws().size(), remoteOn ? 1u : 0u);
        rig.right.tracker->RemoveValidRemoteGrabbable(far.GetComponent<eng::Collider>(), &far);
        rig.Step(2);
        EXPECT_FALSE(OutlineOf(far)->GetEnabled());
    }
}

TEST(OutlineTest, AnObjectWithoutARendererIsOutlinedThroughItsFirstChildWithOne) {
    OutlineRig rig;
    Orvo::Grabbable& handle = rig.AddCube("Handle", {0, 0, 0.4f}, [&](eng::GameObject& go, Orvo::Grabbable&) {
        go.AddComponent<Orvo::GrabbableHighlight>();
        // The empty child comes first so that the search has to pass over an object without a
        // renderer instead of taking the first child it meets.
        rig.scene->CreateObject("Empty", &go.GetTransform());
        eng::GameObject& body = rig.scene->CreateObject("Body", &go.GetTransform());
        body.AddComponent<eng::MeshRenderer>();
    });
    rig.Step();
    auto* highlight = handle.GetComponent<Orvo::GrabbableHighlight>();
    // The outline is on the child, so the highlight is asked for it. Looking on the handle itself
    // would not find it.
    ASSERT_NE(highlight->GetOutline(), nullptr);
    EXPECT_EQ(highlight->GetOutline()->GetGameObject().GetName(), "Body");
    highlight->HighlightItem();
    rig.Step();
    EXPECT_EQ(rig.MaskDraws(), std::vector<std::string>{"Handle/Body"});
}

TEST(OutlineTest, GrabbingTakesTheOutlineAway) {
    OutlineRig rig;
    Orvo::Grabbable& cube = rig.AddHighlighted("Cube", {0, 0, 0.4f});
    rig.Step();
    rig.MoveHand(rig.right, cube.GetTransform().GetPosition(), 10);
    ASSERT_TRUE(OutlineOf(cube)->GetEnabled());
    // The hand stays at the cube, and being close is what switched the outline on, so the grab has
    // to be what takes it away.
    ASSERT_TRUE(rig.right.grabber->TryGrab());
    rig.Step();
    EXPECT_FALSE(OutlineOf(cube)->GetEnabled());
    EXPECT_TRUE(rig.MaskDraws().empty());
}

TEST(OutlineTest, OutlinesSwitchedOnBeforeTheEffectRegisterWithItAndThoseSwitchedOffStayOff) {
    OutlineRig rig;
    eng::GameObject& on = rig.scene->CreateObject("On");
    on.AddComponent<eng::MeshRenderer>();
    on.AddComponent<Orvo::Outline>();
    eng::GameObject& off = rig.scene->CreateObject("Off");
    off.AddComponent<eng::MeshRenderer>();
    // This outline is switched off before any effect exists. An effect that took in each outline
    // it found, or switched them on, would fail the checks below.
    off.AddComponent<Orvo::Outline>().SetEnabled(false);
    rig.Step();
    auto& effect = rig.camera->GetGameObject().AddComponent<Orvo::OutlineEffect>();
    // This is checked before the next step, so the new effect has to take in the existing outlines
    // as it is added and not wait for a frame.
    EXPECT_EQ(Registered(effect), std::vector<Orvo::Outline*>{on.GetComponent<Orvo::Outline>()});
    EXPECT_FALSE(off.GetComponent<Orvo::Outline>()->GetEnabled());
    rig.Step();
    EXPECT_EQ(rig.MaskDraws(), std::vector<std::string>{"On"});

    // A second effect gives way to the first.
    eng::GameObject& other = rig.scene->CreateObject("Other");
    auto& second = other.AddComponent<Orvo::OutlineEffect>();
    rig.Step();
    EXPECT_EQ(Orvo::OutlineEffect::Instance(), &effect);
    // The second effect is looked up again instead of being used through its reference, because
    // the component is gone by now and the reference no longer refers to anything.
    EXPECT_EQ(other.GetComponent<Orvo::OutlineEffect>(), nullptr);
    (void)second;
}

TEST(OutlineTest, TexturedMaskMaterialsAreSharedAndReleasedWithTheirObjectsAndTheEffect) {
    OutlineRig rig;
    auto texture = std::make_shared<eng::Texture2D>(4, 4);
    auto textured = std::make_shared<eng::Material>();
    textured->SetMainTexture(texture);
    // Both cubes get the same material and therefore the same texture, and they keep the same
    // outline colour, so one mask material can serve them both.
    Orvo::Grabbable& a = rig.AddHighlighted("A", {0.3f, 0, 0.4f}, textured);
    Orvo::Grabbable& b = rig.AddHighlighted("B", {-0.3f, 0, 0.4f}, textured);
    rig.Step();
    a.GetComponent<Orvo::GrabbableHighlight>()->HighlightItem();
    b.GetComponent<Orvo::GrabbableHighlight>()->HighlightItem();
    rig.Step();
    const eng::OutlineRenderFeature& feature = *rig.render->GetFeature<eng::OutlineRenderFeature>();
    ASSERT_EQ(feature.GetTexturedMaskMaterials().size(), 1u) << "one copy per texture and colour";
    // A weak pointer watches the copy without keeping it alive, so its expiry shows that the
    // renderer has really let go.
    std::weak_ptr<eng::Material> copy = feature.GetTexturedMaskMaterials().front();
    EXPECT_EQ(copy.lock()->GetMainTexture(), texture);

    rig.scene->DestroyImmediate(&a.GetGameObject());
    rig.Step();
    EXPECT_FALSE(copy.expired()) << "B still draws with it";
    rig.scene->DestroyImmediate(&b.GetGameObject());
    rig.Step(2);  // what the last frames drew with is let go as well
    EXPECT_TRUE(copy.expired());
    EXPECT_TRUE(feature.GetTexturedMaskMaterials().empty());

    // With the effect gone, everything made to draw outlines goes: masks and materials.
    Orvo::OutlineEffect& effect = *rig.Effect();
    // This destroys the effect component and not the camera's object, so frames are still drawn
    // afterwards and the feature has the chance to release what it made.
    rig.scene->DestroyImmediate(&effect);
    rig.Step();
    EXPECT_FALSE(feature.HoldsResources());
    // The shared instance must be cleared as well, or later outlines would find an effect that no
    // longer exists.
    EXPECT_EQ(Orvo::OutlineEffect::Instance(), nullptr);
}

} // namespace
