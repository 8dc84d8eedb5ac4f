#pragma once
// The entry functions of the fuzz targets. Each takes one input as libFuzzer hands it over and runs it
// through the real code that reads such input in the application; a fault shows as a crash, a
// sanitizer report, an escaping exception or an abort naming a broken promise. The libFuzzer targets
// (FuzzTarget.cpp) and the corpus regression tests (tests/fuzz) call the very same functions.

#include <cstddef>
#include <cstdint>
#include <span>

namespace fuzzing {

// A scene file, then optionally "--set OBJECT_PATH/COMPONENT.FIELD=VALUE" lines and
// "--template NAME" lines each followed by that template's file (SceneInput.h).
void LoadSceneInput(const std::uint8_t* data, std::size_t size);
// A JSON text: parsed, read every way, and written back out.
void ReadJsonInput(const std::uint8_t* data, std::size_t size);
// An input script: parsed, and played for a few frames when it parses.
void ParseInputScriptInput(const std::uint8_t* data, std::size_t size);
// The bytes of a settings file, opened as a named store and as the store's own file.
void OpenSettingsInput(const std::uint8_t* data, std::size_t size);
// A reply body of the remote-command service, read as each kind of reply the client reads.
void ReadServiceReplyInput(const std::uint8_t* data, std::size_t size);
// A glTF model (.glb, or .gltf with data: URIs), read and made into the engine's animated models.
void ReadGltfInput(const std::uint8_t* data, std::size_t size);

struct FuzzTarget {
    const char* name;  // also the name of its folders under fuzz/corpus and fuzz/regressions
    void (*run)(const std::uint8_t* data, std::size_t size);
};

// Every target, for the regression tests.
std::span<const FuzzTarget> AllFuzzTargets();

} // namespace fuzzing
