// One libFuzzer target: VR_FUZZ_TARGET names the entry of AllFuzzTargets() it runs (set per target by
// the build).

#include "fuzz/FuzzEntries.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

void (*entry)(const std::uint8_t*, std::size_t) = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::Log::SetEchoToStderr(false);  // millions of inputs' warnings would drown the fuzzer's own lines
    const auto targets = fuzzing::AllFuzzTargets();
    const auto found = std::find_if(targets.begin(), targets.end(),
                                    [](const fuzzing::FuzzTarget& t) { return std::string_view(t.name) == VR_FUZZ_TARGET; });
    if (found == targets.end()) {
        std::fprintf(stderr, "no fuzz entry named %s\n", VR_FUZZ_TARGET);
        std::abort();
    }
    entry = found->run;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    entry(data, size);
    return 0;
}
