// The UI event system: ray casts through canvases, hover handling, event delivery and the frame
// step that runs the input module.

#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/ui/BaseInputModule.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "tests/platform/ui/PointerRecorder.h"
#include "tests/platform/ui/UiBoard.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace eng;
using testing_support::MakeElement;
using testing_support::MakeImage;
using testing_support::MakeWorldCanvas;
using testing_support::PointerRecorder;

namespace {

// A module whose per-frame step counts and whose hover handling tests can drive.
class CountingModule : public BaseInputModule {
public:
    // Counts the steps of this instance alone, so a test with several modules can tell which one
    // ran.
    int processed = 0;
    void Process() override { ++processed; }
    using BaseInputModule::HandlePointerExitAndEnter;
};

// A camera at the origin looking along +z, and a 4 m square canvas 2 m in front of it (one unit is
// 1 cm) whose event camera it is.
struct UiWorld {
    // The canvas spans 400 units at the default 0.01 m each, which gives the 4 m. The pointer at
    // (50, 50) is the middle of a 100 by 100 pixel view, so until the camera or canvas moves the
    // ray runs along +z and meets the canvas at its centre, where an element placed at {0, 0}
    // lies.
    UiWorld() {
        GameObject& eye = scene.CreateObject("Eye");
        camera = &eye.AddComponent<Camera>();
        // The pixel size is fixed here because the pointer position is given in pixels; changing
        // one without the other moves the ray off the canvas centre.
        camera->PixelWidth = 100;
        camera->PixelHeight = 100;
        canvas = &MakeWorldCanvas(scene, "Canvas", {0, 0, 2}, {400, 400}, camera);
        events = &scene.CreateObject("EventSystem").AddComponent<EventSystem>();
        data.Position = {50, 50};
    }

    // Turns the camera so that its centre pixel looks at `go`.
    void Aim(const GameObject& go) { camera->GetTransform().LookAt(go.GetTransform().GetPosition()); }

    // Casts from wherever `data.Position` is at the time and starts with an empty list, so results
    // of an earlier cast never mix in.
    std::vector<RaycastResult> Cast() {
        std::vector<RaycastResult> results;
        events->RaycastAll(data, results);
        return results;
    }

    // Keeps the order of the results, which is what the ordering tests compare.
    std::vector<std::string> Names(const std::vector<RaycastResult>& results) {
        std::vector<std::string> names;
        for (const RaycastResult& r : results) names.push_back(r.GameObject->GetName());
        return names;
    }

    // Holds the objects that the three pointers below refer to; they are usable only as long as
    // those objects stay in the scene.
    Scene scene;
    Camera* camera = nullptr;
    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;
    // One pointer state for the whole test: casts read its position, and hover handling leaves its
    // `Hovered` and `PointerEnter` here for the next move to start from.
    PointerEventData data;
    // Filled by the recorders that are given it. Sharing one list among several objects shows the
    // order of events across them.
    std::vector<std::string> journal;
};

// Gives a test the world's members directly. The table-driven tests build a separate `UiWorld` for
// each case instead, because one change must not carry over into the next.
class UiScene : public ::testing::Test, public UiWorld {};

// Runs `call` from its OnDisable.
class DisableHook : public Component {
public:
    // May stay empty: calling an empty `std::function` throws, hence the check in `OnDisable`.
    std::function<void()> call;
    void OnDisable() override {
        if (call) call();
    }
};

// Two sort keys are at work: canvases by distance from the camera, and graphics within one canvas
// by draw order, last drawn first.
TEST_F(UiScene, RaycastAllPutsTheNearestCanvasFirstAndTheTopGraphicOfACanvasFirst) {
    // It has the same event camera as the first canvas, so a single cast reaches both.
    Canvas& far = MakeWorldCanvas(scene, "Far", {0, 0, 3}, {400, 400}, camera);
    MakeImage(scene, "FarPanel", far.GetTransform(), {0, 0}, {300, 300});
    Image& panel = MakeImage(scene, "Panel", canvas->GetTransform(), {0, 0}, {300, 300});
    MakeImage(scene, "Inner", panel.GetTransform(), {0, 0}, {100, 100});
    // A sibling drawn after the panel and its child: on top of both.
    MakeImage(scene, "Overlay", canvas->GetTransform(), {0, 0}, {20, 20});

    std::vector<RaycastResult> results = Cast();
    // Overlay is the last sibling, Inner is a child and so drawn over Panel, and FarPanel comes
    // last because its canvas is at 3 m against 2 m. ASSERT is needed here, since the lines below
    // index up to `results[3]`.
    ASSERT_EQ(Names(results), (std::vector<std::string>{"Overlay", "Inner", "Panel", "FarPanel"}));
    EXPECT_NEAR(results[0].Distance, 2.0f, 1e-4f);
    EXPECT_NEAR(results[3].Distance, 3.0f, 1e-4f);
    EXPECT_NEAR(results[0].WorldPosition.z, 2.0f, 1e-4f);
    EXPECT_NEAR(results[0].WorldNormal.z, -1.0f, 1e-5f);  // towards the viewer
    EXPECT_EQ(results[0].ScreenPosition, data.Position);

    // Putting the far canvas in front reorders the canvases, not the graphics within one.
    far.GetTransform().SetPosition({0, 0, 1});
    // At 1 m the far canvas is now nearer than the one at 2 m, so its panel leads, while Overlay,
    // Inner and Panel keep their order.
    EXPECT_EQ(Names(Cast()), (std::vector<std::string>{"FarPanel", "Overlay", "Inner", "Panel"}));
}

// Each case starts from one image that is hit, makes a single change and states whether the hit
// survives. The unchanged first case shows that the setup itself works, without which the misses
// would prove nothing.
TEST_F(UiScene, RaycastsMissGraphicsThatCannotBeHit) {
    struct Case {
        const char* name;
        // Receives the case's own world and its target, so a change can touch the image, the
        // canvas or the camera.
        std::function<void(UiWorld&, Image&)> change;
        bool hit;
    };
    const std::vector<Case> cases = {
        {"a plain image", [](UiWorld&, Image&) {}, true},
        {"not a raycast target", [](UiWorld&, Image& i) { i.RaycastTarget = false; }, false},
        {"graphic disabled", [](UiWorld&, Image& i) { i.SetEnabled(false); }, false},
        {"object inactive", [](UiWorld&, Image& i) { i.GetGameObject().SetActive(false); }, false},
        {"group does not block", [](UiWorld&, Image& i) { i.GetGameObject().AddComponent<CanvasGroup>().BlocksRaycasts = false; }, false},
        {"group on the canvas does not block",
         [](UiWorld& s, Image&) { s.canvas->GetGameObject().AddComponent<CanvasGroup>().BlocksRaycasts = false; }, false},
        {"group fully transparent", [](UiWorld&, Image& i) { i.GetGameObject().AddComponent<CanvasGroup>().Alpha = 0.0f; }, false},
        {"group half transparent", [](UiWorld&, Image& i) { i.GetGameObject().AddComponent<CanvasGroup>().Alpha = 0.5f; }, true},
        {"disabled group does not count",
         [](UiWorld&, Image& i) {
             auto& group = i.GetGameObject().AddComponent<CanvasGroup>();
             // Enough to cause a miss by itself, as an earlier case shows; the hit expected here
             // therefore comes from disabling the group.
             group.BlocksRaycasts = false;
             group.SetEnabled(false);
         },
         true},
        {"another event camera",
         [](UiWorld& s, Image&) { s.canvas->WorldCamera = &s.scene.CreateObject("Other").AddComponent<Camera>(); }, false},
        {"no event camera", [](UiWorld& s, Image&) { s.canvas->WorldCamera = nullptr; }, false},
        {"disabled event camera still casts", [](UiWorld& s, Image&) { s.camera->SetEnabled(false); }, true},
        {"canvas not in world space", [](UiWorld& s, Image&) { s.canvas->RenderMode = RenderMode::ScreenSpaceOverlay; }, false},
        {"canvas disabled", [](UiWorld& s, Image&) { s.canvas->SetEnabled(false); }, false},
        {"facing away", [](UiWorld&, Image& i) { i.GetTransform().SetLocalEulerAngles({0, 180, 0}); }, false},
        {"facing away, reversed graphics allowed",
         [](UiWorld& s, Image& i) {
             // Half a turn about y shows the image's back to the camera. The case before makes the
             // same turn and misses, so the raycaster's flag alone accounts for the hit.
             i.GetTransform().SetLocalEulerAngles({0, 180, 0});
             s.canvas->GetComponent<GraphicRaycaster>()->IgnoreReversedGraphics = false;
         },
         true},
        {"behind the camera",
         [](UiWorld& s, Image&) {
             // The camera still looks along +z from z = 2.5, which leaves the canvas at z = 2 half
             // a metre behind it.
             s.camera->GetTransform().SetPosition({0, 0, 2.5f});
         },
         false},
        {"beside the pointer", [](UiWorld&, Image& i) { i.GetComponent<RectTransform>()->SetAnchoredPosition({60, 0}); }, false},
        {"on a nested canvas",
         [](UiWorld& s, Image& i) { i.GetGameObject().AddComponent<Canvas>().WorldCamera = s.camera; }, false},
        {"inside a nested canvas",
         [](UiWorld& s, Image& i) {
             // The nested canvas gets the event camera but no GraphicRaycaster. A graphic below it
             // counts as part of that canvas, not of the outer one, so the outer raycaster leaves
             // it out and nothing else casts for it.
             GameObject& nested = MakeElement(s.scene, "Nested", s.canvas->GetTransform(), {0, 0}, {400, 400});
             nested.AddComponent<Canvas>().WorldCamera = s.camera;
             i.GetTransform().SetParent(&nested.GetTransform());
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiWorld s;
        // The target reaches 50 units to each side of the pointer. Moved to x = 60, as in the case
        // beside the pointer, it covers 10 to 110 and no longer contains 0.
        Image& target = MakeImage(s.scene, "Target", s.canvas->GetTransform(), {0, 0}, {100, 100});
        c.change(s, target);
        std::vector<RaycastResult> results = s.Cast();
        // The target is the only graphic in the world, so a result that is not empty can only be a
        // hit on it.
        EXPECT_EQ(!results.empty(), c.hit);
    }
}

// Every case casts, changes the world and casts again with the same raycaster. Anything kept from
// the first cast has to be brought up to date by the second, whether the change was to the
// hierarchy, the components or only the positions.
TEST(UiRaycast, SeesEveryChangeOfTheCanvasSinceTheLastCast) {
    // Back (300 units) and Front (100 units, drawn later) under the pointer; Spare lies elsewhere.
    using Names = std::vector<std::string>;
    struct Case {
        const char* name;
        std::function<void(UiWorld&)> change;
        // Expected names in result order, topmost first; a graphic that is no longer hit is simply
        // absent.
        Names after;
    };
    // Looks objects up by name in the case's own world. The cases capture it by reference, so it
    // has to be declared before the table and outlive it.
    auto find = [](UiWorld& w, const char* name) { return w.scene.Find(name); };
    const std::vector<Case> cases = {
        {"nothing", [](UiWorld&) {}, {"Front", "Back"}},
        {"a graphic added", [](UiWorld& w) { MakeImage(w.scene, "New", w.canvas->GetTransform(), {0, 0}, {10, 10}); },
         {"New", "Front", "Back"}},
        {"a graphic destroyed now", [&](UiWorld& w) { w.scene.DestroyImmediate(find(w, "Front")); }, {"Back"}},
        {"a graphic destroyed while it casts from its OnDisable",
         [&](UiWorld& w) {
             GameObject& front = *find(w, "Front");
             // This cast runs in the middle of the destruction, when Front is being disabled but
             // is not yet gone. Whatever the raycaster gathers at that moment must not bring Front
             // back in the cast that follows.
             front.AddComponent<DisableHook>().call = [&w] { w.Cast(); };
             w.scene.DestroyImmediate(&front);
         },
         {"Back"}},
        {"an object made elsewhere", [](UiWorld& w) { w.scene.CreateObject("Unrelated"); }, {"Front", "Back"}},
        {"a graphic destroyed at the end of the frame",
         [&](UiWorld& w) {
             w.scene.Destroy(find(w, "Front"));
             // `Destroy` only takes effect at the end of a frame, so a step is needed before the
             // second cast.
             w.scene.Step(0.02f);
         },
         {"Back"}},
        {"moved off the canvas", [&](UiWorld& w) { find(w, "Front")->GetTransform().SetParent(nullptr); }, {"Back"}},
        {"moved onto the canvas",
         [&](UiWorld& w) {
             Transform& spare = find(w, "Spare")->GetTransform();
             // Spare becomes the canvas's last child and is therefore drawn over Front, which puts
             // it first in the expected list.
             spare.SetParent(&w.canvas->GetTransform(), false);
             // Brings it to the canvas centre, under the pointer.
             spare.SetLocalPosition(Vec3::Zero());
         },
         {"Spare", "Front", "Back"}},
        {"siblings reordered", [&](UiWorld& w) { find(w, "Front")->GetTransform().SetAsFirstSibling(); }, {"Back", "Front"}},
        {"a graphic swapped in for another component in the same frame",
         [&](UiWorld& w) {
             GameObject& plain = *find(w, "Plain");
             w.scene.Destroy(plain.GetComponent<CanvasGroup>());
             // The Image arrives while the CanvasGroup is still waiting to be destroyed. After the
             // step the object has lost one component and gained one, so a check that merely
             // counted components would notice nothing.
             plain.AddComponent<Image>();
             w.scene.Step(0.02f);
         },
         {"Plain", "Front", "Back"}},
        {"a nested canvas put in between",
         [&](UiWorld& w) { find(w, "Front")->AddComponent<Canvas>().WorldCamera = w.camera; }, {"Back"}},
        {"moved aside by hand", [&](UiWorld& w) { find(w, "Front")->GetTransform().SetLocalPosition({500, 0, 0}); }, {"Back"}},
        {"a parent moved under the pointer by hand", [&](UiWorld& w) { find(w, "Holder")->GetTransform().SetLocalPosition({0, 0, 0}); },
         {"Filler", "Front", "Back"}},
        {"the canvas moved away", [](UiWorld& w) { w.canvas->GetTransform().Translate({0, 10, 0}, Space::World); }, {}},
        {"a parent grown under a stretched child",
         [&](UiWorld& w) { find(w, "Holder")->GetComponent<RectTransform>()->SetSizeDelta({80, 80}); }, {"Filler", "Front", "Back"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiWorld w;
        MakeImage(w.scene, "Back", w.canvas->GetTransform(), {0, 0}, {300, 300});
        MakeImage(w.scene, "Front", w.canvas->GetTransform(), {0, 0}, {100, 100});
        // Its parent is a root object without a canvas, so no raycaster reports Spare until a case
        // moves it.
        MakeImage(w.scene, "Spare", w.scene.CreateObject("Elsewhere").GetTransform(), {0, 0}, {10, 10});
        // Lies under the pointer but has no graphic, so it stays out of the results until a case
        // gives it an Image.
        MakeElement(w.scene, "Plain", w.canvas->GetTransform(), {0, 0}, {20, 20}).AddComponent<CanvasGroup>();
        // A stretched image filling a holder that lies beside the pointer until it grows.
        GameObject& holder = MakeElement(w.scene, "Holder", w.canvas->GetTransform(), {30, 0}, {10, 10});
        // Its holder is 10 units wide at x = 30 and covers 25 to 35, missing the pointer at 0.
        // Grown to 80 units it covers -10 to 70, and moved to x = 0 it covers -5 to 5; both bring
        // Filler under the pointer.
        GameObject& filler = MakeElement(w.scene, "Filler", holder.GetTransform(), {0, 0}, {0, 0});
        auto* fill = filler.GetComponent<RectTransform>();
        fill->SetAnchorMin({0, 0});
        fill->SetAnchorMax({1, 1});
        // With the anchors on opposite corners of the parent, a size delta of zero makes the
        // rectangle equal to the parent's. Filler thus changes size when Holder does, without any
        // value of its own being set.
        fill->SetSizeDelta({0, 0});
        filler.AddComponent<Image>();
        std::vector<std::string> before;
        for (const RaycastResult& r : w.Cast()) before.push_back(r.GameObject->GetName());
        // Makes sure that Spare, Plain and Filler start out unseen, so that their later appearance
        // is due to the change.
        EXPECT_EQ(before, (Names{"Front", "Back"}));
        c.change(w);
        std::vector<std::string> after;
        for (const RaycastResult& r : w.Cast()) after.push_back(r.GameObject->GetName());
        EXPECT_EQ(after, c.after);
    }
}

// No ray is cast here: the target is handed straight to the module, so only the hierarchy decides
// which objects are entered and left.
TEST_F(UiScene, HoverExitsWhatThePointerLeftAndEntersWhatItReachedUpToTheCommonAncestor) {
    // Canvas > Panel > {A, B}; Other lies on the canvas beside the panel. Every object records.
    GameObject& panel = MakeElement(scene, "Panel", canvas->GetTransform(), {0, 0}, {200, 200});
    GameObject& a = MakeElement(scene, "A", panel.GetTransform(), {-50, 0}, {50, 50});
    GameObject& b = MakeElement(scene, "B", panel.GetTransform(), {50, 0}, {50, 50});
    GameObject& other = MakeElement(scene, "Other", canvas->GetTransform(), {150, 150}, {50, 50});
    // The ancestors record too, because entering a child also enters everything above it.
    for (GameObject* go : {&canvas->GetGameObject(), &panel, &a, &b, &other}) go->AddComponent<PointerRecorder>(journal);
    auto& module = events->GetGameObject().AddComponent<CountingModule>();

    struct Move {
        GameObject* target;
        std::vector<std::string> events;
        std::vector<std::string> hovered;  // innermost first
    };
    // The rows run in order on the same pointer state, each starting where the last ended. From A
    // to B the common ancestor is Panel, so Panel and Canvas hear nothing; from B to Other it is
    // Canvas, so Panel is left as well. Repeating a target, or having none twice, causes no
    // events.
    const std::vector<Move> moves = {
        {&a, {"A.Enter", "Panel.Enter", "Canvas.Enter"}, {"A", "Panel", "Canvas"}},
        {&a, {}, {"A", "Panel", "Canvas"}},
        {&b, {"A.Exit", "B.Enter"}, {"B", "Panel", "Canvas"}},
        {&other, {"B.Exit", "Panel.Exit", "Other.Enter"}, {"Other", "Canvas"}},
        {nullptr, {"Other.Exit", "Canvas.Exit"}, {}},
        {nullptr, {}, {}},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(move.target ? move.target->GetName() : "nothing");
        // Only the journal is cleared. `data` must keep its hover state, or the next row would
        // enter everything afresh.
        journal.clear();
        module.HandlePointerExitAndEnter(data, move.target);
        EXPECT_EQ(journal, move.events);
        std::vector<std::string> hovered;
        for (const Ref<GameObject>& go : data.Hovered) hovered.push_back(go->GetName());
        EXPECT_EQ(hovered, move.hovered);
        // Holds the target itself, not its ancestors, and null once the pointer is over nothing.
        EXPECT_EQ(data.PointerEnter.Get(), move.target);
    }
}

// Delivery and lookup differ: `Execute` tries the given object alone, while `GetEventHandler`
// climbs through the parents until it finds one that can handle the event.
TEST_F(UiScene, AnEventGoesToTheFirstEnabledHandlerOnTheObjectAndHandlersAreFoundUpwards) {
    GameObject& parent = MakeElement(scene, "Parent", canvas->GetTransform(), {0, 0}, {100, 100});
    GameObject& child = MakeElement(scene, "Child", parent.GetTransform(), {0, 0}, {50, 50});
    std::vector<std::string> second;
    auto& disabled = parent.AddComponent<PointerRecorder>(journal);
    // It comes first among the components and shares the journal with the next recorder, so if it
    // also received the click there would be two entries instead of one.
    disabled.SetEnabled(false);
    parent.AddComponent<PointerRecorder>(journal);
    parent.AddComponent<PointerRecorder>(second);

    EXPECT_TRUE(ExecuteEvents::Execute<IPointerClickHandler>(&parent, data));
    EXPECT_EQ(journal, std::vector<std::string>{"Parent.Click"});
    EXPECT_TRUE(second.empty());  // only the first enabled handler receives it
    // Child has no recorder, and the event does not climb to Parent, although Parent could handle
    // it.
    EXPECT_FALSE(ExecuteEvents::Execute<IPointerClickHandler>(&child, data));
    EXPECT_FALSE(ExecuteEvents::Execute<IPointerClickHandler>(nullptr, data));

    EXPECT_EQ(ExecuteEvents::GetEventHandler<IPointerClickHandler>(&child), &parent);
    // The canvas object carries no recorder in this test and has no parent, so the climb ends with
    // null.
    EXPECT_EQ(ExecuteEvents::GetEventHandler<IPointerClickHandler>(&canvas->GetGameObject()), nullptr);
    EXPECT_EQ(ExecuteEvents::GetEventHandler<IPointerClickHandler>(nullptr), nullptr);
    parent.SetActive(false);
    // Deactivating Parent rules out its handlers, and nothing above it can take over.
    EXPECT_EQ(ExecuteEvents::GetEventHandler<IPointerClickHandler>(&child), nullptr);
}

TEST_F(UiScene, TheCurrentEventSystemRunsItsFirstEnabledModuleOncePerFrame) {
    GameObject& host = events->GetGameObject();
    auto& idle = host.AddComponent<CountingModule>();
    // Added before `module` but disabled, so choosing the first enabled module has to skip it.
    idle.SetEnabled(false);
    auto& module = host.AddComponent<CountingModule>();
    // A second event system in the same scene stays idle.
    auto& secondSystem = scene.CreateObject("Second").AddComponent<EventSystem>();
    // Enabled and ready to run; its count would rise if the second system were stepped too.
    auto& secondModule = secondSystem.GetGameObject().AddComponent<CountingModule>();

    EXPECT_EQ(EventSystem::GetCurrent(scene), events);
    EXPECT_EQ(EventSystem::Current(), events);
    EXPECT_EQ(events->GetCurrentInputModule(), &module);
    EXPECT_EQ(module.GetEventSystem(), events);
    for (int i = 0; i < 3; ++i) scene.Step(0.02f);
    // Three steps give exactly three calls, so the module is run neither twice in a frame nor
    // skipped.
    EXPECT_EQ(module.processed, 3);
    EXPECT_EQ(idle.processed, 0);
    EXPECT_EQ(secondModule.processed, 0);

    // When the first one goes, the other takes over.
    events->SetEnabled(false);
    // The takeover is checked after a step: the second module has run once, and the first stays at
    // 3.
    scene.Step(0.02f);
    EXPECT_EQ(EventSystem::GetCurrent(scene), &secondSystem);
    EXPECT_EQ(secondModule.processed, 1);
    EXPECT_EQ(module.processed, 3);
}

TEST(UiEventSystem, AnEventSystemThatIsNotEnabledYetIsStillFoundAsTheScenesCurrentOne) {
    Scene scene;
    EventSystem* made = nullptr;
    {
        // The first lookup happens while this scope is open and the last one after it has closed;
        // both must give the same system, so the lookup cannot depend on the component having been
        // enabled.
        Scene::ConstructionScope loading(scene);
        made = &scene.CreateObject("EventSystem").AddComponent<EventSystem>();
        EXPECT_EQ(EventSystem::GetCurrent(scene), made);
    }
    Scene other;
    // The lookup goes by scene: a system in one scene is not reported for another that has none.
    EXPECT_EQ(EventSystem::GetCurrent(other), nullptr);
    EXPECT_EQ(EventSystem::GetCurrent(scene), made);
}

} // namespace
