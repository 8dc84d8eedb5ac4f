#pragma once
// Shows what a control reports on a world-space text label: bound in the scene to a control's event
// list, it writes Prefix, the value and Suffix ("Lever: 75 %"), or a fixed word ("Button: down").
// Reversed shows a percentage from the other end of the control's travel (100 minus the value), for
// a control whose reading counts the other way from what the label says (a drawer: how far open).

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

#include <string>

namespace eng {
class Text;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class ValueLabel : public eng::Component {
public:
    eng::Ref<eng::Text> Label;  // none: the text on this object
    std::string Prefix;
    std::string Suffix;
    int Decimals = 0;           // digits after the point
    bool Reversed = false;      // shows 100 minus the value

    void Awake() override;

    void ShowValue(float value);
    void ShowText(std::string text);

    static void Reflect(eng::TypeBuilder<ValueLabel>& t);
};

} // namespace Orvo
