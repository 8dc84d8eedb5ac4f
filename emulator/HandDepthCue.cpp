/*
 * Casts a ray straight down from the hand in LateUpdate and puts a line and a flattened cylinder
 * where it hits. Awake builds both renderers hidden, and each frame the result of the ray decides
 * whether they show before they are placed. The last hit is kept for GetGround.
 */
#include "emulator/HandDepthCue.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace Orvo {
namespace {

constexpr float LineWidth = 0.003f;
constexpr float SpotLift = 0.002f;  // above the surface, so that the spot is not drawn inside it

// Blending lets the alpha of the colour count, 0.55 by default, so the surface shows through the
// spot.
std::shared_ptr<eng::Material> CueMaterial(eng::Color colour) {
    auto material = std::make_shared<eng::Material>(eng::Shaders::UnlitColor);
    material->SetColor(colour);
    material->SetAlphaMode(eng::AlphaMode::Blend);
    return material;
}

} // namespace

void HandDepthCue::Awake() {
    eng::GameObject& own = GetGameObject();
    auto& line = own.AddComponent<eng::LineRenderer>();
    line.UseWorldSpace = true;
    line.StartWidth = LineWidth;
    line.EndWidth = LineWidth;
    // The colour is taken once, here and for the spot's material below, while MaxDrop and
    // SpotDiameter are read again every frame.
    line.StartColor = line.EndColor = CueColor;
    line.SetPositionCount(2);
    line_ = &line;
    eng::GameObject& spotObject = GetScene().CreateObject("Spot", &own.GetTransform());
    auto& spot = spotObject.AddComponent<eng::MeshRenderer>();
    spot.Mesh = eng::PrimitiveMesh::Cylinder;
    spot.SetSharedMaterial(CueMaterial(CueColor));
    spot_ = &spot;
    Show(false);
}

void HandDepthCue::OnDisable() { Show(false); }

void HandDepthCue::Show(bool shown) {
    if (eng::LineRenderer* line = line_.Get()) line->SetEnabled(shown);
    if (eng::MeshRenderer* spot = spot_.Get()) spot->SetEnabled(shown);
}

// The point is written even when the result is false, and then holds an older hit or the initial
// value, so test the result first.
bool HandDepthCue::GetGround(eng::Vec3& point) const {
    point = ground_;
    return grounded_;
}

void HandDepthCue::LateUpdate() {
    const eng::Transform* hand = Hand.Get();
    eng::RaycastHit hit;
    // Without a hand the ray is skipped and counts as a miss, which hides the cue. Trigger volumes
    // are ignored, so the line passes through them to the surface behind.
    grounded_ = hand && eng::PhysicsWorld::Of(GetScene()).Raycast(hand->GetPosition(), eng::Vec3::Down(), hit, MaxDrop,
                                                                   eng::PhysicsWorld::DefaultRaycastLayers,
                                                                   eng::QueryTriggerInteraction::Ignore);
    Show(grounded_);
    if (!grounded_) return;
    ground_ = hit.Point;
    if (eng::LineRenderer* line = line_.Get()) line->SetPositions({hand->GetPosition(), hit.Point});
    if (eng::MeshRenderer* spot = spot_.Get()) {
        eng::Transform& pose = spot->GetTransform();
        // Lifting along the normal and tilting the cylinder's axis onto it keeps the spot flat on
        // slopes too; on a level floor at height 0 its centre lies at 0.002.
        pose.SetPositionAndRotation(hit.Point + hit.Normal * SpotLift, eng::Quat::FromToRotation(eng::Vec3::Up(), hit.Normal));
        pose.SetLocalScale({SpotDiameter, 0.001f, SpotDiameter});
    }
}

void HandDepthCue::Reflect(eng::TypeBuilder<HandDepthCue>& t) {
    t.Field("Hand", &HandDepthCue::Hand)
        .Field("MaxDrop", &HandDepthCue::MaxDrop)
        .Field("SpotDiameter", &HandDepthCue::SpotDiameter)
        .Field("CueColor", &HandDepthCue::CueColor)
        .State("grounded", &HandDepthCue::grounded_)
        .State("ground", &HandDepthCue::ground_);
}

} // namespace Orvo
