// Drawables join their scene's registry when enabled and leave when switched off, deactivated or
// destroyed, whether or not a render system exists yet; a new kind of drawable is drawn by adding a
// feature, without the render system knowing it.

#include "platform/render/Camera.h"
#include "platform/render/DrawableRegistry.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderFeature.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/null/NullRenderBackend.h"
#include "platform/scene/Scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace eng;

namespace {

// Drives real scenes through component switches and frame steps, then checks which drawables the
// registry lists and which ones the null backend recorded as drawn. Enabling a component puts it
// in the list for its kind, and a render feature later walks that list to append draws to a
// camera's pass. The last test supplies both halves itself: a component that joins and leaves, and
// a feature that turns the listed components into geometry. Expected lists are written in joining
// order, so a change in ordering fails as surely as a missing entry.
std::vector<std::string> Names(std::span<MeshRenderer* const> list) {
    std::vector<std::string> names;
    for (const MeshRenderer* r : list) names.push_back(r->GetGameObject().GetName());
    return names;
}

TEST(DrawableRegistry, MembershipFollowsEnabledActiveAndAlive) {
    Scene scene("registry");
    std::vector<MeshRenderer*> renderers;
    for (const char* name : {"A", "B", "C", "D"}) renderers.push_back(&scene.CreateObject(name).AddComponent<MeshRenderer>());
    GameObject& parent = scene.CreateObject("Parent");
    GameObject& child = scene.CreateObject("Child", &parent.GetTransform());
    child.AddComponent<MeshRenderer>();
    // The list is read with no Step before it, so joining has to happen while AddComponent runs
    // and not at the next frame.
    DrawableRegistry& registry = DrawableRegistry::Of(scene);
    EXPECT_EQ(Names(registry.Get<MeshRenderer>()), (std::vector<std::string>{"A", "B", "C", "D", "Child"}));

    renderers[1]->SetEnabled(false);     // leaves
    parent.SetActive(false);             // takes its children along
    // Removal is immediate here, so renderers[2] dangles from this line on and must not be used
    // again. The list goes A, B, C, D, Child, then A, C, D, Child, then A, C, D, and ends as A, D.
    scene.DestroyImmediate(&renderers[2]->GetGameObject());
    EXPECT_EQ(Names(registry.Get<MeshRenderer>()), (std::vector<std::string>{"A", "D"}));

    renderers[1]->SetEnabled(true);      // joins at the end; the others keep their order
    parent.SetActive(true);
    EXPECT_EQ(Names(registry.Get<MeshRenderer>()), (std::vector<std::string>{"A", "D", "B", "Child"}));
    // With A, D, B, Child listed, removing A moves D from place 1 to place 0. If D still
    // remembered 1, switching it off next would take out B.
    renderers[0]->SetEnabled(false);     // the places written back after closing a gap still hold
    renderers[3]->SetEnabled(false);
    EXPECT_EQ(Names(registry.Get<MeshRenderer>()), (std::vector<std::string>{"B", "Child"}));

    // Deferred destruction takes the renderer out at the end of the frame.
    scene.Destroy(renderers[1]);
    // The component was passed to Destroy, not its game object, and it stays listed until this
    // step completes the removal.
    scene.Step(0.02f);
    EXPECT_EQ(Names(registry.Get<MeshRenderer>()), (std::vector<std::string>{"Child"}));
    // Kinds are listed apart.
    scene.CreateObject("Lamp").AddComponent<Light>();
    EXPECT_EQ(registry.Get<Light>().size(), 1u);
    // Asking for a kind that nothing has joined gives an empty list, not an error.
    EXPECT_EQ(registry.Get<LineRenderer>().size(), 0u);
}

TEST(DrawableRegistry, DrawablesEnabledBeforeTheRenderSystemExistsAreDrawn) {
    Scene scene("late-renderer");
    GameObject& eye = scene.CreateObject("Eye");
    eye.SetTag("MainCamera");
    eye.AddComponent<Camera>();
    GameObject& box = scene.CreateObject("Box");
    box.GetTransform().SetPosition({0, 0, 3});
    box.AddComponent<MeshRenderer>();
    GameObject& line = scene.CreateObject("Line");
    line.AddComponent<LineRenderer>().SetPositions({{-1, 0, 3}, {1, 0, 3}});
    // This frame runs with no render system, so the drawables are already enabled when one is
    // added below.
    scene.Step(0.02f);

    auto& render = scene.AddSystem<RenderSystem>(CreateNullBackend(64, 64));
    // The reference form of dynamic_cast throws if the backend is of another type, so a wrong
    // setup stops the test here.
    auto& recorder = dynamic_cast<NullRenderBackend&>(render.GetBackend());
    scene.Step(0.02f);
    EXPECT_TRUE(recorder.DrewObject("Box"));
    EXPECT_TRUE(recorder.DrewObject("Line"));

    box.SetActive(false);
    scene.Step(0.02f);
    // Box was drawn in the step before, so this holds only if the recorder answers for the latest
    // frame instead of adding frames up.
    EXPECT_FALSE(recorder.DrewObject("Box"));
    EXPECT_TRUE(recorder.DrewObject("Line"));
}

// A kind of drawable the engine does not know: a marker that draws one triangle at its object.
class Marker final : public Component {
public:
    // Join and Leave are given the same slot_, which belongs to this one marker and must not be
    // shared or changed elsewhere.
    void OnEnable() override { DrawableRegistry::Join(*this, slot_); }
    void OnDisable() override { DrawableRegistry::Leave(*this, slot_); }

private:
    // Starts at -1, which can't be a place in a list.
    int slot_ = -1;
};

class MarkerFeature final : public RenderFeature {
public:
    void BeginFrame(Scene&, DrawableRegistry&) override { ++frames; }
    void Collect(Scene&, RenderView& view) override {
        for (const Marker* marker : view.Drawables.Get<Marker>()) {
            const Vec3 at = marker->GetTransform().GetPosition();
            // Taken before AddTriangle so that RangeSince covers the three indices added below.
            // Read after it, the range would be empty.
            const std::uint32_t first = view.Frame.GetIndexCount();
            std::uint32_t a = view.Frame.AddVertex({at, {0, 0, -1}, {0, 0}, Color32(255, 0, 0, 255)});
            std::uint32_t b = view.Frame.AddVertex({at + Vec3{0.1f, 0, 0}, {0, 0, -1}, {1, 0}, Color32(255, 0, 0, 255)});
            std::uint32_t c = view.Frame.AddVertex({at + Vec3{0, 0.1f, 0}, {0, 0, -1}, {0, 1}, Color32(255, 0, 0, 255)});
            view.Frame.AddTriangle(a, b, c);
            DrawItem item;
            // Reuses an existing kind, so a new drawable needs no new DrawKind value.
            item.Kind = DrawKind::Line;
            item.Dynamic = view.Frame.RangeSince(first);
            // The item keeps an address, so the material is a member of the feature. A local one
            // would be gone once Collect returns.
            item.Material = &material;
            item.Shader = &material.GetShader();
            // Ties the draw to its object, which the test then looks up by the name "Marked".
            item.Source = &marker->GetGameObject();
            view.Pass.Draws.push_back(item);
        }
    }
    // Stores the number of passes present at the time of the call. With one camera it reads 1 if
    // that camera's pass is already in the frame, and 0 if this ran too early.
    void AddOutputPasses(RenderOutput& output) override { outputPasses = static_cast<int>(output.Frame.Passes.size()); }

    Material material{Shaders::UnlitTransparent};
    int frames = 0;
    int outputPasses = 0;
};

TEST(DrawableRegistry, ANewKindOfDrawableIsAFeatureAndARegistration) {
    Scene scene("markers");
    auto& render = scene.AddSystem<RenderSystem>(CreateNullBackend(64, 64));
    auto& recorder = dynamic_cast<NullRenderBackend&>(render.GetBackend());
    auto feature = std::make_unique<MarkerFeature>();
    // Taken before the move, which leaves the unique_ptr null. The object itself stays where it
    // is, so the counters can still be read through this reference.
    MarkerFeature& markers = *feature;
    render.AddFeature(std::move(feature));
    GameObject& eye = scene.CreateObject("Eye");
    eye.SetTag("MainCamera");
    eye.AddComponent<Camera>();
    GameObject& marked = scene.CreateObject("Marked");
    marked.GetTransform().SetPosition({0, 0, 2});
    Marker& marker = marked.AddComponent<Marker>();
    scene.Step(0.02f);
    EXPECT_TRUE(recorder.DrewObject("Marked"));
    // The feature was added before the first step, so one step means one BeginFrame.
    EXPECT_EQ(markers.frames, 1);
    EXPECT_EQ(markers.outputPasses, 1);  // called after the camera's pass

    marker.SetEnabled(false);
    scene.Step(0.02f);
    EXPECT_FALSE(recorder.DrewObject("Marked"));
}

} // namespace
