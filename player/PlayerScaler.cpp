/*
 * Resizes a list of objects together while the right stick is pushed up or down or a key is held.
 */
#include "player/PlayerScaler.h"

#include "input/InputBridge.h"
#include "platform/core/Mathf.h"
#include "platform/desktop/DesktopInput.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"

namespace Orvo {

void PlayerScaler::Update() {
    const InputBridge* bridge = InputBridge::Instance();
    const float stickY = bridge ? bridge->RightThumbstickAxis.y : 0.0f;
    const eng::DesktopInput* keys = GetScene().GetSystem<eng::DesktopInput>();
    const auto held = [keys](eng::KeyCode key) { return keys && keys->GetKey(key); };
    const float dt = GetClock().DeltaTime;
    // The scale changes by 1 per second, so half a second takes 1.0 to 0.5. Shrinking is tested
    // first and wins if both directions are held.
    if (stickY < -0.5f || held(eng::KeyCode::H)) {
        Scale -= dt;
    } else if (stickY > 0.5f || held(eng::KeyCode::J)) {
        Scale += dt;
    }
    // Runs without input too, so a Scale set from outside is also brought into range before it is
    // applied.
    Scale = eng::Mathf::Clamp(Scale, 0.1f, 2.0f);
    for (const eng::Ref<eng::Transform>& object : ScaleObjects) {
        if (eng::Transform* t = object.Get()) t->SetLocalScale({Scale, Scale, Scale});
    }
}

void PlayerScaler::Reflect(eng::TypeBuilder<PlayerScaler>& t) {
    t.Field("ScaleObjects", &PlayerScaler::ScaleObjects).Field("Scale", &PlayerScaler::Scale);
}

} // namespace Orvo
