#pragma once
// The UI event system of a scene: it runs its input module once per frame in the update phase and
// answers ray casts of pointer positions through every UI raycaster of its scene. A scene has one
// current event system; others in the same scene stay idle.

#include "platform/scene/Component.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/PointerEventData.h"

#include <vector>

namespace eng {

class BaseInputModule;

class EventSystem : public Component {
public:
    // The scene's current event system: the first one enabled (in the order they were enabled),
    // else the first one on an active object (so look-ups during loading find it), else nullptr.
    static EventSystem* GetCurrent(const Scene& scene);
    // The current event system of the active scene.
    static EventSystem* Current();

    // The module this system runs: the first active and enabled input module on its object.
    BaseInputModule* GetCurrentInputModule() const;

    // Casts the pointer's screen position through every enabled raycaster of this scene. `results`
    // is replaced by the hits, nearest canvas first and, within a canvas, the graphic drawn on top
    // first.
    void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results);

    void OnEnable() override;
    void OnDisable() override;
    // Runs the module's Process when this is the scene's current event system.
    void Update() override;

private:
    // The hits of one raycaster, a run of hits_.
    struct HitGroup {
        float Nearest;
        int SortingOrder;
        std::size_t Begin;
        std::size_t End;
    };
    std::vector<GraphicRaycaster::Hit> hits_;
    std::vector<HitGroup> groups_;
};

} // namespace eng
