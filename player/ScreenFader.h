#pragma once
// Darkens the player's view with a panel of FadeColor just in front of the main camera, fading its
// opacity up or down at FadeSpeed per second. On every scene load it starts at FadeColor's alpha and
// clears. The panel is switched off whenever its opacity is exactly 0, so a clear view draws nothing.
// It sits on the main camera's object.

#include "platform/core/Color.h"
#include "platform/core/ListenerList.h"
#include "platform/scene/Component.h"

namespace eng {
class CanvasGroup;
class Image;
class Scene;
template <class T> class TypeBuilder;
}

namespace Orvo {

class ScreenFader : public eng::Component {
public:
    bool FadeOnSceneLoaded = true;
    eng::Color FadeColor = eng::Color::Black();  // its alpha is the opacity a scene load starts from
    float FadeSpeed = 6.0f;                      // opacity change per second

    void OnEnable() override;
    void OnDisable() override;

    // The panel's current opacity (0 before the panel exists).
    float GetFadeLevel() const;
    // Covers the view with FadeColor at once and fades it away, as every scene load does: for a
    // jump of the view that should not be seen (the player put back at the start).
    void FadeFromColor();
    eng::GameObject* GetPanel() const { return fadeObject.Get(); }

    // Extension points, in slot order.
    virtual void initialize();
    virtual void DoFadeIn();
    virtual void DoFadeOut();
    virtual void SetFadeLevel(float fadeLevel);
    virtual void updateImageAlpha(float alphaValue);

    static void Reflect(eng::TypeBuilder<ScreenFader>& t);

private:
    void OnSceneLoaded();
    void StartFade(float target);
    eng::Routine fadeTo(float from, float to);

    eng::Ref<eng::GameObject> fadeObject;
    eng::Ref<eng::CanvasGroup> canvasGroup;
    eng::Ref<eng::Image> fadeImage;
    eng::RoutineHandle fadeRoutine;
    eng::ListenerList<eng::Scene&>::Token loadedToken = 0;
};

} // namespace Orvo
