#pragma once
// Sits on an object under a controller anchor (typically the hand model's root). Once the connected
// controller model is known, it looks the model up in the offset table and adds that model's
// position and rotation offsets for its hand to the object's local pose, once.

#include "input/ControllerHand.h"
#include "input/ControllerOffset.h"
#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"

#include <optional>
#include <string>
#include <vector>

namespace eng {
template <class T> class TypeBuilder;
}

namespace Orvo {

class ControllerOffsetHelper : public eng::Component {
public:
    Orvo::ControllerHand ControllerHand = Orvo::ControllerHand::Right;  // which hand's offsets apply
    std::string thisControllerModel;                // the controller model name, once known
    std::optional<ControllerOffset> thisOffset;     // the record found for it
    std::vector<ControllerOffset> ControllerOffsets;  // the table

    void Start() override;

    // Applies the offsets of the known model.
    virtual void OnControllerFound();
    // The first record, in table order, whose name the model name begins with (letter case counts).
    virtual std::optional<ControllerOffset> GetControllerOffset(const std::string& controllerName);
    // Replaces the table with the built-in one.
    virtual void DefineControllerOffsets();

    static void Reflect(eng::TypeBuilder<ControllerOffsetHelper>& t);

private:
    eng::Routine WaitForController();
};

} // namespace Orvo
