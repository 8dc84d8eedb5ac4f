#include "props/BulletHole.h"

#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"

namespace Orvo {
namespace {

// A decal left unstuck on something that moves goes this soon, before it is seen hanging in the air.
constexpr float kLooseDecalSeconds = 0.1f;

} // namespace

void BulletHole::Awake() {
    random_.seed(static_cast<std::minstd_rand::result_type>(GetInstanceId()));
    std::uniform_real_distribution<float> size(0.75f, 1.5f);
    GetTransform().SetLocalScale(eng::Vec3::One() * size(random_));
    if (eng::Transform* decal = BulletHoleDecal.Get(); decal && RandomYRotation) {
        std::uniform_real_distribution<float> spin(0.0f, 90.0f);
        const eng::Vec3 angles = decal->GetLocalEulerAngles();
        decal->SetLocalEulerAngles({angles.x, angles.y, spin(random_)});
    }
    // Audio sources do not start by themselves: the effect plays its impact sound as it appears.
    if (auto* sound = GetComponent<eng::AudioSource>()) {
        sound->Pitch = GetClock().TimeScale;
        sound->Play();
    }
    StartRoutine(removeAfter(DestroyTime));
}

void BulletHole::TryAttachTo(eng::Collider* col) {
    eng::Transform* decal = BulletHoleDecal.Get();
    if (!decal || !col) return;
    eng::Transform& hit = col->GetTransform();
    const eng::Vec3 scale = hit.GetLocalScale();
    eng::Scene& scene = GetScene();
    if (scale.x == scale.y && scale.x == scale.z) {
        decal->SetParent(&hit);
        scene.Destroy(&decal->GetGameObject(), DestroyTime);
    } else {
        // Static here means a collider without a body: it never moves, so the decal stays on it.
        const bool staticObject = col->GetAttachedRigidbody() == nullptr;
        scene.Destroy(&decal->GetGameObject(), staticObject ? DestroyTime : kLooseDecalSeconds);
    }
}

eng::Routine BulletHole::removeAfter(float seconds) {
    co_await eng::WaitForSeconds(seconds);
    GetTransform().SetParent(nullptr);
    GetScene().Destroy(&GetGameObject());
}

void BulletHole::Reflect(eng::TypeBuilder<BulletHole>& t) {
    using C = BulletHole;
    t.Field("BulletHoleDecal", &C::BulletHoleDecal)
        .Field("RandomYRotation", &C::RandomYRotation)
        .Field("DestroyTime", &C::DestroyTime);
}

} // namespace Orvo
