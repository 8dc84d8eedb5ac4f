#include "platform/ui/BaseInputModule.h"

#include "platform/ui/EventSystem.h"
#include "platform/ui/ExecuteEvents.h"

#include <algorithm>

namespace eng {

EventSystem* BaseInputModule::GetEventSystem() const { return GetComponent<EventSystem>(); }

RaycastResult BaseInputModule::FindFirstRaycast(const std::vector<RaycastResult>& results) {
    auto first = std::find_if(results.begin(), results.end(), [](const RaycastResult& r) { return r.IsValid(); });
    return first != results.end() ? *first : RaycastResult{};
}

void BaseInputModule::HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnterTarget) {
    if (data.PointerEnter.Get() == newEnterTarget && newEnterTarget) return;
    // The pointer is now inside the new target and everything above it.
    std::vector<GameObject*> inside;
    for (GameObject* go = newEnterTarget; go; go = go->GetParentObject()) inside.push_back(go);
    auto isInside = [&inside](const GameObject* go) { return std::find(inside.begin(), inside.end(), go) != inside.end(); };

    // Exit, innermost first, to every object it was inside and no longer is.
    std::vector<Ref<GameObject>> left;
    std::erase_if(data.Hovered, [&](const Ref<GameObject>& h) {
        if (h && isInside(h.Get())) return false;
        if (h) left.push_back(h);
        return true;
    });
    data.PointerEnter = newEnterTarget;
    for (const Ref<GameObject>& go : left) ExecuteEvents::Execute<IPointerExitHandler>(go.Get(), data);

    // Enter, innermost first, to every object it is newly inside (below the common ancestor).
    std::vector<Ref<GameObject>> entered;
    for (GameObject* go : inside) {
        bool known = std::any_of(data.Hovered.begin(), data.Hovered.end(), [go](const Ref<GameObject>& h) { return h.Get() == go; });
        if (!known) entered.emplace_back(go);
    }
    data.Hovered.insert(data.Hovered.begin(), entered.begin(), entered.end());
    for (const Ref<GameObject>& go : entered) ExecuteEvents::Execute<IPointerEnterHandler>(go.Get(), data);
}

} // namespace eng
