// Loading a glTF model of 50,000 triangles with 4 textures (256 x 256 PNG: base colour, metallic and
// roughness, normals, occlusion) through the resource store: cold (a new store each time: the file
// read, parsed, its buffers checked and its images decoded) and warm (the store's shared copy).
// And a scene of 1,000 objects placing the same model: the file is read once, every object shares
// its mesh and materials.

#include "platform/anim/AnimTypes.h"
#include "platform/anim/ModelFile.h"
#include "platform/reflect/ResourceStore.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/render/Bitmap.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/RenderTypes.h"
#include "platform/scene/Scene.h"
#include "tests/platform/anim/GltfTestModel.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <set>

namespace {

constexpr int kColumns = 200;
constexpr int kRows = 125;  // 200 x 125 quads: 50,000 triangles
constexpr int kTextureSize = 256;

std::vector<std::uint8_t> NoisePng(std::uint32_t seed) {
    eng::Bitmap image(kTextureSize, kTextureSize);
    for (int y = 0; y < kTextureSize; ++y) {
        for (int x = 0; x < kTextureSize; ++x) {
            seed = seed * 1664525u + 1013904223u;
            image.SetPixel(x, y, {static_cast<std::uint8_t>(seed >> 24), static_cast<std::uint8_t>(seed >> 16),
                                  static_cast<std::uint8_t>(x ^ y), 255});
        }
    }
    testing_support::TempDir dir;
    std::string error;
    image.SavePng(dir.File("noise.png"), error);
    std::ifstream in(dir.File("noise.png"), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// assets/models/Terrain.glb: a grid of kColumns x kRows quads with one material of four textures.
class TerrainAssets {
public:
    TerrainAssets() {
        RegisterRenderTypes(registry);
        RegisterAnimTypes(registry);
        gltf_test::GltfTestModel model;
        model.Document = {{"asset", {{"version", "2.0"}}}, {"accessors", nlohmann::json::array()}, {"bufferViews", nlohmann::json::array()}};
        model.Buffer.clear();
        std::vector<float> positions, normals, uvs;
        std::vector<std::uint32_t> indices;
        for (int r = 0; r <= kRows; ++r) {
            for (int c = 0; c <= kColumns; ++c) {
                positions.insert(positions.end(), {static_cast<float>(c) * 0.01f, 0.0f, static_cast<float>(r) * 0.01f});
                normals.insert(normals.end(), {0.0f, 1.0f, 0.0f});
                uvs.insert(uvs.end(), {static_cast<float>(c) / kColumns, static_cast<float>(r) / kRows});
            }
        }
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                const auto i = static_cast<std::uint32_t>(r * (kColumns + 1) + c);
                const auto below = i + kColumns + 1;
                indices.insert(indices.end(), {i, below, i + 1, i + 1, below, below + 1});
            }
        }
        const nlohmann::json attributes = {{"POSITION", model.AddFloats(positions, "VEC3", true)},
                                           {"NORMAL", model.AddFloats(normals, "VEC3")},
                                           {"TEXCOORD_0", model.AddFloats(uvs, "VEC2")}};
        const int triangles = model.AddUnsigned(indices, "SCALAR", 5125);
        for (std::uint32_t t = 0; t < 4; ++t) {
            model.Document["images"].push_back({{"bufferView", model.AddBytes(NoisePng(t + 1))}, {"mimeType", "image/png"}});
            model.Document["textures"].push_back({{"source", t}});
        }
        model.Document["materials"] = {{{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}, {"metallicRoughnessTexture", {{"index", 1}}}}},
                                        {"normalTexture", {{"index", 2}}},
                                        {"occlusionTexture", {{"index", 3}}}}};
        model.Document["meshes"] = {{{"primitives", {{{"attributes", attributes}, {"indices", triangles}, {"material", 0}}}}}};
        model.Document["nodes"] = {{{"name", "Terrain"}, {"mesh", 0}}};
        model.Document["scenes"] = {{{"nodes", {0}}}};
        std::filesystem::create_directories(dir.Path() / "models");
        model.WriteGlb(dir.Path() / "models" / "Terrain.glb");
    }

    testing_support::TempDir dir;
    eng::TypeRegistry registry;
};

TerrainAssets& Assets() {
    static TerrainAssets assets;
    return assets;
}

void ModelLoad(benchmark::State& state) {
    const bool warm = state.range(0) != 0;
    TerrainAssets& assets = Assets();
    eng::ResourceStore shared(assets.dir.Path(), assets.registry);
    (void)eng::ModelFile::Get(shared, "Terrain");
    std::size_t triangles = 0;
    for (auto _ : state) {
        if (warm) {
            triangles = eng::ModelFile::Get(shared, "Terrain")->Meshes[0].Mesh->GetIndexCount() / 3;
        } else {
            eng::ResourceStore store(assets.dir.Path(), assets.registry);
            triangles = eng::ModelFile::Get(store, "Terrain")->Meshes[0].Mesh->GetIndexCount() / 3;
        }
        benchmark::DoNotOptimize(triangles);
    }
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["textures"] = static_cast<double>(eng::ModelFile::Get(shared, "Terrain")->Meshes[0].Materials[0]->GetTextures().size());
}
BENCHMARK(ModelLoad)->ArgName("warm")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A scene of 1,000 objects that place the model, loaded through the scene loader.
void ModelLoadSharedBy1000Objects(benchmark::State& state) {
    TerrainAssets& assets = Assets();
    std::string objects;
    for (int i = 0; i < 1000; ++i) {
        objects += std::string(i ? "," : "") + R"({"name": "Tile)" + std::to_string(i) + R"(", "model": "Terrain"})";
    }
    std::ofstream(assets.dir.Path() / "tiles.json") << R"({"name": "tiles", "objects": [)" + objects + "]}";
    std::size_t meshes = 0;
    for (auto _ : state) {
        eng::ResourceStore store(assets.dir.Path(), assets.registry);
        eng::Scene scene("tiles");
        eng::SceneLoader(assets.registry, &store).LoadFile(scene, assets.dir.Path() / "tiles.json");
        std::set<const eng::Mesh*> distinct;
        for (eng::MeshFilter* filter : scene.FindObjectsOfType<eng::MeshFilter>()) distinct.insert(filter->SharedMesh.get());
        meshes = distinct.size();
    }
    state.counters["objects"] = 1000;
    state.counters["meshes_read"] = static_cast<double>(meshes);
}
BENCHMARK(ModelLoadSharedBy1000Objects)->Unit(benchmark::kMillisecond);

} // namespace
