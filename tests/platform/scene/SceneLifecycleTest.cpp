/*
 * Checks when a scene calls its components, systems and routines, when handles to destroyed things
 * read null, and how transforms and look-ups behave. Recorder and RecordingSystem append to one
 * global journal, so their calls can be compared as a single sequence; a test that reads it has to
 * clear it first. Waiter keeps a log of its own for the routine waits. The tests move time by
 * calling Scene::Step with chosen lengths, so waits are counted in frames and not in real time.
 */
#include "platform/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace eng;

namespace {

std::vector<std::string> journal;

class Recorder : public Component {
public:
    std::string tag = "R";
    void Awake() override { journal.push_back(tag + ".Awake"); }
    void OnEnable() override { journal.push_back(tag + ".OnEnable"); }
    // Each routine runs at once to its first await and waits there, so starting them adds no
    // further entries. They write after the await: an entry marks the moment the routine was
    // resumed.
    void Start() override {
        journal.push_back(tag + ".Start");
        StartRoutine(Frames());
        StartRoutine(Ends());
        StartRoutine(Fixed());
    }
    void FixedUpdate() override { journal.push_back(tag + ".FixedUpdate"); }
    void Update() override { journal.push_back(tag + ".Update"); }
    void LateUpdate() override { journal.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { journal.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(tag + ".OnDestroy"); }

    Routine Frames() {
        for (;;) {
            co_await NextFrame();
            journal.push_back(tag + ".NextFrame");
        }
    }
    Routine Ends() {
        for (;;) {
            co_await EndOfFrame();
            journal.push_back(tag + ".EndOfFrame");
        }
    }
    Routine Fixed() {
        for (;;) {
            co_await NextFixedStep();
            journal.push_back(tag + ".AfterFixedStep");
        }
    }
};

// Records the facility hooks of the frame.
class RecordingSystem : public SceneSystem {
public:
    void FixedStep(Scene&, float) override { journal.push_back("physics"); }
    void Poll(Scene&) override { journal.push_back("poll"); }
    void Render(Scene&) override { journal.push_back("render"); }
};

// A component that overrides nothing per frame.
class Quiet : public Component {};

} // namespace

TEST(FrameLoop, WholeOrderOverTwoFramesWithTwoFixedSteps) {
    journal.clear();
    Scene scene;
    // Half the frame's 0.02, so a frame holds two fixed steps.
    scene.GetClock().FixedDeltaTime = 0.01f;
    scene.AddSystem<RecordingSystem>();
    GameObject& go = scene.CreateObject("A");
    go.AddComponent<Recorder>();
    go.AddComponent<Quiet>();
    scene.Step(0.02f);
    scene.Step(0.02f);
    scene.DestroyImmediate(&go);

    // Start comes before the first fixed step. Within a fixed step the order is component, system,
    // waiting routine. R.NextFrame is absent from frame 1 because its routine began to wait during
    // that frame; R.EndOfFrame is there because the end of that frame was still to come. Quiet
    // adds no entries.
    const std::vector<std::string> expected = {
        "R.Awake", "R.OnEnable",
        // frame 1
        "R.Start", "R.FixedUpdate", "physics", "R.AfterFixedStep", "R.FixedUpdate", "physics", "R.AfterFixedStep",
        "poll", "R.Update", "R.LateUpdate", "render", "R.EndOfFrame",
        // frame 2
        "R.FixedUpdate", "physics", "R.AfterFixedStep", "R.FixedUpdate", "physics", "R.AfterFixedStep", "poll",
        "R.Update", "R.NextFrame", "R.LateUpdate", "render", "R.EndOfFrame",
        // destruction
        "R.OnDisable", "R.OnDestroy"};
    EXPECT_EQ(journal, expected);
}

TEST(FrameLoop, DisabledAndInactiveComponentsGetNoCallsAndRoutinesStopOnDeactivation) {
    journal.clear();
    Scene scene;
    GameObject& parent = scene.CreateObject("Parent");
    GameObject& child = scene.CreateObject("Child", &parent.GetTransform());
    auto& r = child.AddComponent<Recorder>();
    scene.Step(0.02f);
    EXPECT_EQ(scene.GetRoutines().RunningCount(), 3u);
    journal.clear();

    r.SetEnabled(false);
    scene.Step(0.02f);
    // Disabling keeps routines; only per-frame calls stop.
    EXPECT_EQ(journal, (std::vector<std::string>{"R.OnDisable", "R.AfterFixedStep", "R.NextFrame", "R.EndOfFrame"}));
    r.SetEnabled(true);
    journal.clear();

    // Unlike disabling, deactivation ends the routines, and it reaches the child through its
    // parent: the child's own SetActive is not called.
    parent.SetActive(false);
    EXPECT_FALSE(child.GetActiveInHierarchy());
    EXPECT_EQ(journal, (std::vector<std::string>{"R.OnDisable"}));
    EXPECT_EQ(scene.GetRoutines().RunningCount(), 0u);
    scene.Step(0.02f);
    EXPECT_EQ(journal.size(), 1u);
    parent.SetActive(true);
    EXPECT_EQ(journal.back(), "R.OnEnable");
}

TEST(FrameLoop, AwakeWaitsForActivationAndConstructionScope) {
    journal.clear();
    Scene scene;
    GameObject& go = scene.CreateObject("Sleeper");
    // Inactive before the component arrives, so Awake is held back until SetActive(true). Start is
    // not among the entries then, as it waits for a frame.
    go.SetActive(false);
    auto& r = go.AddComponent<Recorder>();
    EXPECT_TRUE(journal.empty());
    go.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"R.Awake", "R.OnEnable"}));
    EXPECT_TRUE(r.IsActiveAndEnabled());

    journal.clear();
    {
        // While the scope lives, the new component gets no Awake; leaving the block delivers Awake
        // and OnEnable. The L in those entries shows that the tag was set first.
        Scene::ConstructionScope scope(scene);
        GameObject& a = scene.CreateObject("Late");
        a.AddComponent<Recorder>().tag = "L";  // the setting is in place before Awake
        EXPECT_TRUE(journal.empty());
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"L.Awake", "L.OnEnable"}));
}

TEST(Handles, ReadNullAfterDeferredAndImmediateDestruction) {
    Scene scene;
    GameObject& a = scene.CreateObject("A");
    GameObject& child = scene.CreateObject("Child", &a.GetTransform());
    Ref<GameObject> refA = &a;
    Ref<Component> refChildComponent = &child.AddComponent<Quiet>();
    Ref<Transform> refChildTransform = &child.GetTransform();

    scene.Destroy(&a);
    EXPECT_TRUE(refA);  // deferred: still there until the end of the frame
    scene.Step(0.01f);
    EXPECT_FALSE(refA);
    EXPECT_FALSE(refChildComponent);
    EXPECT_FALSE(refChildTransform);
    EXPECT_EQ(scene.Find("Child"), nullptr);

    GameObject& b = scene.CreateObject("B");
    auto& q = b.AddComponent<Quiet>();
    Ref<Quiet> refQ = &q;
    Ref<GameObject> refB = &b;
    scene.DestroyImmediate(&q);
    EXPECT_FALSE(refQ);
    EXPECT_TRUE(refB);
    EXPECT_EQ(b.GetComponent<Quiet>(), nullptr);
    scene.DestroyImmediate(&b);
    EXPECT_FALSE(refB);

    GameObject& c = scene.CreateObject("C");
    Ref<GameObject> refC = &c;
    // Nine steps of 0.1 reach 0.9 of the 1.0 second delay. The tenth is 0.11, bringing the total
    // to about 1.01, so rounding in the sum can't leave it just short.
    scene.Destroy(&c, 1.0f);
    for (int i = 0; i < 9; ++i) scene.Step(0.1f);
    EXPECT_TRUE(refC);
    scene.Step(0.11f);
    EXPECT_FALSE(refC);
}

namespace {

class Waiter : public Component {
public:
    std::vector<std::string> log;
    bool flag = false;
    RoutineHandle handle;

    Routine Seconds() {
        log.push_back("begin");
        co_await WaitForSeconds(1.0);
        log.push_back("after 1s at " + std::to_string(GetClock().FrameCount));
    }
    Routine Until() {
        // The lambda reads flag through this, so the component must outlive the wait; destroying
        // the owner stops its routines.
        co_await WaitUntil([this] { return flag; });
        log.push_back("condition");
    }
    Routine Forever() {
        for (;;) {
            co_await NextFrame();
            log.push_back("tick");
        }
    }
};

} // namespace

TEST(Routines, SecondsConditionStopAndTimeScale) {
    Scene scene;
    auto& w = scene.CreateObject("W").AddComponent<Waiter>();
    // This is frame 1. The wait started next covers ten steps of 0.1, so it ends in frame 11, the
    // number in the log.
    scene.Step(0.1f);
    w.StartRoutine(w.Seconds());
    EXPECT_EQ(w.log, (std::vector<std::string>{"begin"}));  // runs at once up to its first await
    for (int i = 0; i < 9; ++i) scene.Step(0.1f);
    EXPECT_EQ(w.log.size(), 1u);
    scene.Step(0.1f);
    ASSERT_EQ(w.log.size(), 2u);
    EXPECT_EQ(w.log[1], "after 1s at 11");

    // Time scale 0 freezes game time and waits in seconds; unscaled time goes on.
    w.log.clear();
    scene.GetClock().TimeScale = 0.0f;
    double frozen = scene.GetClock().Time;
    w.StartRoutine(w.Seconds());
    // Adds 10 seconds of unscaled time to the 1.1 or so already there, well above frozen + 9,
    // about 10.1. Game time must not move at all, hence the exact comparison.
    for (int i = 0; i < 100; ++i) scene.Step(0.1f);
    EXPECT_EQ(w.log.size(), 1u);
    EXPECT_EQ(scene.GetClock().Time, frozen);
    EXPECT_GT(scene.GetClock().UnscaledTime, frozen + 9.0);
    scene.GetClock().TimeScale = 1.0f;
    // 1.0f / 3.0f rounds up a little, to about 0.33333334, so three steps reach the full second
    // and don't stop just short of it.
    scene.Step(1.0f / 3.0f);
    scene.Step(1.0f / 3.0f);
    scene.Step(1.0f / 3.0f);
    EXPECT_EQ(w.log.size(), 2u);

    w.log.clear();
    w.StartRoutine(w.Until());
    scene.Step(0.1f);
    EXPECT_TRUE(w.log.empty());
    w.flag = true;
    scene.Step(0.1f);
    EXPECT_EQ(w.log, (std::vector<std::string>{"condition"}));

    w.log.clear();
    w.handle = w.StartRoutine(w.Forever());
    scene.Step(0.1f);
    scene.Step(0.1f);
    EXPECT_TRUE(w.handle.IsRunning());
    w.StopRoutine(w.handle);
    EXPECT_FALSE(w.handle.IsRunning());
    scene.Step(0.1f);
    EXPECT_EQ(w.log.size(), 2u);
}

TEST(Routines, StoppedWhenOwnerDestroyed) {
    Scene scene;
    GameObject& go = scene.CreateObject("W");
    auto& w = go.AddComponent<Waiter>();
    RoutineHandle h = w.StartRoutine(w.Forever());
    scene.Step(0.1f);
    // Deferred, so the next Step carries it out. The routine's handle can still be asked after its
    // owner is gone.
    scene.Destroy(&go);
    scene.Step(0.1f);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(scene.GetRoutines().RunningCount(), 0u);
}

TEST(Transforms, HierarchyPosesAndLookups) {
    Scene scene;
    GameObject& root = scene.CreateObject("Room");
    GameObject& arm = scene.CreateObject("Arm", &root.GetTransform());
    GameObject& hand = scene.CreateObject("Hand", &arm.GetTransform());
    root.GetTransform().SetPosition({1, 0, 0});
    root.GetTransform().SetRotation(Quat::Euler(0, 90, 0));
    // A quarter turn about y takes local z to world x, so the arm lands at 1 + 2 = 3 on x and 0 on
    // z.
    arm.GetTransform().SetLocalPosition({0, 0, 2});
    Vec3 p = arm.GetTransform().GetPosition();
    EXPECT_NEAR(p.x, 3.0f, 1e-5f);
    EXPECT_NEAR(p.z, 0.0f, 1e-5f);

    // Re-parenting keeps the world pose by default, the local pose on request.
    hand.GetTransform().SetLocalPosition({0, 1, 0});
    Vec3 before = hand.GetTransform().GetPosition();
    hand.GetTransform().SetParent(nullptr);
    EXPECT_NEAR(Vec3::Distance(hand.GetTransform().GetPosition(), before), 0.0f, 1e-5f);
    Vec3 local = hand.GetTransform().GetLocalPosition();
    // Without a parent the hand's local position was its world position, (3, 1, 0). Kept as local
    // under the turned arm at (3, 0, 0), it puts the hand at (3, 1, -3), 3 units from before.
    hand.GetTransform().SetParent(&arm.GetTransform(), false);
    EXPECT_EQ(hand.GetTransform().GetLocalPosition(), local);
    EXPECT_GT(Vec3::Distance(hand.GetTransform().GetPosition(), before), 1.0f);

    EXPECT_EQ(scene.FindByPath("Room/Arm/Hand"), &hand);
    EXPECT_EQ(root.GetTransform().Find("Arm/Hand"), &hand.GetTransform());
    EXPECT_EQ(scene.Find("Hand"), &hand);
    hand.SetTag("Player");
    EXPECT_EQ(scene.FindWithTag("Player"), &hand);
    // Look-up by name passes over an object below an inactive parent, while look-up by path still
    // finds it.
    arm.SetActive(false);
    EXPECT_EQ(scene.Find("Hand"), nullptr);
    EXPECT_EQ(scene.FindByPath("Room/Arm/Hand"), &hand);

    // Look-up by component type: the first on an active object, or all of them.
    auto& q1 = root.AddComponent<Quiet>();
    hand.AddComponent<Quiet>();
    EXPECT_EQ(scene.FindObjectOfType<Quiet>(), &q1);
    EXPECT_EQ(scene.FindObjectsOfType<Quiet>().size(), 1u);         // Hand lies below the inactive Arm
    EXPECT_EQ(scene.FindObjectsOfType<Quiet>(true).size(), 2u);

    GameObject& second = scene.CreateObject("Second", &root.GetTransform());
    // Second was created after Arm and so follows it; index 0 moves it to the front.
    second.GetTransform().SetSiblingIndex(0);
    EXPECT_EQ(root.GetTransform().GetChild(0), &second.GetTransform());
}
