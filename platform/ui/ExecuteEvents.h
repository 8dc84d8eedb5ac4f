#pragma once
// Delivery of one kind of pointer event to scene objects. An event kind is named by its handler
// interface (IPointerDownHandler, IDragHandler, ...). An object handles a kind when one of its
// active and enabled components implements the interface; the event goes to the first such
// component. Events sent to no object, or to an object that does not handle them, are dropped.

#include "platform/scene/GameObject.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/PointerEventData.h"

namespace eng {

// Calls the operation of handler interface H.
template <class H> struct EventFunction;
template <> struct EventFunction<IPointerEnterHandler> {
    static void Call(IPointerEnterHandler& h, PointerEventData& d) { h.OnPointerEnter(d); }
};
template <> struct EventFunction<IPointerExitHandler> {
    static void Call(IPointerExitHandler& h, PointerEventData& d) { h.OnPointerExit(d); }
};
template <> struct EventFunction<IPointerDownHandler> {
    static void Call(IPointerDownHandler& h, PointerEventData& d) { h.OnPointerDown(d); }
};
template <> struct EventFunction<IPointerUpHandler> {
    static void Call(IPointerUpHandler& h, PointerEventData& d) { h.OnPointerUp(d); }
};
template <> struct EventFunction<IPointerClickHandler> {
    static void Call(IPointerClickHandler& h, PointerEventData& d) { h.OnPointerClick(d); }
};
template <> struct EventFunction<IBeginDragHandler> {
    static void Call(IBeginDragHandler& h, PointerEventData& d) { h.OnBeginDrag(d); }
};
template <> struct EventFunction<IDragHandler> {
    static void Call(IDragHandler& h, PointerEventData& d) { h.OnDrag(d); }
};
template <> struct EventFunction<IEndDragHandler> {
    static void Call(IEndDragHandler& h, PointerEventData& d) { h.OnEndDrag(d); }
};

class ExecuteEvents {
public:
    // The first active and enabled component of `go` implementing H, or nullptr.
    template <class H> static H* GetHandler(const GameObject& go) {
        for (const auto& c : go.GetComponentList()) {
            if (auto* h = dynamic_cast<H*>(c.get()); h && c->IsActiveAndEnabled()) return h;
        }
        return nullptr;
    }

    template <class H> static bool CanHandle(const GameObject& go) { return GetHandler<H>(go) != nullptr; }

    // Sends the event to `target`; false when nothing received it.
    template <class H> static bool Execute(GameObject* target, PointerEventData& data) {
        if (!target) return false;
        H* handler = GetHandler<H>(*target);
        if (!handler) return false;
        EventFunction<H>::Call(*handler, data);
        return true;
    }

    // The nearest object at or above `root` that handles H, or nullptr.
    template <class H> static GameObject* GetEventHandler(GameObject* root) {
        for (GameObject* go = root; go; go = go->GetParentObject()) {
            if (CanHandle<H>(*go)) return go;
        }
        return nullptr;
    }
};

} // namespace eng
