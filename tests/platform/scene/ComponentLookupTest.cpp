// Finding components by type: by their class, by a class they derive from, by an interface they
// implement, never by a name, and never one that is being destroyed.

#include "platform/scene/Scene.h"

#include <gtest/gtest.h>

#include <vector>

using namespace eng;

// Two classes named alike in different namespaces.
namespace first {
class Probe : public Component {};
} // namespace first
namespace second {
class Probe : public Component {};
} // namespace second

namespace {

class Shape : public Component {
public:
    int id = 0;
};
class Box : public Shape {};
class SmallBox : public Box {};

class Clickable {
public:
    virtual ~Clickable() = default;
    virtual int Clicks() const = 0;
};
struct Settings {
    double weight = 2.5;
};
// Component is its second base here, so a pointer to it differs from a pointer to the whole.
class Handle : public Settings, public Component, public Clickable {
public:
    int Clicks() const override { return 3; }
};

// Reports, from its OnDestroy, which Box its object still shows.
class DestroyWatcher : public Box {
public:
    Box** seen = nullptr;
    void OnDestroy() override { *seen = GetComponent<Box>(); }
};

} // namespace

TEST(ComponentLookup, AComponentIsFoundByItsClassAndEveryClassItDerivesFrom) {
    Scene scene;
    GameObject& root = scene.CreateObject("Root");
    GameObject& child = scene.CreateObject("Child", &root.GetTransform());
    auto& plain = root.AddComponent<Shape>();
    auto& box = root.AddComponent<Box>();
    auto& small = child.AddComponent<SmallBox>();
    auto& handle = child.AddComponent<Handle>();
    small.id = 7;

    EXPECT_EQ(root.GetComponent<Shape>(), &plain);
    EXPECT_EQ(root.GetComponent<Box>(), &box);
    EXPECT_EQ(root.GetComponent<SmallBox>(), nullptr);
    EXPECT_EQ(root.GetComponents<Shape>(), (std::vector<Shape*>{&plain, &box}));
    EXPECT_EQ(root.GetComponent<Component>(), &root.GetTransform());
    EXPECT_EQ(child.GetComponent<Shape>()->id, 7);
    EXPECT_EQ(root.GetComponentInChildren<SmallBox>(), &small);
    EXPECT_EQ(root.GetComponentsInChildren<Box>(), (std::vector<Box*>{&box, &small}));
    EXPECT_EQ(small.GetComponentInParent<Box>(), &small);
    EXPECT_EQ(handle.GetComponentInParent<Shape>(), &small);
    EXPECT_EQ(scene.FindObjectOfType<SmallBox>(), &small);

    // The right address when Component is not the first base, and interfaces through dynamic_cast.
    ASSERT_EQ(child.GetComponent<Handle>(), &handle);
    EXPECT_EQ(child.GetComponent<Handle>()->weight, 2.5);
    ASSERT_NE(child.GetComponent<Clickable>(), nullptr);
    EXPECT_EQ(child.GetComponent<Clickable>()->Clicks(), 3);
    EXPECT_EQ(root.GetComponent<Clickable>(), nullptr);
    EXPECT_EQ(ComponentCast<Handle>(static_cast<Component*>(&handle)), &handle);
    EXPECT_EQ(ComponentCast<Box>(static_cast<Component*>(&handle)), nullptr);

    EXPECT_EQ(ComponentClass::Of<SmallBox>().GetBase(), &ComponentClass::Of<Box>());
    EXPECT_EQ(ComponentClass::Of<Handle>().GetDepth(), 1u);
    EXPECT_EQ(ComponentClass::Of<Component>().GetBase(), nullptr);
}

TEST(ComponentLookup, ClassesNamedAlikeInOtherNamespacesAreDifferentClasses) {
    Scene scene;
    GameObject& go = scene.CreateObject("Object");
    auto& probe = go.AddComponent<second::Probe>();
    EXPECT_EQ(go.GetComponent<first::Probe>(), nullptr);
    EXPECT_EQ(go.GetComponent<second::Probe>(), &probe);
    auto& other = go.AddComponent<first::Probe>();
    EXPECT_EQ(go.GetComponent<first::Probe>(), &other);
    EXPECT_NE(&ComponentClass::Of<first::Probe>(), &ComponentClass::Of<second::Probe>());
}

TEST(ComponentLookup, AComponentBeingDestroyedIsNotFound) {
    Scene scene;
    GameObject& go = scene.CreateObject("Object");
    Box* seen = nullptr;
    auto& watcher = go.AddComponent<DestroyWatcher>();
    watcher.seen = &seen;
    auto& box = go.AddComponent<Box>();

    scene.Destroy(&watcher);
    EXPECT_EQ(go.GetComponent<Box>(), &watcher) << "until the end of the frame it is still there";
    scene.Step(0.02f);
    EXPECT_EQ(seen, &box) << "in its own OnDestroy, its object shows the next Box";
    EXPECT_EQ(go.GetComponent<Box>(), &box);
    EXPECT_EQ(go.GetComponent<DestroyWatcher>(), nullptr);
}
