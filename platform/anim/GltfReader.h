#pragma once
// Reads glTF 2.0 files (.gltf with its buffers and images, or .glb) through tinygltf into a
// ModelAsset. glTF is right-handed and the engine left-handed: z is mirrored (positions, normals,
// rotations, matrices), triangles are turned (glTF's front faces wind counter-clockwise, the engine's
// clockwise), and texture rows are flipped (glTF's v runs down the image). Every fault is a FieldError naming the file and
// what is wrong with it ("pistol.glb: accessor 3: reaches past the end of its buffer view"); nothing
// in a file, however broken, makes the reader crash or read outside the file's own data. Buffers and
// images named by a .gltf are read only from beside it (a plain file name, or a data: URI).

#include "platform/anim/ModelAsset.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace eng {

class GltfReader {
public:
    // The model in `file`, named after the file.
    static std::shared_ptr<ModelAsset> Load(const std::filesystem::path& file);
    // The model held in memory: a .glb when it starts with the binary magic, else .gltf text whose
    // buffers and images must be data: URIs. `label` names it in errors.
    static std::shared_ptr<ModelAsset> Parse(std::span<const std::uint8_t> bytes, const std::string& label);
};

} // namespace eng
