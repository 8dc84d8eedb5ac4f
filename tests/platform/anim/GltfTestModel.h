#pragma once
// A small glTF 2.0 model made by the tests, written as .gltf or .glb: a root with a body of two
// primitives (a textured cut-out material and a blended one) holding a named muzzle point, an arm of
// three joints, a mesh skinned to them, and one animation that waves the arm. Tests change its JSON
// (`Document`) to make broken files. Everything is in glTF's own right-handed coordinates.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace gltf_test {

class GltfTestModel {
public:
    GltfTestModel();

    nlohmann::json Document;
    std::vector<std::uint8_t> Buffer;  // buffer 0

    // Appends values to the buffer as a new buffer view and accessor; answers the accessor's index.
    int AddFloats(const std::vector<float>& values, const char* type, bool withBounds = false);
    int AddUnsigned(const std::vector<std::uint32_t>& values, const char* type, int componentType);
    int AddBytes(const std::vector<std::uint8_t>& bytes);  // a buffer view only, answering its index

    // .gltf with the buffer beside it as `<stem>.bin` (or inside as a data: URI when `embedded`).
    void WriteGltf(const std::filesystem::path& file, bool embedded = false) const;
    void WriteGlb(const std::filesystem::path& file) const;
    std::vector<std::uint8_t> GlbBytes() const;
};

// A 2x2 PNG: red, green on the top row, blue, white below.
std::vector<std::uint8_t> TestPng();

} // namespace gltf_test
