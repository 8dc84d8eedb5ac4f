// A scene's services: made on first use or offered by a component, found through the scene that
// holds them, gone with it, and never shared between two scenes.

#include "platform/scene/Scene.h"

#include <gtest/gtest.h>

#include <memory>

using namespace eng;

namespace {

// An event hub the registry owns.
struct EventHub {
    static inline int alive = 0;
    EventHub() { ++alive; }
    ~EventHub() { --alive; }
    EventHub(const EventHub&) = delete;
    EventHub& operator=(const EventHub&) = delete;
};

// A hub that lives on a scene object, puts itself on one of its own when asked for and missing, and
// removes itself when it would be a second one.
class Hub : public Component {
public:
    static Hub* MakeService(Scene& scene) { return &scene.CreateObject("Hub").AddComponent<Hub>(); }
    bool refused = false;
    void Awake() override {
        if (GetScene().GetServices().Provide(*this)) return;
        refused = true;
        GetScene().Destroy(this);
    }
};

// A service that is only ever found, never made.
class Effect : public Component {};

// Asks for the hub from its Awake (as a behaviour earlier in a scene file does).
class HubUser : public Component {
public:
    Hub* hub = nullptr;
    void Awake() override { hub = GetScene().GetServices().Get<Hub>(); }
};

// Asks for services while its scene unloads, and writes down what it got.
struct Unloading {
    bool asked = false;
    Hub* hub = nullptr;
    EventHub* events = nullptr;
};
class Unsubscriber : public Component {
public:
    Unloading* seen = nullptr;
    void OnDestroy() override {
        seen->asked = true;
        seen->hub = GetScene().GetServices().Get<Hub>();
        seen->events = GetScene().GetServices().Get<EventHub>();
    }
};

} // namespace

TEST(SceneServices, OwnedServicesBelongToOneSceneAndGoWithIt) {
    auto first = std::make_unique<Scene>("first");
    Scene second("second");
    EXPECT_EQ(first->GetServices().Find<EventHub>(), nullptr);
    EventHub* hub = first->GetServices().Get<EventHub>();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(first->GetServices().Get<EventHub>(), hub);
    EXPECT_EQ(first->GetServices().Find<EventHub>(), hub);
    EventHub* other = second.GetServices().Get<EventHub>();
    EXPECT_NE(other, hub);
    EXPECT_EQ(EventHub::alive, 2);

    first.reset();
    EXPECT_EQ(EventHub::alive, 1);
    EXPECT_EQ(second.GetServices().Get<EventHub>(), other);

    Scene templates("templates", Scene::Role::Holder);
    EXPECT_EQ(templates.GetServices().Get<EventHub>(), nullptr) << "a holder scene makes none";
    EXPECT_EQ(templates.GetServices().Get<Hub>(), nullptr);
    EXPECT_EQ(templates.ObjectCount(), 0u);
}

TEST(SceneServices, AComponentServiceIsTheOneOfferedOrFoundElseTheOneItsRuleMakes) {
    Scene scene;
    // Asked for from an Awake while the scene is being built: the hub further down the file is
    // found (not yet awoken), so no second one is made.
    HubUser* user = nullptr;
    Hub* loaded = nullptr;
    {
        Scene::ConstructionScope building(scene);
        user = &scene.CreateObject("User").AddComponent<HubUser>();
        loaded = &scene.CreateObject("LoadedHub").AddComponent<Hub>();
    }
    EXPECT_EQ(user->hub, loaded);
    EXPECT_FALSE(loaded->refused);

    // A second one refuses itself; the first stays.
    Hub& second = scene.CreateObject("SecondHub").AddComponent<Hub>();
    EXPECT_TRUE(second.refused);
    scene.Step(0.02f);
    EXPECT_EQ(scene.FindObjectsOfType<Hub>().size(), 1u);
    EXPECT_EQ(scene.GetServices().Get<Hub>(), loaded);

    // Gone, it is made again by its rule, on an object of its own, once.
    scene.DestroyImmediate(&loaded->GetGameObject());
    EXPECT_EQ(scene.GetServices().Find<Hub>(), nullptr);
    Hub* made = scene.GetServices().Get<Hub>();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(&made->GetGameObject(), scene.Find("Hub"));
    EXPECT_EQ(scene.GetServices().Get<Hub>(), made);
    EXPECT_EQ(scene.FindObjectsOfType<Hub>().size(), 1u);

    // A service with no rule is only found, and found once it is there; a later one may take its place.
    EXPECT_EQ(scene.GetServices().Get<Effect>(), nullptr);
    EXPECT_EQ(scene.GetServices().Get<Effect>(), nullptr);
    Effect& effect = scene.CreateObject("Effect").AddComponent<Effect>();
    EXPECT_EQ(scene.GetServices().Get<Effect>(), &effect);
    Effect& newer = scene.CreateObject("NewerEffect").AddComponent<Effect>();
    EXPECT_FALSE(scene.GetServices().Provide(newer));
    scene.GetServices().Replace(newer);
    EXPECT_EQ(scene.GetServices().Get<Effect>(), &newer);
}

TEST(SceneServices, ASceneBeingUnloadedMakesNoServiceButKeepsItsOwnUntilItsObjectsAreGone) {
    Unloading seen;
    EventHub* events = nullptr;
    {
        Scene scene;
        scene.CreateObject("Unsubscriber").AddComponent<Unsubscriber>().seen = &seen;
        events = scene.GetServices().Get<EventHub>();
    }
    EXPECT_TRUE(seen.asked);
    EXPECT_EQ(seen.hub, nullptr) << "no object is made for it";
    EXPECT_EQ(seen.events, events);
    EXPECT_EQ(EventHub::alive, 0);
}
