// The scene's hierarchy version, which caches of a hierarchy trust while it stays the same, and the
// transform setters that leave a pose alone when given the value it already has.

#include "platform/scene/Scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace eng;

namespace {

class Plain : public Component {};

// Counts its frames; per-frame work alone must not look like a change of structure.
class Ticker : public Component {
public:
    int frames = 0;
    // The x position differs from the last one in every frame, so the setter has a real move to
    // make each time.
    void Update() override { GetTransform().SetLocalPosition({static_cast<float>(++frames), 0, 0}); }
};

// Records the version the scene had when its OnDisable and OnDestroy ran.
class DestroyWatcher : public Component {
public:
    // Owned by the test, because the component is gone by the time the records are read. It must
    // be set before the component is disabled or destroyed, as both calls write through it.
    std::vector<std::uint64_t>* seen = nullptr;
    void OnDisable() override { seen->push_back(GetScene().GetHierarchyVersion()); }
    void OnDestroy() override { seen->push_back(GetScene().GetHierarchyVersion()); }
};

class WideTransform : public Transform {};

// Room > {A > Leaf, B}; A carries a Plain, B a Ticker; one frame has run.
struct Room {
    Room() {
        root = &scene.CreateObject("Room");
        a = &scene.CreateObject("A", &root->GetTransform());
        leaf = &scene.CreateObject("Leaf", &a->GetTransform());
        b = &scene.CreateObject("B", &root->GetTransform());
        plain = &a->AddComponent<Plain>();
        b->AddComponent<Ticker>();
        // Gets the first frame's work done, the ticker's first Update included, before a test
        // reads the version to compare with.
        scene.Step(0.02f);
    }
    Scene scene;
    // Borrowed from scene, like the pointers below. Once a case has destroyed an object, its
    // pointer here must not be followed.
    GameObject* root = nullptr;
    GameObject* a = nullptr;
    GameObject* leaf = nullptr;
    GameObject* b = nullptr;
    Plain* plain = nullptr;
};

} // namespace

TEST(HierarchyVersion, GrowsOnEveryChangeOfStructureAndOnlyThen) {
    struct Case {
        const char* name;
        std::function<void(Room&)> change;
        bool grows;
    };
    const std::vector<Case> cases = {
        {"an object made at the root", [](Room& r) { r.scene.CreateObject("New"); }, true},
        {"an object made below another", [](Room& r) { r.scene.CreateObject("New", &r.b->GetTransform()); }, true},
        {"an object destroyed now", [](Room& r) { r.scene.DestroyImmediate(r.leaf); }, true},
        {"an object destroyed at the end of the frame",
         [](Room& r) {
             // Destroy just files a request; the Step carries it out at the end of its frame. The
             // case further down that asks with a delay and runs no frame must leave the version
             // as it is.
             r.scene.Destroy(r.a);
             r.scene.Step(0.02f);
         },
         true},
        {"a component added", [](Room& r) { r.b->AddComponent<Plain>(); }, true},
        {"a component destroyed now", [](Room& r) { r.scene.DestroyImmediate(r.plain); }, true},
        {"the transform replaced", [](Room& r) { r.b->AddComponent<WideTransform>(); }, true},
        {"re-parented", [](Room& r) { r.leaf->GetTransform().SetParent(&r.b->GetTransform()); }, true},
        {"moved to the root", [](Room& r) { r.leaf->GetTransform().SetParent(nullptr); }, true},
        {"moved among its siblings", [](Room& r) { r.b->GetTransform().SetAsFirstSibling(); }, true},
        {"deactivated", [](Room& r) { r.a->SetActive(false); }, true},
        {"a component disabled", [](Room& r) { r.plain->SetEnabled(false); }, true},
        {"moved, turned and scaled",
         [](Room& r) {
             Transform& t = r.a->GetTransform();
             t.SetLocalPosition({1, 2, 3});
             t.SetRotation(Quat::Euler(0, 45, 0));
             t.SetLocalScale({2, 2, 2});
         },
         false},
        {"renamed, tagged and put on a layer",
         [](Room& r) {
             // A cache that depends on names, tags or layers can't rely on this version, since
             // changing them does not show in it.
             r.a->SetName("Renamed");
             r.a->SetTag("Player");
             r.a->SetLayer(3);
         },
         false},
        {"activated while active, enabled while enabled",
         [](Room& r) {
             // Both are already on in a new Room, so these setters must not count as a change;
             // otherwise caches would be rebuilt for nothing.
             r.a->SetActive(true);
             r.plain->SetEnabled(true);
         },
         false},
        {"given the parent it has", [](Room& r) { r.leaf->GetTransform().SetParent(&r.a->GetTransform()); }, false},
        {"a destruction asked for but not yet due", [](Room& r) { r.scene.Destroy(r.a, 1.0f); }, false},
        {"frames whose updates only move things",
         [](Room& r) {
             r.scene.Step(0.02f);
             r.scene.Step(0.02f);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Room per case, because several changes destroy or move its objects.
        Room r;
        const std::uint64_t before = r.scene.GetHierarchyVersion();
        c.change(r);
        if (c.grows) {
            EXPECT_GT(r.scene.GetHierarchyVersion(), before);
        } else {
            EXPECT_EQ(r.scene.GetHierarchyVersion(), before);
        }
    }
}

TEST(HierarchyVersion, ADestructionCountsBeforeAndAfterItsOnDisableAndOnDestroy) {
    // A cache made from inside those calls sees what is being destroyed as gone, and is not trusted
    // once it really is gone.
    for (bool wholeObject : {true, false}) {
        SCOPED_TRACE(wholeObject ? "an object" : "a component");
        Room r;
        const std::uint64_t before = r.scene.GetHierarchyVersion();
        // Destroyed before r at the end of the pass, so the watcher that writes to it has to be
        // gone by then; both branches see to that, the first because Leaf is a child of A.
        std::vector<std::uint64_t> seen;
        auto& watcher = r.leaf->AddComponent<DestroyWatcher>();
        watcher.seen = &seen;
        if (wholeObject) {
            r.scene.DestroyImmediate(r.a);
        } else {
            r.scene.DestroyImmediate(&watcher);
        }
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_GT(seen[0], before);
        // OnDisable and OnDestroy see one and the same version, and the version grows again once
        // they are done. A cache stamped with seen[1] therefore no longer matches after the
        // destruction.
        EXPECT_EQ(seen[1], seen[0]);
        EXPECT_GT(r.scene.GetHierarchyVersion(), seen[1]);
    }
}

TEST(Transforms, AValueAlreadyThereLeavesThePoseAndItsCacheAlone) {
    struct Case {
        const char* name;
        std::function<void(Transform&)> set;
        bool moves;
    };
    // The values are measured against the pose given to parent below: position (0, 2, 3), scale 2,
    // no rotation. The quaternion (0, 0, 0, 2) normalises to (0, 0, 0, 1), the rotation already
    // there. -0.0f equals 0.0f under ==, yet it has to count as a move, so a setter that compared
    // with plain == would fail that case.
    const std::vector<Case> cases = {
        {"the same position", [](Transform& t) { t.SetLocalPosition({0, 2, 3}); }, false},
        {"the same rotation, not normalised", [](Transform& t) { t.SetLocalRotation({0, 0, 0, 2}); }, false},
        {"the same scale", [](Transform& t) { t.SetLocalScale({2, 2, 2}); }, false},
        {"the same world position", [](Transform& t) { t.SetPosition(t.GetPosition()); }, false},
        {"another position", [](Transform& t) { t.SetLocalPosition({0, 2, 3.5f}); }, true},
        {"negative zero for zero", [](Transform& t) { t.SetLocalPosition({-0.0f, 2, 3}); }, true},
        {"another rotation", [](Transform& t) { t.SetLocalEulerAngles({0, 10, 0}); }, true},
        {"another scale", [](Transform& t) { t.SetLocalScale({2, 2, 1}); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        Transform& parent = scene.CreateObject("Parent").GetTransform();
        Transform& child = scene.CreateObject("Child", &parent).GetTransform();
        parent.SetLocalPosition({0, 2, 3});
        parent.SetLocalScale({2, 2, 2});
        child.SetLocalPosition({0, 0, 1});
        // The child sits at z = 3 + 2 * 1 = 5 in the world, from the parent's position and scale.
        // Building the matrix now gives the cases a cached one to keep or drop.
        const Mat4 before = child.GetLocalToWorldMatrix();  // cached from here on
        const std::uint64_t parentVersion = parent.GetPoseVersion();
        const std::uint64_t childVersion = child.GetPoseVersion();
        c.set(parent);
        EXPECT_EQ(parent.GetPoseVersion() != parentVersion, c.moves);
        // The setter touches the parent alone; the child's pose version must follow, because its
        // world pose is derived from the parent's.
        EXPECT_EQ(child.GetPoseVersion() != childVersion, c.moves);
        if (!c.moves) {
            EXPECT_EQ(child.GetLocalToWorldMatrix().m, before.m);
        }
    }
}
