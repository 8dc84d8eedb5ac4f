#pragma once
// Switches between hand model sets: each set is one child of the left holder and the child at the
// same place in the right holder. It shows the chosen set, hands its animators to the hands'
// HandControllers, shows the IK body only for a set whose name has "IK" in it, fits the UI pointer
// to the set, and keeps the choice in the settings store ("HandSelection"), from which it restores
// it at start. A stored choice that names no set selects DefaultHandsModel, kept within the sets.

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
class Transform;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class CharacterIK;
class UIPointer;

class HandModelSelector : public eng::Component {
public:
    static constexpr const char* SelectionKey = "HandSelection";

    int DefaultHandsModel = 1;              // the set used when nothing is stored
    bool LoadHandSelectionFromPrefs = true; // restore the stored set at start, store each toggle
    bool RightThumbstickToggleHands = false;// a right thumbstick press shows the next set
    eng::Ref<eng::Transform> LeftHandGFXHolder;
    eng::Ref<eng::Transform> RightHandGFXHolder;
    eng::Ref<CharacterIK> IKBody;           // shown only with a set named with "IK"
    eng::Ref<UIPointer> uiPoint;            // found among the children at start

    int GetSelectedHandGFX() const { return selectedHandGFX; }

    void Start() override;
    void Update() override;

    // Shows set `childIndex` (the first set for an index past the last), and stores the index when
    // `save`.
    void ChangeHandsModel(int childIndex, bool save);

    static void Reflect(eng::TypeBuilder<HandModelSelector>& t);

private:
    int storedSelection();
    void fitPointer(const eng::Transform& leftModel, int index);

    int selectedHandGFX = 0;
};

} // namespace Orvo
