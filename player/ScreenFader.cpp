/*
 * Covers the view with a coloured panel hung in front of the main camera and changes its alpha
 * over time. A scene load builds the panel through initialize and, if asked, fades it away; fades
 * in either direction go through StartFade, which keeps a single routine running. The canvas
 * group's alpha is the only record of the current level, and updateImageAlpha is where it is
 * written.
 */
#include "player/ScreenFader.h"

#include "platform/reflect/TypeBuilder.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace Orvo {
namespace {

constexpr float PanelDistance = 0.011f;  // in front of the camera, metres
constexpr float PanelSize = 0.1f;        // width and height at that distance, metres

} // namespace

void ScreenFader::OnEnable() {
    loadedToken = GetScene().AddLoadedListener([this](eng::Scene&) { OnSceneLoaded(); });
}

void ScreenFader::OnDisable() {
    // The listener captures this object, so it must be removed before the object can go away.
    GetScene().RemoveLoadedListener(loadedToken);
    loadedToken = 0;
}

void ScreenFader::OnSceneLoaded() {
    initialize();
    if (FadeOnSceneLoaded) FadeFromColor();
}

void ScreenFader::FadeFromColor() {
    initialize();
    updateImageAlpha(FadeColor.a);
    DoFadeOut();
}

void ScreenFader::initialize() {
    // The panel is built once; a FadeColor changed later does not reach its image, since the
    // colour is copied only here.
    if (fadeObject) return;
    const eng::Camera* camera = eng::Camera::Main(GetScene());
    eng::Transform& parent = camera ? camera->GetTransform() : GetTransform();
    // A camera that clips nearer than the panel's place gets the panel just past its near plane,
    // grown so that it covers the same view.
    const float near = camera ? camera->NearClipPlane : 0.0f;
    // Takes over once the near plane lies beyond 0.01: at 0.3 the panel sits at 0.33 with scale
    // 30, so it is 3 m wide and fills the same angle as 0.1 m at 0.011.
    const float distance = std::max(PanelDistance, near * 1.1f);
    const float scale = distance / PanelDistance;

    eng::GameObject& panel = GetScene().CreateObject("ScreenFader", &parent);
    auto& rect = panel.AddComponent<eng::RectTransform>();
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta({PanelSize, PanelSize});
    rect.SetLocalPosition({0.0f, 0.0f, distance});
    rect.SetLocalRotation(eng::Quat::Identity());
    rect.SetLocalScale({scale, scale, scale});
    panel.AddComponent<eng::Canvas>().RenderMode = eng::RenderMode::WorldSpace;
    canvasGroup = &panel.AddComponent<eng::CanvasGroup>();
    auto& image = panel.AddComponent<eng::Image>();
    image.Color = FadeColor;
    image.RaycastTarget = false;
    fadeImage = &image;
    fadeObject = &panel;
    // A new panel starts clear: without the load's fade nothing has asked for it to show.
    updateImageAlpha(0.0f);
}

float ScreenFader::GetFadeLevel() const {
    const eng::CanvasGroup* group = canvasGroup.Get();
    return group ? group->Alpha : 0.0f;
}

void ScreenFader::DoFadeIn() { StartFade(1.0f); }

void ScreenFader::DoFadeOut() { StartFade(0.0f); }

void ScreenFader::SetFadeLevel(float fadeLevel) { StartFade(fadeLevel); }

void ScreenFader::StartFade(float target) {
    // Two routines would pull the alpha against each other, so the old one stops first. The new
    // one starts from the level reached, which avoids a jump.
    StopRoutine(fadeRoutine);
    fadeRoutine = StartRoutine(fadeTo(GetFadeLevel(), target));
}

eng::Routine ScreenFader::fadeTo(float from, float to) {
    float alpha = from;
    updateImageAlpha(alpha);
    while (alpha != to) {
        const float step = FadeSpeed * GetClock().DeltaTime;
        // The clamp lands exactly on the target, which the loop's != test relies on: with steps of
        // 0.12 the level goes from 0.96 to 1, not 1.08. FadeSpeed must be above zero or the loop
        // does not end.
        alpha = to > from ? std::min(alpha + step, to) : std::max(alpha - step, to);
        updateImageAlpha(alpha);
        co_await eng::EndOfFrame();
    }
    co_await eng::EndOfFrame();
}

void ScreenFader::updateImageAlpha(float alphaValue) {
    eng::CanvasGroup* group = canvasGroup.Get();
    if (!group) return;
    eng::GameObject& panel = group->GetGameObject();
    if (!panel.GetActiveSelf()) panel.SetActive(true);
    group->Alpha = alphaValue;
    // A fully clear panel is switched off. The fade routine belongs to this component and not to
    // the panel, so it carries on, and the next level above zero switches the panel on again.
    if (alphaValue == 0.0f) panel.SetActive(false);
}

void ScreenFader::Reflect(eng::TypeBuilder<ScreenFader>& t) {
    t.Field("FadeOnSceneLoaded", &ScreenFader::FadeOnSceneLoaded)
        .Field("FadeColor", &ScreenFader::FadeColor)
        .Field("FadeSpeed", &ScreenFader::FadeSpeed)
        .Property("FadeLevel", [](const ScreenFader& f) { return f.GetFadeLevel(); });
}

} // namespace Orvo
