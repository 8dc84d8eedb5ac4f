// glTF models (.glb, or .gltf text whose buffers and images are data: URIs) through the reader, then
// what the engine makes of a model it loaded: the animated model of every skinned node and of the
// whole node tree. A loading error is the expected outcome of most inputs; anything else escaping,
// or a model that breaks the reader's promises (parents before children, indices inside the mesh,
// joints inside the skin), is a fault.

#include "fuzz/FuzzEntries.h"
#include "platform/anim/GltfReader.h"
#include "platform/reflect/ReadContext.h"

#include <cstdio>
#include <cstdlib>

namespace fuzzing {
namespace {

[[noreturn]] void Broken(const char* promise) {
    std::fprintf(stderr, "a loaded model breaks a promise: %s\n", promise);
    std::abort();
}

void CheckPromises(const eng::ModelAsset& asset) {
    for (std::size_t n = 0; n < asset.Nodes.size(); ++n) {
        const eng::ModelNode& node = asset.Nodes[n];
        if (node.Parent >= static_cast<int>(n)) Broken("a node's parent comes before it");
        if (node.Mesh >= static_cast<int>(asset.Meshes.size())) Broken("a node's mesh is one of the model's");
        if (node.Skin >= static_cast<int>(asset.Skins.size())) Broken("a node's skin is one of the model's");
    }
    for (const eng::ModelMesh& mesh : asset.Meshes) {
        if (static_cast<int>(mesh.Materials.size()) != mesh.Mesh->GetSubMeshCount()) Broken("one material per submesh");
        for (int s = 0; s < mesh.Mesh->GetSubMeshCount(); ++s) {
            for (std::uint32_t i : mesh.Mesh->GetTriangles(s)) {
                if (i >= mesh.Mesh->Vertices.size()) Broken("triangles index the mesh's vertices");
            }
        }
    }
    for (const eng::ModelSkin& skin : asset.Skins) {
        if (skin.InverseBindMatrices.size() != skin.Joints.size()) Broken("one inverse bind matrix per joint");
        for (int joint : skin.Joints) {
            if (joint < 0 || joint >= static_cast<int>(asset.Nodes.size())) Broken("joints are nodes of the model");
        }
    }
}

} // namespace

void ReadGltfInput(const std::uint8_t* data, std::size_t size) {
    std::shared_ptr<eng::ModelAsset> asset;
    try {
        asset = eng::GltfReader::Parse({data, size}, "input.gltf");
    } catch (const eng::FieldError&) {
        return;
    }
    CheckPromises(*asset);
    (void)asset->MakeNodeModel();
    for (const eng::ModelNode& node : asset->Nodes) {
        if (node.Skin >= 0 && node.Mesh >= 0) (void)asset->MakeSkinModel(node.Skin, node.Mesh);
    }
}

} // namespace fuzzing
