#include "scene/FPSText.h"

#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Text.h"

#include <cmath>
#include <string>

namespace Orvo {
namespace {

constexpr float kSmoothing = 0.1f;        // share of each new frame time in the smoothed one
constexpr float kShortestFrame = 1e-6f;   // below this (a million frames a second) nothing is shown

} // namespace

void FPSText::Start() { text = GetComponent<eng::Text>(); }

void FPSText::Update() {
    const float frame = GetClock().UnscaledDeltaTime;
    if (frame > 0.0f) deltaTime += (frame - deltaTime) * kSmoothing;
}

void FPSText::LateUpdate() {
    eng::Text* label = text.Get();
    if (!label || deltaTime < kShortestFrame) return;
    // The nearest whole number: a steady 72 Hz smooths to a hair off 1/72 s, which must read 72.
    label->SetText(std::to_string(std::lround(1.0f / deltaTime)) + " FPS");
}

void FPSText::Reflect(eng::TypeBuilder<FPSText>& t) { t.State("text", &FPSText::text).State("deltaTime", &FPSText::deltaTime); }

} // namespace Orvo
