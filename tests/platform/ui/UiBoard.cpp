/*
 * Builds UI objects for tests step by step inside a caller's scene. A world-space canvas is made
 * as an object of its own, while a button starts as an image and an image starts as an element,
 * each step adding a component to the object the step before returned. The references handed back
 * are to objects and components the scene created, so callers can go on changing them.
 */
#include "tests/platform/ui/UiBoard.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace testing_support {

eng::Canvas& MakeWorldCanvas(eng::Scene& scene, const std::string& name, eng::Vec3 position, eng::Vec2 size,
                             eng::Camera* eventCamera, float metresPerUnit) {
    eng::GameObject& go = scene.CreateObject(name);
    auto& rect = go.AddComponent<eng::RectTransform>();
    rect.SetSizeDelta(size);
    rect.SetPosition(position);
    // The size stays in canvas units and the scale alone turns it into metres: 400 units at 0.01
    // span 4 m.
    rect.SetLocalScale({metresPerUnit, metresPerUnit, metresPerUnit});
    auto& canvas = go.AddComponent<eng::Canvas>();
    canvas.RenderMode = eng::RenderMode::WorldSpace;
    canvas.WorldCamera = eventCamera;
    go.AddComponent<eng::GraphicRaycaster>();
    return canvas;
}

eng::GameObject& MakeElement(eng::Scene& scene, const std::string& name, eng::Transform& parent, eng::Vec2 centre,
                             eng::Vec2 size) {
    eng::GameObject& go = scene.CreateObject(name, &parent);
    auto& rect = go.AddComponent<eng::RectTransform>();
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(centre);
    return go;
}

eng::Image& MakeImage(eng::Scene& scene, const std::string& name, eng::Transform& parent, eng::Vec2 centre, eng::Vec2 size) {
    return MakeElement(scene, name, parent, centre, size).AddComponent<eng::Image>();
}

eng::Button& MakeButton(eng::Scene& scene, const std::string& name, eng::Transform& parent, eng::Vec2 centre, eng::Vec2 size) {
    // The Button goes on the Image's own object, so both share one rectangle.
    eng::GameObject& go = MakeImage(scene, name, parent, centre, size).GetGameObject();
    eng::ColorBlock colors;
    colors.FadeDuration = 0.0f;
    auto& button = go.AddComponent<eng::Button>();
    button.Colors = colors;
    return button;
}

} // namespace testing_support
