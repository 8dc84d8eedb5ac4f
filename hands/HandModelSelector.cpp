/*
 * Turns a set index into visible hand models and the state that depends on them. Start picks the
 * first index and Update asks for the next one on a thumbstick press; both go through
 * ChangeHandsModel, which hides the outgoing set, brings the index into range and then updates the
 * animators, the IK body, the pointer and, on request, the settings. selectedHandGFX must still
 * name the outgoing set when ChangeHandsModel begins. The left holder alone decides how many sets
 * there are.
 */
#include "hands/HandModelSelector.h"

#include "hands/CharacterIK.h"
#include "hands/HandController.h"
#include "input/InputBridge.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/settings/SettingsStore.h"
#include "ui/UIPointer.h"

#include <algorithm>
#include <string>

namespace Orvo {

namespace {

// The model set whose pointer sits where the controller model's own pointer is.
constexpr std::string_view kControllerModelPrefix = "OculusTouchForQuestAndRift";

// Gives null for a missing holder or an index outside its children, so a right holder with fewer
// models than the left one shows nothing for the extra sets.
eng::GameObject* ChildAt(const eng::Transform* holder, int index) {
    if (!holder || index < 0 || index >= holder->GetChildCount()) return nullptr;
    return &holder->GetChild(index)->GetGameObject();
}

void SetShown(const eng::Transform* holder, int index, bool shown) {
    if (eng::GameObject* model = ChildAt(holder, index)) model->SetActive(shown);
}

HandController* ControllerAbove(const eng::Transform* holder) {
    const eng::Transform* parent = holder ? holder->GetParent() : nullptr;
    return parent ? parent->GetGameObject().GetComponent<HandController>() : nullptr;
}

} // namespace

void HandModelSelector::Reflect(eng::TypeBuilder<HandModelSelector>& t) {
    t.Field("DefaultHandsModel", &HandModelSelector::DefaultHandsModel)
        .Field("LoadHandSelectionFromPrefs", &HandModelSelector::LoadHandSelectionFromPrefs)
        .Field("RightThumbstickToggleHands", &HandModelSelector::RightThumbstickToggleHands)
        .Field("LeftHandGFXHolder", &HandModelSelector::LeftHandGFXHolder)
        .Field("RightHandGFXHolder", &HandModelSelector::RightHandGFXHolder)
        .State("_selectedHandGFX", &HandModelSelector::selectedHandGFX)
        .Field("IKBody", &HandModelSelector::IKBody)
        .State("uiPoint", &HandModelSelector::uiPoint);
}

void HandModelSelector::Start() {
    // The pointer has to be found before the first ChangeHandsModel, because fitPointer does
    // nothing while uiPoint is null. Passing false for save keeps a fallback chosen at start from
    // overwriting the stored value.
    uiPoint = GetComponentInChildren<UIPointer>();
    ChangeHandsModel(LoadHandSelectionFromPrefs ? storedSelection() : DefaultHandsModel, false);
}

int HandModelSelector::storedSelection() {
    const eng::SettingsStore* settings = GetScene().GetSystem<eng::SettingsStore>();
    // An integer is stored when the key reads the same whatever default is asked for.
    const bool stored = settings && settings->GetInt(SelectionKey, 0) == settings->GetInt(SelectionKey, 1);
    const int chosen = stored ? settings->GetInt(SelectionKey, DefaultHandsModel) : DefaultHandsModel;
    const int sets = LeftHandGFXHolder ? LeftHandGFXHolder->GetChildCount() : 0;
    // With three sets, a stored 2 is returned as it is. A stored 7 falls through to the default,
    // and a default of 5 is clamped to 2. With no sets the upper bound becomes 0, which keeps the
    // clamp's range valid.
    if (chosen >= 0 && chosen < sets) return chosen;
    // A value another version stored, or one that names no set of this scene.
    const int fallback = std::clamp(DefaultHandsModel, 0, std::max(sets - 1, 0));
    const std::string what =
        stored ? "the stored \"" + std::string(SelectionKey) + "\" " + std::to_string(chosen)
               : "nothing is stored under \"" + std::string(SelectionKey) + "\" and the default set " + std::to_string(chosen);
    eng::Log::Warning("HandModelSelector on " + GetGameObject().GetName() + ": " + what + " names none of the " +
                      std::to_string(sets) + " hand model sets; showing set " + std::to_string(fallback));
    return fallback;
}

void HandModelSelector::Update() {
    if (!RightThumbstickToggleHands) return;
    const InputBridge* input = InputBridge::Instance();
    // Stepping past the end relies on ChangeHandsModel: with three sets, 2 + 1 = 3 is out of range
    // and becomes 0.
    if (input && input->RightThumbstickDown) ChangeHandsModel(selectedHandGFX + 1, LoadHandSelectionFromPrefs);
}

void HandModelSelector::ChangeHandsModel(int childIndex, bool save) {
    const eng::Transform* left = LeftHandGFXHolder.Get();
    const eng::Transform* right = RightHandGFXHolder.Get();
    const int sets = left ? left->GetChildCount() : 0;
    SetShown(left, selectedHandGFX, false);
    SetShown(right, selectedHandGFX, false);

    selectedHandGFX = childIndex >= 0 && childIndex < sets ? childIndex : 0;
    SetShown(left, selectedHandGFX, true);
    SetShown(right, selectedHandGFX, true);

    HandController* leftHand = ControllerAbove(left);
    HandController* rightHand = ControllerAbove(right);
    eng::GameObject* leftModel = ChildAt(left, selectedHandGFX);
    eng::GameObject* rightModel = ChildAt(right, selectedHandGFX);
    // Both hands must have a controller, or neither animator changes. A side without a model or
    // animator gets null, so its HandAnimator does not keep pointing at the hidden model.
    if (leftHand && rightHand) {
        leftHand->HandAnimator = leftModel ? leftModel->GetComponentInChildren<eng::Animator>() : nullptr;
        rightHand->HandAnimator = rightModel ? rightModel->GetComponentInChildren<eng::Animator>() : nullptr;
    }
    if (CharacterIK* body = IKBody.Get()) {
        body->GetGameObject().SetActive(leftModel && leftModel->GetName().find("IK") != std::string::npos);
    }
    if (leftModel) fitPointer(leftModel->GetTransform(), selectedHandGFX);

    if (save) {
        if (eng::SettingsStore* settings = GetScene().GetSystem<eng::SettingsStore>()) {
            // Stores the index after wrapping, not childIndex, so a toggle past the end is saved
            // as 0.
            settings->SetInt(SelectionKey, selectedHandGFX, eng::SettingsStore::Durability::Flush);
        }
    }
}

void HandModelSelector::fitPointer(const eng::Transform& leftModel, int index) {
    UIPointer* pointer = uiPoint.Get();
    if (!pointer) return;
    eng::Transform& t = pointer->GetTransform();
    // The name test comes first, so a controller model gets its own pose at any index, 0 included.
    // Set 0 under another name matches neither branch and leaves the pointer as it was.
    if (leftModel.GetGameObject().GetName().starts_with(kControllerModelPrefix)) {
        t.SetLocalPosition({0.0f, 0.0f, 0.0462f});
        t.SetLocalEulerAngles({0.0f, -4.5f, 0.0f});
    } else if (index != 0) {
        t.SetLocalPosition({0.045f, 0.07f, 0.12f});
        t.SetLocalEulerAngles({-9.125f, 4.65f, 0.0f});
    }
}

} // namespace Orvo
