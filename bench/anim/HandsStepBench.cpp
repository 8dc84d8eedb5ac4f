// One frame of both hand models animating: the grip and the finger layers change every frame, the
// held pose changes every half second (cross-fades under way), and the skinned meshes are drawn
// through the null backend, so the frame includes both bone palettes (the vertices are skinned by
// the GPU, which the null backend does not model).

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
    eye.AddComponent<eng::Camera>();
    std::vector<eng::Animator*> hands;
    for (const char* name : {"LeftHand", "RightHand"}) {
        eng::GameObject& hand = scene.CreateObject(name);
        hand.GetTransform().SetPosition({name[0] == 'L' ? -0.1f : 0.1f, 0, 0.4f});
        auto& animator = hand.AddComponent<eng::Animator>();
        animator.Model = eng::AnimModelFile::Get(store, name);
        hand.AddComponent<eng::SkinnedMeshRenderer>().Model = animator.Model;
        hands.push_back(&animator);
    }
    const int poses[] = {0, 50, 0, 4};
    std::int64_t frame = 0;
    for (auto _ : state) {
        const float t = static_cast<float>(frame) / 90.0f;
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
}
BENCHMARK(HandsStep);

} // namespace
