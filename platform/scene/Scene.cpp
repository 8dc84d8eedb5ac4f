/*
 * Drives a scene's life: making objects, awakening and starting their components, stepping the
 * frame and tearing things down. Objects sit in one slot list and components in phase lists and a
 * start queue; each remembers its index there, so removal needs no search. A removed entry leaves
 * a null in its slot instead of shifting the rest, because callbacks may change a list while a
 * loop walks it, and a later compaction closes the gaps. Destroy holds weak references until the
 * end of Step, whereas DestroyImmediate acts at once; both end in DestroyNow.
 */
#include "platform/scene/Scene.h"

#include "platform/core/Log.h"

#include <algorithm>

namespace eng {
namespace {
// Scenes alive, oldest first; the newest is the active one.
std::vector<Scene*>& LiveScenes() {
    // Built on the first call, so a scene constructed during static initialization still finds the
    // list ready.
    static std::vector<Scene*> scenes;
    return scenes;
}
} // namespace

Scene::Scene(std::string name, Role role) : name_(std::move(name)), role_(role), routines_(clock_) {
    if (role_ == Role::Holder) {
        constructionDepth_ = 1;  // never closed: nothing here is awoken
    } else {
        LiveScenes().push_back(this);
    }
}

Scene::~Scene() {
    // Objects first (their OnDisable and OnDestroy may still use services and systems), then
    // services, then systems, then routines.
    ++constructionDepth_;  // nothing made while unloading is awoken
    services_.Close();     // nor is any service made
    while (!roots_.empty()) DestroyNow(roots_.back()->GetGameObject());
    objects_.clear();
    services_.Clear();
    systems_.clear();
    // Last, so that Active() can still return this scene to callbacks that run during the
    // teardown.
    std::erase(LiveScenes(), this);
}

Scene* Scene::Active() { return LiveScenes().empty() ? nullptr : LiveScenes().back(); }

// ---- objects ---------------------------------------------------------------------------------

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& go = *object;
    // The size before the push is the slot the object is about to take; ReleaseObject uses it to
    // empty that slot.
    go.sceneIndex_ = objects_.size();
    objects_.push_back(std::move(object));
    ++liveObjects_;
    MarkHierarchyChanged();
    Transform& t = go.GetTransform();
    if (parent) {
        t.parent_ = parent;
        parent->children_.push_back(&t);
        go.activeInHierarchy_ = parent->GetGameObject().GetActiveInHierarchy();
    } else {
        roots_.push_back(&t);
    }
    // The weak reference lets AwakenPending skip an object destroyed before the outermost scope
    // closes.
    if (constructionDepth_ > 0 && role_ == Role::Live) constructed_.emplace_back(&go);
    return go;
}

void Scene::AddRoot(Transform& t) { roots_.push_back(&t); }
void Scene::RemoveRoot(Transform& t) { std::erase(roots_, &t); }

GameObject* Scene::Find(std::string_view name) const {
    if (name.find('/') != std::string_view::npos) {
        GameObject* go = FindByPath(name);
        // The path look-up also returns inactive objects, so the active check is made here.
        return go && go->GetActiveInHierarchy() ? go : nullptr;
    }
    for (const auto& go : objects_) {
        if (go && !go->destroying_ && go->activeInHierarchy_ && go->GetName() == name) return go.get();
    }
    return nullptr;
}

GameObject* Scene::FindByPath(std::string_view path) const {
    // "Room/Board/Button" splits into the root name "Room" and the rest "Board/Button", which is
    // searched below that root. A root of the right name without the rest does not end the search,
    // since another root may share its name.
    std::size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (Transform* root : roots_) {
        if (root->GetGameObject().GetName() != rootName || root->GetGameObject().destroying_) continue;
        if (slash == std::string_view::npos) return &root->GetGameObject();
        if (Transform* found = root->Find(path.substr(slash + 1))) return &found->GetGameObject();
    }
    return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    for (const auto& go : objects_) {
        if (go && !go->destroying_ && go->activeInHierarchy_ && go->CompareTag(tag)) return go.get();
    }
    return nullptr;
}

std::vector<GameObject*> Scene::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& go : objects_) {
        if (go && !go->destroying_ && go->activeInHierarchy_ && go->CompareTag(tag)) out.push_back(go.get());
    }
    return out;
}

// ---- destruction ------------------------------------------------------------------------------

void Scene::Destroy(Object* target, float delaySeconds) {
    if (!target) return;
    if (delaySeconds > 0.0f) {
        // Due times are in scaled time: a delay of 2.5 asked at Time 10 falls due at 12.5, and a
        // TimeScale of 0 holds it back.
        delayedDestroy_.push_back({Ref<Object>(target), clock_.Time + delaySeconds});
    } else {
        pendingDestroy_.emplace_back(target);
    }
}

void Scene::DestroyImmediate(Object* target) {
    if (auto* go = dynamic_cast<GameObject*>(target)) {
        DestroyNow(*go);
    } else if (auto* c = dynamic_cast<Component*>(target)) {
        DestroyNow(*c);
    }
    // Empty slots are tolerated until they outnumber the live objects, which keeps bulk
    // destruction from renumbering the list each time. With 65 dead and 50 live it compacts; with
    // 65 dead and 1000 live it waits for the end of Step.
    if (deadSlots_ > 64 && deadSlots_ > liveObjects_) CompactObjects();
}

void Scene::ShutDown(Component& c) {
    // Set before the callbacks, so a destruction of the same component requested from within them
    // returns early.
    c.destroying_ = true;
    routines_.StopAllOf(&c);
    if (c.enabledDelivered_) {
        // Cleared before the call, so OnDisable is not delivered a second time if the callback
        // leads back here.
        c.enabledDelivered_ = false;
        c.OnDisable();
    }
    // A component that was never awoken gets no OnDestroy.
    if (c.awoken_) c.OnDestroy();
    Unregister(c);
}

void Scene::DestroyNow(Component& c) {
    if (c.isTransform_) {
        Log::Warning("A transform cannot be destroyed on its own; destroy its object instead.");
        return;
    }
    if (c.destroying_) return;
    MarkHierarchyChanged();
    ShutDown(c);
    auto& list = c.GetGameObject().components_;
    // Looked up after ShutDown because its callbacks may have changed the component list. Erasing
    // the entry frees the component, so c must not be used afterwards.
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);
    MarkHierarchyChanged();
}

void Scene::DestroyNow(GameObject& go) {
    if (go.destroying_) return;
    // Mark the whole hierarchy first so look-ups stop finding it while its components shut down.
    std::vector<GameObject*> hierarchy;
    go.VisitHierarchy(true, [&](const GameObject& g) {
        hierarchy.push_back(const_cast<GameObject*>(&g));
        return true;
    });
    for (GameObject* g : hierarchy) g->destroying_ = true;
    MarkHierarchyChanged();
    // Callbacks run by ShutDown may destroy other objects, so each one is reached through a
    // reference that reads null once it is gone.
    std::vector<Ref<GameObject>> refs(hierarchy.begin(), hierarchy.end());
    for (auto& ref : refs) {
        GameObject* g = ref.Get();
        if (!g) continue;
        // By index with the size read each time, as OnDisable or OnDestroy may change this list.
        for (std::size_t i = 0; i < g->components_.size(); ++i) {
            Component& c = *g->components_[i];
            if (!c.isTransform_ && !c.destroying_) ShutDown(c);
        }
    }
    // Unlinked before release, so neither the parent nor the root list keeps a pointer to the
    // freed transform.
    Transform& t = go.GetTransform();
    if (t.parent_) {
        std::erase(t.parent_->children_, &t);
        t.parent_ = nullptr;
    } else {
        RemoveRoot(t);
    }
    ReleaseObject(go);
    MarkHierarchyChanged();
}

void Scene::ReleaseObject(GameObject& go) {
    Transform& t = go.GetTransform();
    // Children first; each removes itself from this list's copy.
    std::vector<Transform*> children = std::move(t.children_);
    for (Transform* child : children) {
        child->parent_ = nullptr;
        ReleaseObject(child->GetGameObject());
    }
    std::size_t index = go.sceneIndex_;
    // The slot stays behind as null, which keeps the sceneIndex_ of later objects valid until
    // CompactObjects renumbers them.
    objects_[index].reset();
    --liveObjects_;
    ++deadSlots_;
}

void Scene::CompactObjects() {
    std::erase_if(objects_, [](const auto& p) { return !p; });
    for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->sceneIndex_ = i;
    deadSlots_ = 0;
}

// ---- components and phases --------------------------------------------------------------------

void Scene::Register(Component& c) {
    for (int phase = 0; phase < FramePhaseCount; ++phase) {
        if (c.phases_.Has(static_cast<FramePhase>(phase))) phases_[phase].Add(c);
    }
}

void Scene::Unregister(Component& c) {
    for (auto& phase : phases_) phase.Remove(c);
    if (c.startQueueIndex_ >= 0) {
        // Nulled, not erased: later entries keep their recorded indices and RunStarts may be
        // walking the queue.
        startQueue_[static_cast<std::size_t>(c.startQueueIndex_)] = nullptr;
        c.startQueueIndex_ = -1;
    }
}

void Scene::QueueStart(Component& c) {
    if (c.startQueueIndex_ >= 0) return;
    c.startQueueIndex_ = static_cast<int>(startQueue_.size());
    startQueue_.push_back(&c);
}

void Scene::RunStarts() {
    // Components enabled during a Start are started in the same pass.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i];
        if (!c) continue;
        // Reset before Start runs, so the component counts as no longer queued.
        c->startQueueIndex_ = -1;
        // A component disabled since it was queued is dropped from the queue unstarted.
        if (c->enabledDelivered_ && !c->started_) {
            c->started_ = true;
            c->Start();
        }
    }
    startQueue_.clear();
}

void Scene::PhaseList::Add(Component& c) {
    std::vector<Component*>& items = bands_[static_cast<std::size_t>(c.band_)];
    c.phaseIndex_[phase_] = static_cast<int>(items.size());
    items.push_back(&c);
    ++members_;
}

void Scene::PhaseList::Remove(Component& c) {
    int index = c.phaseIndex_[phase_];
    // A negative index means the component is not in this phase, so Unregister can call this on
    // each list.
    if (index < 0) return;
    bands_[static_cast<std::size_t>(c.band_)][static_cast<std::size_t>(index)] = nullptr;
    c.phaseIndex_[phase_] = -1;
    --members_;
    dirty_ = true;
}

// Slides the survivors down in order and rewrites their indices: A, null, C becomes A at 0 and C
// at 1, and the band shrinks to two.
void Scene::PhaseList::Compact() {
    for (std::vector<Component*>& items : bands_) {
        std::size_t out = 0;
        for (Component* c : items) {
            if (!c) continue;
            c->phaseIndex_[phase_] = static_cast<int>(out);
            items[out++] = c;
        }
        items.resize(out);
    }
    dirty_ = false;
}

template <class F> void Scene::PhaseList::Run(F&& call) {
    ++running_;
    for (std::vector<Component*>& items : bands_) {
        // By index: a call may add components (to any band; they start next frame).
        for (std::size_t i = 0; i < items.size(); ++i) {
            Component* c = items[i];
            if (!c || !c->enabledDelivered_ || !c->started_) continue;
            call(*c);
        }
    }
    // Runs can nest, and compacting would move entries under an outer loop's index, so the gaps
    // wait for the outermost run to finish.
    if (--running_ == 0 && dirty_) Compact();
}

// ---- the frame --------------------------------------------------------------------------------

void Scene::Step(float frameSeconds) {
    clock_.FrameCount++;
    clock_.UnscaledDeltaTime = frameSeconds;
    clock_.UnscaledTime += frameSeconds;
    // Clamped first, then scaled: with a maximum of 0.1 and a scale of 0.5, a frame of 0.4 seconds
    // moves Time by 0.05 but UnscaledTime by the full 0.4.
    clock_.DeltaTime = std::min(frameSeconds, clock_.MaximumDeltaTime) * clock_.TimeScale;
    clock_.Time += clock_.DeltaTime;

    // Before the fixed steps, so that components started here already take part in this frame's
    // FixedUpdate.
    RunStarts();
    RunFixedSteps();
    for (std::size_t i = 0; i < systems_.size(); ++i) {
        if (SceneSystem* s = systems_[i].hooks) s->Poll(*this);
    }
    phases_[static_cast<int>(FramePhase::Update)].Run([](Component& c) { c.Update(); });
    routines_.ResumeAfterUpdate();
    phases_[static_cast<int>(FramePhase::LateUpdate)].Run([](Component& c) { c.LateUpdate(); });
    for (std::size_t i = 0; i < systems_.size(); ++i) {
        if (SceneSystem* s = systems_[i].hooks) s->Render(*this);
    }
    routines_.ResumeEndOfFrame();

    // Deferred destruction: what was asked this frame, and delayed destructions that are due.
    for (auto& d : delayedDestroy_) {
        if (d.time <= clock_.Time) pendingDestroy_.push_back(std::move(d.target));
    }
    std::erase_if(delayedDestroy_, [](const DelayedDestroy& d) { return !d.target; });
    // OnDisable and OnDestroy may ask for more destructions. These land in the emptied list and
    // are handled by another round in the same frame.
    while (!pendingDestroy_.empty()) {
        std::vector<Ref<Object>> batch = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (auto& target : batch) {
            if (Object* o = target.Get()) DestroyImmediate(o);
        }
    }
    if (deadSlots_ > 0) CompactObjects();
}

void Scene::RunFixedSteps() {
    // Without a positive step the loop below would never catch up with Time.
    if (clock_.FixedDeltaTime <= 0.0f) return;
    const float frameDelta = clock_.DeltaTime;
    // Takes as many steps as fit. With a step of 0.02, FixedTime 1.00 and Time 1.05, it runs to
    // 1.02 and 1.04 and leaves 0.01 for a later frame. The small tolerance keeps rounding from
    // postponing a step that is just due.
    while (clock_.FixedTime + clock_.FixedDeltaTime <= clock_.Time + 1e-7) {
        clock_.FixedTime += clock_.FixedDeltaTime;
        clock_.InFixedStep = true;
        // Code run within the step reads the fixed length as DeltaTime; the frame's own value is
        // put back after each step.
        clock_.DeltaTime = clock_.FixedDeltaTime;
        phases_[static_cast<int>(FramePhase::FixedUpdate)].Run([](Component& c) { c.FixedUpdate(); });
        for (std::size_t i = 0; i < systems_.size(); ++i) {
            if (SceneSystem* s = systems_[i].hooks) s->FixedStep(*this, clock_.FixedDeltaTime);
        }
        routines_.ResumeAfterFixedStep();
        clock_.InFixedStep = false;
        clock_.DeltaTime = frameDelta;
    }
}

// ---- loading ----------------------------------------------------------------------------------

Scene::ConstructionScope::ConstructionScope(Scene& scene) : scene_(scene) { ++scene_.constructionDepth_; }

Scene::ConstructionScope::~ConstructionScope() {
    // Inner scopes merely lower the count. A holder scene starts at 1, so its count does not reach
    // zero here.
    if (--scene_.constructionDepth_ == 0) scene_.AwakenPending();
}

void Scene::AwakenPending() {
    // Taken out first, because awakening may open new scopes that fill constructed_ and call this
    // method again.
    std::vector<Ref<GameObject>> made = std::move(constructed_);
    constructed_.clear();
    for (auto& ref : made) {
        GameObject* go = ref.Get();
        if (!go) continue;
        // By index, since awakening a component may add others to the same object.
        for (std::size_t i = 0; i < go->components_.size(); ++i) go->components_[i]->RefreshEnabledState();
    }
}

} // namespace eng
