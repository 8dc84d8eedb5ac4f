#pragma once
// A light: directional (parallel rays along the object's forward axis, like the sun), point (from the
// object's position out to Range) or spot (a cone of SpotAngle degrees along the forward axis).
// Switching the component off puts it out. Lit materials take the brightest directional light and
// up to four point or spot lights, plus the render system's ambient light. The brightest directional
// light casts shadows when its Shadows say so (and the render system's shadows are on): a shadow map
// fitted to what each camera sees, shared by both eyes of a headset, with hard or filtered (soft)
// edges.

#include "platform/core/Color.h"
#include "platform/scene/Component.h"

namespace eng {

template <class T> class TypeBuilder;

enum class LightType { Spot = 0, Directional = 1, Point = 2 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

class Light : public Component {
public:
    LightType Type = LightType::Point;
    eng::Color Color = eng::Color::White();
    float Intensity = 1.0f;
    float Range = 10.0f;      // metres (point and spot)
    float SpotAngle = 30.0f;  // full cone angle, degrees (spot)
    LightShadows Shadows = LightShadows::None;  // directional lights only
    float ShadowStrength = 1.0f;  // 0..1: how much of the light a shadow takes away

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<Light>& t);

private:
    int registrySlot_ = -1;  // place in the scene's drawable registry
};

} // namespace eng
