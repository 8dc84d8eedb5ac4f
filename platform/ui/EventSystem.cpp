/*
 * Picks one event system per scene, runs its input module and orders the hits of that scene's
 * raycasters. Enabled systems of all scenes share one list, which OnEnable and OnDisable keep up
 * to date and GetCurrent searches. RaycastAll works in the member buffers hits_ and groups_, which
 * keep their capacity between casts, so it must not be re-entered on the same system.
 */
#include "platform/ui/EventSystem.h"

#include "platform/scene/Scene.h"
#include "platform/ui/BaseInputModule.h"
#include "platform/ui/Canvas.h"

#include <algorithm>

namespace eng {
namespace {

std::vector<EventSystem*>& EnabledList() {
    static std::vector<EventSystem*> list;
    return list;
}

} // namespace

EventSystem* EventSystem::GetCurrent(const Scene& scene) {
    for (EventSystem* system : EnabledList()) {
        if (&system->GetScene() == &scene) return system;
    }
    return scene.FindObjectOfType<EventSystem>();
}

EventSystem* EventSystem::Current() {
    Scene* scene = Scene::Active();
    return scene ? GetCurrent(*scene) : nullptr;
}

void EventSystem::OnEnable() { EnabledList().push_back(this); }

void EventSystem::OnDisable() { std::erase(EnabledList(), this); }

BaseInputModule* EventSystem::GetCurrentInputModule() const {
    for (BaseInputModule* module : GetGameObject().GetComponents<BaseInputModule>()) {
        if (module->IsActiveAndEnabled()) return module;
    }
    return nullptr;
}

void EventSystem::Update() {
    if (GetCurrent(GetScene()) != this) return;
    if (BaseInputModule* module = GetCurrentInputModule()) module->Process();
}

void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) {
    results.clear();
    hits_.clear();
    groups_.clear();
    for (GraphicRaycaster* raycaster : GraphicRaycaster::GetEnabled()) {
        if (&raycaster->GetScene() != &GetScene()) continue;
        std::size_t begin = hits_.size();
        raycaster->Raycast(data.Position, hits_);
        if (hits_.size() == begin) continue;
        // Taken only after Raycast, whose appends may reallocate hits_; the skip above keeps
        // min_element from yielding an end iterator that is then dereferenced.
        auto first = hits_.begin() + static_cast<std::ptrdiff_t>(begin);
        std::stable_sort(first, hits_.end(), [](const GraphicRaycaster::Hit& a, const GraphicRaycaster::Hit& b) { return a.Depth > b.Depth; });
        float nearest = std::min_element(first, hits_.end(), [](const GraphicRaycaster::Hit& a, const GraphicRaycaster::Hit& b) {
                            return a.Result.Distance < b.Result.Distance;
                        })->Result.Distance;
        // Hits imply an event camera, which GetEventCamera returns only when there is a canvas, so
        // GetCanvas is not null here.
        groups_.push_back({nearest, raycaster->GetCanvas()->SortingOrder, begin, hits_.size()});
    }
    std::stable_sort(groups_.begin(), groups_.end(), [](const HitGroup& a, const HitGroup& b) {
        // Groups move whole: a canvas with hits at 2 and 6 goes entirely before one hit at 3.
        // SortingOrder only settles equal distances.
        if (a.Nearest != b.Nearest) return a.Nearest < b.Nearest;
        return a.SortingOrder > b.SortingOrder;
    });
    for (const HitGroup& group : groups_) {
        for (std::size_t i = group.Begin; i < group.End; ++i) results.push_back(hits_[i].Result);
    }
}

} // namespace eng
