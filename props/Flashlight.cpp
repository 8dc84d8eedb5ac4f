/*
 * Maps the trigger pull to a light and a sliding switch. Start stores the switch's resting
 * position, and later moves are computed from that stored value, not from the current position, so
 * they do not add up from frame to frame.
 */
#include "props/Flashlight.h"

#include "platform/reflect/TypeBuilder.h"
#include "platform/render/Light.h"
#include "platform/scene/Transform.h"

namespace Orvo {

void Flashlight::Start() {
    if (eng::Transform* button = LightSwitch.Get()) originalSwitchPosition = button->GetLocalPosition();
    // Dark until a hand pulls the trigger.
    if (eng::Light* light = SpotLight.Get()) light->SetEnabled(false);
}

void Flashlight::OnTrigger(float triggerValue) {
    if (eng::Light* light = SpotLight.Get()) light->SetEnabled(triggerValue > TriggerOn);
    if (eng::Transform* button = LightSwitch.Get()) {
        // With a start X of 0.02, a half pull puts the switch at 0.01 and a full pull at 0.02; Y
        // and Z stay as stored.
        button->SetLocalPosition({originalSwitchPosition.x * triggerValue, originalSwitchPosition.y, originalSwitchPosition.z});
    }
}

void Flashlight::OnTriggerUp() {
    if (eng::Light* light = SpotLight.Get()) light->SetEnabled(false);
    if (eng::Transform* button = LightSwitch.Get()) button->SetLocalPosition(originalSwitchPosition);
    GrabbableEvents::OnTriggerUp();
}

void Flashlight::Reflect(eng::TypeBuilder<Flashlight>& t) {
    using C = Flashlight;
    t.Base<GrabbableEvents>()
        .Field("SpotLight", &C::SpotLight)
        .Field("LightSwitch", &C::LightSwitch)
        .State("originalSwitchPosition", &C::originalSwitchPosition);
}

} // namespace Orvo
