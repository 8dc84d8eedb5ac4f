// The cost of GetComponent on an object with eight components, asked for the last one, for one it
// does not have, and for a base class of the last one; beside each, the dynamic_cast walk over the
// same components that class identity replaced.

#include "platform/scene/Scene.h"

#include <benchmark/benchmark.h>

// A named namespace, as the framework's classes have: type names with external linkage are what
// make a failed dynamic_cast compare names.
namespace lookup_bench {

template <int N> class Part : public eng::Component {};
class Shape : public eng::Component {};
class Box : public Shape {};
class Missing : public eng::Component {};

class Object {
public:
    Object() : go_(scene_.CreateObject("Object")) {
        go_.AddComponent<Part<1>>();
        go_.AddComponent<Part<2>>();
        go_.AddComponent<Part<3>>();
        go_.AddComponent<Part<4>>();
        go_.AddComponent<Part<5>>();
        go_.AddComponent<Part<6>>();
        go_.AddComponent<Box>();  // with the transform, eight
    }
    eng::GameObject& Get() { return go_; }

private:
    eng::Scene scene_;
    eng::GameObject& go_;
};

template <class T> T* DynamicCastWalk(const eng::GameObject& go) {
    for (const auto& c : go.GetComponentList()) {
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T> void ByClass(benchmark::State& state) {
    Object object;
    eng::GameObject& go = object.Get();
    for (auto _ : state) benchmark::DoNotOptimize(go.GetComponent<T>());
}

template <class T> void ByDynamicCast(benchmark::State& state) {
    Object object;
    eng::GameObject& go = object.Get();
    for (auto _ : state) benchmark::DoNotOptimize(DynamicCastWalk<T>(go));
}

BENCHMARK(ByClass<Box>)->Name("ComponentLookup/last");
BENCHMARK(ByClass<Missing>)->Name("ComponentLookup/missing");
BENCHMARK(ByClass<Shape>)->Name("ComponentLookup/base");
BENCHMARK(ByDynamicCast<Box>)->Name("ComponentLookup/last_dynamic_cast");
BENCHMARK(ByDynamicCast<Missing>)->Name("ComponentLookup/missing_dynamic_cast");
BENCHMARK(ByDynamicCast<Shape>)->Name("ComponentLookup/base_dynamic_cast");

} // namespace lookup_bench
