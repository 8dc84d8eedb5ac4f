// Which per-frame phases a component takes part in, however it was made, and what happens when a
// routine throws.

#include "platform/reflect/Instantiate.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/NewComponent.h"
#include "platform/scene/Scene.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

using namespace eng;

namespace {

// Component <- Base <- Middle <- Leaf: only Base and Leaf override anything per frame, and Leaf
// calls the Update it inherits, which is Component's own.
class Base : public Component {
public:
    int fixedCalls = 0;
    void FixedUpdate() override { ++fixedCalls; }
};
class Middle : public Base {};
class Leaf : public Middle {
public:
    int updates = 0;
    void Update() override {
        ++updates;
        // The qualified name makes this a direct call that ends in Component::Update, as neither
        // Middle nor Base overrides it. The tests expect it to leave the component's place in the
        // Update phase alone, so updates keeps growing frame after frame.
        Middle::Update();
    }
};

class LateOnly : public Component {
public:
    int lateCalls = 0;
    void LateUpdate() override { ++lateCalls; }
};

class Quiet : public Component {};

// How many components take part in each phase. The field order matters, because the tests write
// expected values as bare lists: {0, 0, 1} means one member in LateUpdate and none in the other
// two.
struct Members {
    std::size_t update, fixedUpdate, lateUpdate;
    bool operator==(const Members&) const = default;
};

Members MembersOf(const Scene& scene) {
    return {scene.GetPhaseMemberCount(FramePhase::Update), scene.GetPhaseMemberCount(FramePhase::FixedUpdate),
            scene.GetPhaseMemberCount(FramePhase::LateUpdate)};
}

} // namespace

// Checked while compiling, so a wrong phase set stops the build. Leaf's set joins its own Update
// with the FixedUpdate override it inherits from Base, two levels up.
static_assert(FramePhasesOf<Leaf>() == FramePhases().With(FramePhase::Update).With(FramePhase::FixedUpdate));
static_assert(FramePhasesOf<Middle>() == FramePhases().With(FramePhase::FixedUpdate));
static_assert(FramePhasesOf<Quiet>().IsEmpty());

TEST(FramePhases, ALeafCallingTheInheritedUpdateIsUpdatedEveryFrame) {
    // Made by type, through the registered type's factory (as the loader makes components), and as
    // an instantiated copy of a template.
    const TypeInfo& registered = TypeRegistry::Global().Register<Leaf>("FramePhaseTestLeaf");
    Scene templates("templates", Scene::Role::Holder);
    templates.CreateObject("Template").AddComponent<Leaf>();
    const std::function<Leaf&(GameObject&)> makers[] = {
        [](GameObject& go) -> Leaf& { return go.AddComponent<Leaf>(); },
        [&](GameObject& go) -> Leaf& { return static_cast<Leaf&>(go.AddComponent(registered.create())); },
        [&](GameObject& go) -> Leaf& {
            // The copy becomes a child of go in go's own scene, so the returned Leaf sits on that
            // child and not on go.
            return *Instantiate(*templates.FindByPath("Template"), go.GetScene(), &go.GetTransform())->GetComponent<Leaf>();
        },
    };
    for (const auto& make : makers) {
        Scene scene;
        // Equal to the step length below, so a frame holds one fixed step and five frames give
        // five of both calls; at 0.01 there would be ten fixed calls.
        scene.GetClock().FixedDeltaTime = 0.02f;
        Leaf& leaf = make(scene.CreateObject("Leaf"));
        for (int i = 0; i < 5; ++i) scene.Step(0.02f);
        EXPECT_EQ(leaf.updates, 5);
        EXPECT_EQ(leaf.fixedCalls, 5);
    }
}

TEST(FramePhases, AComponentJoinsOnlyThePhasesItsClassOverrides) {
    Scene scene;
    GameObject& go = scene.CreateObject("Object");
    auto& late = go.AddComponent<LateOnly>();
    EXPECT_EQ(MembersOf(scene), (Members{0, 0, 1}));
    go.AddComponent(NewComponent(std::make_unique<Quiet>()));
    EXPECT_EQ(MembersOf(scene), (Members{0, 0, 1}));
    // Leaf joins Update and FixedUpdate, which raises {0, 0, 1} to {1, 1, 1}.
    go.AddComponent(NewComponent(std::make_unique<Leaf>()));
    EXPECT_EQ(MembersOf(scene), (Members{1, 1, 1}));

    scene.Step(0.02f);
    scene.Step(0.02f);
    EXPECT_EQ(late.lateCalls, 2);
    EXPECT_EQ(MembersOf(scene), (Members{1, 1, 1}));  // nothing is dropped while running

    scene.DestroyImmediate(&late);
    EXPECT_EQ(MembersOf(scene), (Members{1, 1, 0}));
    scene.DestroyImmediate(&go);
    EXPECT_EQ(MembersOf(scene), (Members{0, 0, 0}));
}

TEST(FramePhases, AComponentHandedOverAsItsBaseClassIsRefused) {
    Scene scene;
    GameObject& go = scene.CreateObject("Object");
    // The pointer's static type is Base while the object is a Leaf. Phases worked out from Base
    // would hold FixedUpdate alone and Leaf's Update would never run, so the hand-over has to
    // throw.
    std::unique_ptr<Base> asBase = std::make_unique<Leaf>();
    EXPECT_THROW(go.AddComponent(NewComponent(std::move(asBase))), std::logic_error);
    EXPECT_EQ(go.GetComponentList().size(), 1u);  // the transform only
}

// Named (not anonymous) so that the logged type name reads plainly.
namespace routine_test {

class Thrower : public Component {
public:
    int steps = 0;
    int updates = 0;
    void Update() override { ++updates; }

    Routine FailOnSecondFrame() {
        ++steps;
        co_await NextFrame();
        ++steps;
        throw std::runtime_error("the board is missing");
    }
    Routine FailAtOnce() {
        throw std::runtime_error("no label");
        // Never reached, but it makes the function a coroutine. Without it the exception would
        // leave the plain call, before StartRoutine had a routine to run.
        co_return;
    }
    Routine DestroyOwnerThenFail() {
        co_await NextFrame();
        // This destroys the component whose routine is running, so nothing after it may touch a
        // member. The thrown int has no what(), hence the general wording expected in the log.
        GetScene().DestroyImmediate(&GetGameObject());
        throw 42;
    }
};

} // namespace routine_test

TEST(Routines, AThrowingRoutineIsLoggedWithItsOwnerAndStoppedWhileTheFrameGoesOn) {
    testing_support::LogCapture log;
    Scene scene;
    GameObject& room = scene.CreateObject("Room");
    auto& thrower = scene.CreateObject("Board", &room.GetTransform()).AddComponent<routine_test::Thrower>();
    auto& bystander = scene.CreateObject("Bystander").AddComponent<LateOnly>();

    // Runs up to its await inside StartRoutine, so steps is already 1 here; the first Step below
    // resumes it and it throws.
    RoutineHandle failing = thrower.StartRoutine(thrower.FailOnSecondFrame());
    RoutineHandle atOnce = thrower.StartRoutine(thrower.FailAtOnce());  // the caller goes on too
    EXPECT_FALSE(atOnce.IsRunning());
    for (int i = 0; i < 3; ++i) scene.Step(0.02f);

    EXPECT_FALSE(failing.IsRunning());
    EXPECT_EQ(thrower.steps, 2);
    EXPECT_EQ(thrower.updates, 3);
    EXPECT_EQ(bystander.lateCalls, 3);
    EXPECT_TRUE(log.Contains("A routine of Room/Board (routine_test::Thrower) threw and was stopped: no label"));
    EXPECT_TRUE(log.Contains("A routine of Room/Board (routine_test::Thrower) threw and was stopped: the board is missing"));

    // The owner may be gone by the time its routine throws.
    thrower.StartRoutine(thrower.DestroyOwnerThenFail());
    // The first of these frames resumes the routine, which destroys Board and throws. The second
    // shows that the loop carries on: the bystander goes from 3 late calls to 5. The thrower
    // reference must not be used from here on.
    scene.Step(0.02f);
    scene.Step(0.02f);
    EXPECT_TRUE(log.Contains("A routine of a destroyed component threw and was stopped: an exception that is not a std::exception"));
    EXPECT_EQ(scene.GetRoutines().RunningCount(), 0u);
    EXPECT_EQ(bystander.lateCalls, 5);
}
