// The candidate tracker's per-frame update for a hand with 1,000 grabbables inside its volume: the
// clean-up of the nearby map, the validity pass and the closest and closest-remote searches (the
// same 1,000 also offered for remote grabbing). Only the tracker's update is timed.

#include "tests/grab/GrabRig.h"

#include "platform/physics/Collider.h"
#include "platform/scene/Transform.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void GrabCandidates(benchmark::State& state) {
    testing_support::GrabRig rig;
    Orvo::GrabbablesInTrigger& tracker = *rig.right.tracker;
    const eng::Vec3 hand = rig.right.controller->GetPosition();
    for (int i = 0; i < 1000; ++i) {
        const float t = static_cast<float>(i) * 0.001f;
        Orvo::Grabbable& g = rig.AddCube("Cube " + std::to_string(i), hand + eng::Vec3{t - 0.5f, 0.0f, 0.0f},
                                         [](eng::GameObject&, Orvo::Grabbable& grab) { grab.RemoteGrabbable = true; });
        tracker.AddNearbyGrabbable(g.GetComponent<eng::Collider>(), &g);
        tracker.AddValidRemoteGrabbable(g.GetComponent<eng::Collider>(), &g);
    }
    rig.right.grabber->SetEnabled(false);  // only the tracker runs in the timed part
    tracker.Update();
    if (tracker.ValidGrabbables.Size() != 1000 || !tracker.ClosestGrabbable) {
        state.SkipWithError("the tracker does not see the 1,000 candidates");
        return;
    }
    for (auto _ : state) {
        tracker.Update();
        benchmark::DoNotOptimize(tracker.ClosestGrabbable.Get());
    }
}
BENCHMARK(GrabCandidates)->Unit(benchmark::kMicrosecond);

} // namespace
