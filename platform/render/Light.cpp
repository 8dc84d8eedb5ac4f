/*
 * Lists a light in its scene's registry while it is enabled and exposes its settings by name;
 * registrySlot_ carries its place from joining to leaving.
 */
#include "platform/render/Light.h"

#include "platform/reflect/TypeBuilder.h"
#include "platform/render/DrawableRegistry.h"

namespace eng {

void Light::OnEnable() { DrawableRegistry::Join(*this, registrySlot_); }
void Light::OnDisable() { DrawableRegistry::Leave(*this, registrySlot_); }

// registrySlot_ is left out, since it only means something within the current list.
void Light::Reflect(TypeBuilder<Light>& t) {
    t.Field("Type", &Light::Type)
        .Field("Color", &Light::Color)
        .Field("Intensity", &Light::Intensity)
        .Field("Range", &Light::Range)
        .Field("SpotAngle", &Light::SpotAngle)
        .Field("Shadows", &Light::Shadows)
        .Field("ShadowStrength", &Light::ShadowStrength);
}

} // namespace eng
