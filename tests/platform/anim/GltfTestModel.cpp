/*
 * Builds a small but complete glTF model in memory and writes it as a .gltf file, with its buffer
 * beside it or embedded, or as a single .glb. The constructor fills a JSON document and one byte
 * buffer through the Add functions, each of which appends data and returns the index that other
 * parts of the document refer to. The document has no "buffers" entry until it is written, when a
 * writer adds one to its own copy. Tests can therefore alter the document or append data between
 * construction and writing.
 */
#include "tests/platform/anim/GltfTestModel.h"

#include "platform/render/Bitmap.h"
#include "tests/support/TempDir.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace gltf_test {
namespace {

constexpr int kFloat = 5126;
constexpr int kUnsignedShort = 5123;

// Turns each three bytes into four characters of six bits. A short last group is filled with zero
// bits and marked with '=': the single byte 0x4D gives the values 19 and 16, so "TQ==". An empty
// input gives an empty string.
std::string Base64(const std::vector<std::uint8_t>& bytes) {
    static const char* const kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t n = (std::uint32_t{bytes[i]} << 16) | (i + 1 < bytes.size() ? std::uint32_t{bytes[i + 1]} << 8 : 0u) |
                                (i + 2 < bytes.size() ? std::uint32_t{bytes[i + 2]} : 0u);
        out += kDigits[(n >> 18) & 63];
        out += kDigits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
    }
    return out;
}

// Binary mode keeps line-end translation from altering buffer bytes. An existing file is replaced,
// and the folder must already exist.
void WriteFile(const std::filesystem::path& file, const void* data, std::size_t size) {
    std::ofstream out(file, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

} // namespace

// Makes a 2 by 2 PNG with a different colour in each corner, so a flipped or mirrored image can be
// noticed. The bitmap is saved to a file, so the bytes take a detour through a temporary folder;
// the reading stream is declared after that folder and closes before it goes.
std::vector<std::uint8_t> TestPng() {
    eng::Bitmap image(2, 2);
    image.SetPixel(0, 0, {255, 0, 0, 255});
    image.SetPixel(1, 0, {0, 255, 0, 255});
    image.SetPixel(0, 1, {0, 0, 255, 255});
    image.SetPixel(1, 1, {255, 255, 255, 255});
    testing_support::TempDir dir;
    std::string error;
    image.SavePng(dir.File("test.png"), error);
    std::ifstream in(dir.File("test.png"), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Appends raw bytes as a new buffer view and returns its index. The buffer is first padded to a
// multiple of 4, so a view after 6 bytes starts at 8, which suits the floats and 32-bit integers
// stored here.
int GltfTestModel::AddBytes(const std::vector<std::uint8_t>& bytes) {
    while (Buffer.size() % 4) Buffer.push_back(0);
    // The offset is the buffer's size before the bytes go in, so this entry has to be recorded
    // ahead of the insert. The length leaves out any padding.
    Document["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", Buffer.size()}, {"byteLength", bytes.size()}});
    Buffer.insert(Buffer.end(), bytes.begin(), bytes.end());
    return static_cast<int>(Document["bufferViews"].size() - 1);
}

// Stores floats as a new accessor over their own buffer view and returns the accessor's index. The
// number of values should be a multiple of the type's width, since the count is a whole-number
// division: 12 values as VEC3 make 4 elements. A type not listed counts as 16 wide, as MAT4 needs.
int GltfTestModel::AddFloats(const std::vector<float>& values, const char* type, bool withBounds) {
    const std::string kind = type;
    const std::size_t width = kind == "SCALAR" ? 1 : kind == "VEC2" ? 2 : kind == "VEC3" ? 3 : kind == "VEC4" ? 4 : 16;
    std::vector<std::uint8_t> bytes(values.size() * sizeof(float));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    nlohmann::json accessor = {{"bufferView", AddBytes(bytes)}, {"componentType", kFloat}, {"count", values.size() / width}, {"type", type}};
    if (withBounds) {
        // Bounds start from the first element, so with bounds there must be at least one. They are
        // kept per component, i % width choosing which: times 0 and 1 give min [0] and max [1].
        // glTF requires them for positions and key times.
        std::vector<float> lo(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(width)), hi = lo;
        for (std::size_t i = 0; i < values.size(); ++i) {
            lo[i % width] = std::min(lo[i % width], values[i]);
            hi[i % width] = std::max(hi[i % width], values[i]);
        }
        accessor["min"] = lo;
        accessor["max"] = hi;
    }
    Document["accessors"].push_back(accessor);
    return static_cast<int>(Document["accessors"].size() - 1);
}

// Stores unsigned integers as two bytes each for kUnsignedShort and as four for any other
// component type. The narrowing keeps the low 16 bits, so 65536 would be stored as 0.
int GltfTestModel::AddUnsigned(const std::vector<std::uint32_t>& values, const char* type, int componentType) {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t v : values) {
        if (componentType == kUnsignedShort) {
            const auto s = static_cast<std::uint16_t>(v);
            bytes.insert(bytes.end(), reinterpret_cast<const std::uint8_t*>(&s), reinterpret_cast<const std::uint8_t*>(&s) + 2);
        } else {
            bytes.insert(bytes.end(), reinterpret_cast<const std::uint8_t*>(&v), reinterpret_cast<const std::uint8_t*>(&v) + 4);
        }
    }
    // Only SCALAR and four-wide data are told apart here: the 36 joint numbers of the arm mesh
    // count as 9 VEC4 elements.
    const std::size_t width = std::string(type) == "SCALAR" ? 1 : 4;
    Document["accessors"].push_back({{"bufferView", AddBytes(bytes)}, {"componentType", componentType}, {"count", values.size() / width}, {"type", type}});
    return static_cast<int>(Document["accessors"].size() - 1);
}

// Accessors are made before the parts that name them, because their indices are known only once
// they are added. Tests address nodes, meshes, materials and samplers by their position here, so
// reordering them breaks those tests.
GltfTestModel::GltfTestModel() {
    using nlohmann::json;
    Document = {{"asset", {{"version", "2.0"}, {"generator", "Vantrel VR tests"}}}, {"scene", 0},
                {"scenes", json::array({{{"nodes", {0}}}})}, {"accessors", json::array()}, {"bufferViews", json::array()}};
    // Children are positions in this same array: Root is 0, Body 1, Muzzle 2, Arm 3, Forearm 4,
    // Hand 5 and Skin 6. Body's rotation is a quarter turn about y, as 0.7071 is the sine and
    // cosine of 45 degrees.
    Document["nodes"] = json::array({
        {{"name", "Root"}, {"children", {1, 3, 6}}},
        {{"name", "Body"}, {"mesh", 0}, {"translation", {1, 2, 3}}, {"rotation", {0, 0.70710678, 0, 0.70710678}}, {"children", {2}}},
        {{"name", "Muzzle"}, {"translation", {0, 0.1, 0.5}}},
        {{"name", "Arm"}, {"translation", {0, 1, 0}}, {"children", {4}}},
        {{"name", "Forearm"}, {"translation", {0, 0.5, 0}}, {"children", {5}}},
        {{"name", "Hand"}, {"translation", {0, 0.5, 0}}},
        {{"name", "Skin"}, {"mesh", 1}, {"skin", 0}},
    });
    // The body: a textured quad facing +z (towards a viewer in front of the model), and a triangle.
    const int quadPositions = AddFloats({-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0}, "VEC3", true);
    const int quadNormals = AddFloats({0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}, "VEC3");
    const int quadUv = AddFloats({0, 1, 1, 1, 1, 0, 0, 0}, "VEC2");
    const int quadIndices = AddUnsigned({0, 1, 2, 0, 2, 3}, "SCALAR", kUnsignedShort);
    // Positions only: with neither indices nor normals, this triangle makes the loader supply
    // both.
    const int trianglePositions = AddFloats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3", true);
    // The arm's mesh: one triangle per joint, at the joint's height.
    std::vector<float> armPositions;
    std::vector<std::uint32_t> armJoints;
    std::vector<float> armWeights;
    for (std::uint32_t joint = 0; joint < 3; ++joint) {
        // Heights 1, 1.5 and 2 match where Arm, Forearm and Hand stand at rest.
        const float y = 1.0f + 0.5f * static_cast<float>(joint);
        armPositions.insert(armPositions.end(), {-0.1f, y, 0, 0.1f, y, 0, 0, y + 0.1f, 0});
        for (int v = 0; v < 3; ++v) {
            // The joint number is a position in the skin's joint list, not a node index: 0 means
            // node 3. The three unused influences have weight 0.
            armJoints.insert(armJoints.end(), {joint, 0, 0, 0});
            armWeights.insert(armWeights.end(), {1, 0, 0, 0});
        }
    }
    const int armPositionAccessor = AddFloats(armPositions, "VEC3", true);
    const int armJointAccessor = AddUnsigned(armJoints, "VEC4", kUnsignedShort);
    const int armWeightAccessor = AddFloats(armWeights, "VEC4");
    Document["meshes"] = json::array({
        {{"name", "BodyMesh"},
         {"primitives", json::array({{{"attributes", {{"POSITION", quadPositions}, {"NORMAL", quadNormals}, {"TEXCOORD_0", quadUv}}},
                                      {"indices", quadIndices}, {"material", 0}},
                                     {{"attributes", {{"POSITION", trianglePositions}}}, {"material", 1}}})}},
        {{"name", "ArmMesh"},
         {"primitives", json::array({{{"attributes", {{"POSITION", armPositionAccessor}, {"JOINTS_0", armJointAccessor}, {"WEIGHTS_0", armWeightAccessor}}}}})}},
    });
    // glTF matrices are stored column by column, so the translation is in the last row as written
    // here. Heights of -1, -1.5 and -2 undo the joints' rest positions.
    const int inverseBind = AddFloats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1,    //
                                       1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1.5f, 0, 1,  //
                                       1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -2, 0, 1},
                                      "MAT4");
    Document["skins"] = json::array({{{"name", "ArmSkin"}, {"joints", {3, 4, 5}}, {"inverseBindMatrices", inverseBind}}});
    // Both samplers share these key times. The rotation runs from no turn to a quarter turn about
    // z, and the translation steps from height 1 to 1.2.
    const int times = AddFloats({0, 1}, "SCALAR", true);
    const int rotations = AddFloats({0, 0, 0, 1, 0, 0, 0.70710678f, 0.70710678f}, "VEC4");
    const int translations = AddFloats({0, 1, 0, 0, 1.2f, 0}, "VEC3");
    Document["animations"] = json::array({{{"name", "Wave"},
                                           {"samplers", json::array({{{"input", times}, {"output", rotations}},
                                                                     {{"input", times}, {"output", translations}, {"interpolation", "STEP"}}})},
                                           {"channels", json::array({{{"sampler", 0}, {"target", {{"node", 4}, {"path", "rotation"}}}},
                                                                     {{"sampler", 1}, {"target", {{"node", 3}, {"path", "translation"}}}}})}}});
    Document["images"] = json::array({{{"name", "Checker"}, {"bufferView", AddBytes(TestPng())}, {"mimeType", "image/png"}}});
    Document["samplers"] = json::array({{{"magFilter", 9728}, {"minFilter", 9728}, {"wrapS", 33071}, {"wrapT", 33071}}});
    Document["textures"] = json::array({{{"source", 0}, {"sampler", 0}}});
    Document["materials"] = json::array({
        {{"name", "Painted"},
         {"pbrMetallicRoughness", {{"baseColorFactor", {0.5, 0.25, 1, 1}}, {"baseColorTexture", {{"index", 0}}}, {"metallicFactor", 0.3}, {"roughnessFactor", 0.6}}},
         {"emissiveFactor", {0.1, 0, 0}},
         {"alphaMode", "MASK"},
         {"alphaCutoff", 0.4},
         {"doubleSided", true}},
        {{"name", "Glass"}, {"pbrMetallicRoughness", {{"baseColorFactor", {1, 1, 1, 0.5}}}}, {"alphaMode", "BLEND"}},
    });
}

// Works on copies of the document and buffer, so one model can be written many times and in either
// form. When the buffer is not embedded it goes beside the file under the same stem, Gun.gltf with
// Gun.bin, and the uri holds only that name, so the two files must stay together.
void GltfTestModel::WriteGltf(const std::filesystem::path& file, bool embedded) const {
    nlohmann::json document = Document;
    std::vector<std::uint8_t> buffer = Buffer;
    while (buffer.size() % 4) buffer.push_back(0);
    const std::string bin = file.stem().string() + ".bin";
    document["buffers"] = nlohmann::json::array(
        {{{"byteLength", buffer.size()}, {"uri", embedded ? "data:application/octet-stream;base64," + Base64(buffer) : bin}}});
    if (!embedded) WriteFile(file.parent_path() / bin, buffer.data(), buffer.size());
    const std::string text = document.dump(1);
    WriteFile(file, text.data(), text.size());
}

// Lays out a 12-byte header, the JSON chunk and the binary chunk, each chunk led by its length and
// type. The buffer has no uri here, which in a .glb means the binary chunk. JSON is padded with
// spaces, which a parser ignores, and the buffer with zeros, since chunks must be multiples of 4
// long.
std::vector<std::uint8_t> GltfTestModel::GlbBytes() const {
    nlohmann::json document = Document;
    std::vector<std::uint8_t> buffer = Buffer;
    while (buffer.size() % 4) buffer.push_back(0);
    document["buffers"] = nlohmann::json::array({{{"byteLength", buffer.size()}}});
    std::string text = document.dump();
    while (text.size() % 4) text += ' ';
    // Writes the lowest byte first whatever the host's byte order, so the header number below
    // comes out as the letters g, l, T, F.
    auto word = [](std::vector<std::uint8_t>& out, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    std::vector<std::uint8_t> out;
    word(out, 0x46546C67);  // "glTF"
    word(out, 2);
    // The total covers the header, two 8-byte chunk heads and both padded bodies, so it can be
    // worked out only after the padding: 100 bytes of JSON and 200 of buffer give 328.
    word(out, static_cast<std::uint32_t>(12 + 8 + text.size() + 8 + buffer.size()));
    word(out, static_cast<std::uint32_t>(text.size()));
    word(out, 0x4E4F534A);  // "JSON"
    out.insert(out.end(), text.begin(), text.end());
    word(out, static_cast<std::uint32_t>(buffer.size()));
    word(out, 0x004E4942);  // "BIN"
    out.insert(out.end(), buffer.begin(), buffer.end());
    return out;
}

void GltfTestModel::WriteGlb(const std::filesystem::path& file) const {
    const std::vector<std::uint8_t> bytes = GlbBytes();
    WriteFile(file, bytes.data(), bytes.size());
}

} // namespace gltf_test
