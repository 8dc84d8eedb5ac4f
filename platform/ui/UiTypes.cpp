/*
 * Fills a type registry with the UI enumerations and then the UI components, each under a string
 * name. The names are literals separate from the C++ identifiers, so renaming a class or
 * enumerator in code leaves its registered name as it was.
 */
#include "platform/ui/UiTypes.h"

#include "platform/reflect/TypeRegistry.h"
#include "platform/ui/BaseInputModule.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/GridPager.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace eng {

void RegisterUiTypes(TypeRegistry& registry) {
    // The type of Text's Alignment field. The list pairs all nine enumerators by hand, so one
    // added in Text.h needs its own pair here. Values come from the enumerators, not from their
    // place in the list.
    registry.RegisterEnum<TextAnchor>(
        "TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},     {"UpperCenter", TextAnchor::UpperCenter},
                       {"UpperRight", TextAnchor::UpperRight},   {"MiddleLeft", TextAnchor::MiddleLeft},
                       {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
                       {"LowerLeft", TextAnchor::LowerLeft},     {"LowerCenter", TextAnchor::LowerCenter},
                       {"LowerRight", TextAnchor::LowerRight}});
    // Name and enumerator are paired explicitly here too, so the pairs can be reordered without
    // changing what a name means.
    registry.RegisterEnum<RenderMode>("RenderMode", {{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
                                                     {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera},
                                                     {"WorldSpace", RenderMode::WorldSpace}});
    registry.RegisterEnum<SelectionState>("SelectionState", {{"Normal", SelectionState::Normal},
                                                             {"Highlighted", SelectionState::Highlighted},
                                                             {"Pressed", SelectionState::Pressed},
                                                             {"Selected", SelectionState::Selected},
                                                             {"Disabled", SelectionState::Disabled}});
    // RectTransform is a Transform rather than a Component added beside one, yet it is registered
    // by the same call as the components.
    registry.Register<RectTransform>("RectTransform");
    registry.Register<Canvas>("Canvas");
    registry.Register<CanvasGroup>("CanvasGroup");
    registry.Register<CanvasScaler>("CanvasScaler");
    // The base that Text and Image name in their Reflect functions through Base<Graphic>(); it is
    // registered ahead of both.
    registry.Register<Graphic>("Graphic");
    registry.Register<Text>("Text");
    registry.Register<Image>("Image");
    registry.Register<Button>("Button");
    registry.Register<GridLayoutGroup>("GridLayoutGroup");
    registry.Register<GridPager>("GridPager");
    registry.Register<EventSystem>("EventSystem");
    registry.Register<BaseInputModule>("BaseInputModule");
    registry.Register<GraphicRaycaster>("GraphicRaycaster");
}

} // namespace eng
