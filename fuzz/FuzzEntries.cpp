/*
 * Keeps the one table that pairs each fuzz target's name with its entry function.
 */
#include "fuzz/FuzzEntries.h"

#include <array>

namespace fuzzing {

std::span<const FuzzTarget> AllFuzzTargets() {
    // Static, because the returned span only points at the array.
    static constexpr std::array<FuzzTarget, 6> targets {{
        {"scene_file", LoadSceneInput},
        {"json", ReadJsonInput},
        {"input_script", ParseInputScriptInput},
        {"settings_store", OpenSettingsInput},
        {"service_reply", ReadServiceReplyInput},
        {"gltf_file", ReadGltfInput},
    }};
    return targets;
}

} // namespace fuzzing
