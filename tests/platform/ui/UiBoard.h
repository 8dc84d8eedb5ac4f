#pragma once
// Small UI scenes for tests and benchmarks: world-space canvases with a raycaster, elements placed
// on them and buttons. A canvas lies in the plane z = position.z facing +z (its front seen from a
// camera looking along +z); one canvas unit is `metresPerUnit` metres.

#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Scene.h"

#include <string>

namespace eng {
class Button;
class Camera;
class Canvas;
class Image;
} // namespace eng

namespace testing_support {

// A canvas object with a RectTransform of `size` units, a world-space Canvas whose event camera is
// `eventCamera` and a GraphicRaycaster.
eng::Canvas& MakeWorldCanvas(eng::Scene& scene, const std::string& name, eng::Vec3 position, eng::Vec2 size,
                             eng::Camera* eventCamera, float metresPerUnit = 0.01f);
// A child element centred on `centre` (canvas units from the parent's centre), `size` units large.
eng::GameObject& MakeElement(eng::Scene& scene, const std::string& name, eng::Transform& parent, eng::Vec2 centre,
                             eng::Vec2 size);
// An element with an Image that ray casts can hit.
eng::Image& MakeImage(eng::Scene& scene, const std::string& name, eng::Transform& parent, eng::Vec2 centre, eng::Vec2 size);
// An image with a Button that changes colour at once (no fade).
eng::Button& MakeButton(eng::Scene& scene, const std::string& name, eng::Transform& parent, eng::Vec2 centre, eng::Vec2 size);

} // namespace testing_support
