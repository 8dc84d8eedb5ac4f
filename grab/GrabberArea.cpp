/*
 * Trigger entries and exits maintain a list without duplicates, and Update picks from it once a
 * frame. InArea can therefore lag behind a grab, an entry or an exit until the next Update, while
 * GetOpenGrabber answers from the current list.
 */
#include "grab/GrabberArea.h"

#include "grab/Grabber.h"
#include "platform/physics/Collider.h"
#include "platform/reflect/TypeBuilder.h"

#include <algorithm>

namespace Orvo {

Grabber* GrabberArea::GetOpenGrabber() const {
    for (const eng::Ref<Grabber>& grabber : grabbersInArea) {
        // An entry whose reference has become empty is skipped here but stays in the list.
        if (grabber && !grabber->HoldingItem()) return grabber.Get();
    }
    return nullptr;
}

void GrabberArea::Update() { InArea = GetOpenGrabber(); }

void GrabberArea::OnTriggerEnter(eng::Collider& other) {
    Grabber* grabber = other.GetComponent<Grabber>();
    if (!grabber) return;
    const bool known = std::any_of(grabbersInArea.begin(), grabbersInArea.end(),
                                   [grabber](const eng::Ref<Grabber>& g) { return g.Get() == grabber; });
    // Entries are not counted: a repeated entry keeps its first place, and one exit removes the
    // grabber.
    if (!known) grabbersInArea.emplace_back(grabber);
}

void GrabberArea::OnTriggerExit(eng::Collider& other) {
    const Grabber* grabber = other.GetComponent<Grabber>();
    if (!grabber) return;
    std::erase_if(grabbersInArea, [grabber](const eng::Ref<Grabber>& g) { return g.Get() == grabber; });
}

void GrabberArea::Reflect(eng::TypeBuilder<GrabberArea>& t) {
    t.State("InArea", &GrabberArea::InArea).State("grabbersInArea", &GrabberArea::grabbersInArea);
}

} // namespace Orvo
