/*
 * Switches its object off on Awake unless the scene's Application is in development mode.
 */
#include "platform/desktop/DevelopmentOnly.h"

#include "platform/desktop/Application.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace eng {

void DevelopmentOnly::Awake() {
    const Application* app = GetScene().GetSystem<Application>();
    // A scene without an Application counts as a plain run.
    if (!app || !app->IsDevelopmentMode()) GetGameObject().SetActive(false);
}

void DevelopmentOnly::Reflect(TypeBuilder<DevelopmentOnly>&) {}

} // namespace eng
