// One frame of both hand models animating and the humanoid body following them by IK: the grip and
// the finger layers change every frame, the held pose changes every half second (cross-fades under
// way), the controllers the body reaches for move, and the skinned meshes are drawn through the
// null backend, so the frame includes all three bone palettes (the vertices are skinned by the GPU,
// which the null backend does not model).

#include "hands/CharacterIK.h"
#include "platform/anim/AnimModelFile.h"
#include "platform/anim/Animator.h"
#include "platform/anim/SkinnedMeshRenderer.h"
#include "platform/reflect/ResourceStore.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/null/NullRenderBackend.h"
#include "platform/render/skinned/SkinnedMeshFeature.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void HandsStep(benchmark::State& state) {
    eng::ResourceStore store(eng::ResourceStore::DefaultAssetsRoot());
    eng::Scene scene("hands-bench");
    auto& render = scene.AddSystem<eng::RenderSystem>(std::make_unique<eng::NullRenderBackend>(640, 480));
    render.AddFeature(std::make_unique<eng::SkinnedMeshFeature>());
    eng::GameObject& eye = scene.CreateObject("Eye");
    eye.SetTag("MainCamera");
    eye.GetTransform().SetPosition({0, 1.65f, 0.1f});
    eye.AddComponent<eng::Camera>();
    std::vector<eng::Animator*> hands;
    for (const char* name : {"LeftHand", "RightHand"}) {
        eng::GameObject& hand = scene.CreateObject(name);
        hand.GetTransform().SetPosition({name[0] == 'L' ? -0.2f : 0.2f, 1.3f, 0.35f});
        auto& animator = hand.AddComponent<eng::Animator>();
        animator.Model = eng::AnimModelFile::Get(store, name);
        hand.AddComponent<eng::SkinnedMeshRenderer>().Model = animator.Model;
        hands.push_back(&animator);
    }
    eng::GameObject& body = scene.CreateObject("Body");
    body.SetActive(false);
    auto& bodyAnimator = body.AddComponent<eng::Animator>();
    bodyAnimator.Model = eng::AnimModelFile::Get(store, "UpperBody");
    body.AddComponent<eng::SkinnedMeshRenderer>().Model = bodyAnimator.Model;
    auto& ik = body.AddComponent<Orvo::CharacterIK>();
    eng::Transform& head = scene.CreateObject("LookTarget").GetTransform();
    head.SetPosition({0, 1.7f, 1.0f});
    ik.FollowHead = &head;
    ik.FollowLeftController = &hands[0]->GetTransform();
    ik.FollowRightController = &hands[1]->GetTransform();
    body.SetActive(true);

    const int poses[] = {0, 50, 0, 4};
    std::int64_t frame = 0;
    for (auto _ : state) {
        const float t = static_cast<float>(frame) / 90.0f;
        hands[0]->GetTransform().SetPosition({-0.2f + 0.1f * std::sin(t), 1.25f + 0.1f * std::cos(t * 2.0f), 0.35f});
        hands[1]->GetTransform().SetPosition({0.2f + 0.1f * std::cos(t), 1.3f + 0.1f * std::sin(t * 2.0f), 0.3f});
        for (eng::Animator* hand : hands) {
            hand->SetFloat("Flex", 0.5f + 0.5f * std::sin(t * 3.0f));
            hand->SetLayerWeight(1, 0.5f + 0.5f * std::sin(t * 5.0f));
            hand->SetLayerWeight(2, 0.5f + 0.5f * std::cos(t * 4.0f));
            hand->SetInteger("Pose", poses[(frame / 45) % 4]);
        }
        scene.Step(1.0f / 90.0f);
        ++frame;
    }
    benchmark::DoNotOptimize(hands[0]->GetBone(5)->GetPosition());
    benchmark::DoNotOptimize(bodyAnimator.GetBoneTransform(eng::HumanBodyBones::RightHand)->GetPosition());
}
BENCHMARK(HandsStep);

} // namespace
