/*
 * Records which pointer events reach an object, so that a test can compare their sequence. The
 * handlers ignore the event data and pass a fixed word to one helper, which appends to a journal
 * held by the creator. Recorders given the same journal add to it in the order they are called, so
 * one list shows the order across several objects.
 */
#pragma once
// A component that handles every pointer event kind and writes "<object>.<Event>" to a journal.

#include "platform/scene/Component.h"
#include "platform/ui/EventHandlers.h"

#include <string>
#include <vector>

namespace testing_support {

class PointerRecorder : public eng::Component,
                        public eng::IPointerEnterHandler,
                        public eng::IPointerExitHandler,
                        public eng::IPointerDownHandler,
                        public eng::IPointerUpHandler,
                        public eng::IPointerClickHandler,
                        public eng::IBeginDragHandler,
                        public eng::IDragHandler,
                        public eng::IEndDragHandler {
public:
    explicit PointerRecorder(std::vector<std::string>& journal) : journal_(journal) {}

    void OnPointerEnter(eng::PointerEventData&) override { Write("Enter"); }
    void OnPointerExit(eng::PointerEventData&) override { Write("Exit"); }
    void OnPointerDown(eng::PointerEventData&) override { Write("Down"); }
    void OnPointerUp(eng::PointerEventData&) override { Write("Up"); }
    void OnPointerClick(eng::PointerEventData&) override { Write("Click"); }
    void OnBeginDrag(eng::PointerEventData&) override { Write("BeginDrag"); }
    void OnDrag(eng::PointerEventData&) override { Write("Drag"); }
    void OnEndDrag(eng::PointerEventData&) override { Write("EndDrag"); }

private:
    // An object named "Knob" that receives OnPointerDown adds "Knob.Down".
    void Write(const char* event) { journal_.push_back(GetGameObject().GetName() + "." + event); }

    // Refers to the caller's vector, which must outlive the component.
    std::vector<std::string>& journal_;
};

} // namespace testing_support
