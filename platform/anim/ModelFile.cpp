/*
 * Loads a model once through the resource store and builds scene objects from it. Build works in
 * two passes over the nodes: the first creates the posed hierarchy, the second adds renderers to
 * the nodes that have a mesh.
 */
#include "platform/anim/ModelFile.h"

#include "platform/anim/GltfReader.h"
#include "platform/anim/SkinnedMeshRenderer.h"
#include "platform/reflect/ResourceStore.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"

namespace eng {

std::shared_ptr<const ModelAsset> ModelFile::Get(ResourceStore& resources, std::string_view name) {
    const std::filesystem::path file = resources.FindModelFile(name);
    const std::string extension = file.empty() ? ".glb" : file.extension().string();
    return resources.GetShared<ModelAsset>("models", name, extension, [](const std::filesystem::path& path) { return GltfReader::Load(path); });
}

GameObject& ModelFile::Build(Scene& holder, std::string_view name, ResourceStore& resources) {
    // Loading comes before any object is created, so a file that fails to load leaves the holder
    // untouched.
    std::shared_ptr<const ModelAsset> asset = Get(resources, name);
    // Keeps what follows the last slash: "props/Pistol" gives "Pistol". Without a slash, rfind
    // returns npos, which wraps to 0 when 1 is added, so the whole name stays.
    GameObject& root = holder.CreateObject(std::string(name.substr(name.rfind('/') + 1)));
    std::vector<GameObject*> objects;
    objects.reserve(asset->Nodes.size());
    for (const ModelNode& node : asset->Nodes) {
        Transform* parent = node.Parent < 0 ? &root.GetTransform() : &objects[static_cast<std::size_t>(node.Parent)]->GetTransform();
        GameObject& go = holder.CreateObject(node.Name, parent);
        go.GetTransform().SetLocalPosition(node.Local.Position);
        go.GetTransform().SetLocalRotation(node.Local.Rotation);
        go.GetTransform().SetLocalScale(node.Local.Scale);
        objects.push_back(&go);
    }
    // By now every joint has its object, so a skinned renderer can find its bones by name;
    // Skeleton::Bind makes new objects for those it does not find.
    for (std::size_t n = 0; n < asset->Nodes.size(); ++n) {
        const ModelNode& node = asset->Nodes[n];
        if (node.Mesh < 0) continue;
        const ModelMesh& mesh = asset->Meshes[static_cast<std::size_t>(node.Mesh)];
        if (mesh.Mesh->GetSubMeshCount() == 0 || mesh.Mesh->Vertices.empty()) continue;
        GameObject& go = *objects[n];
        Renderer* renderer = nullptr;
        // A skinned node whose mesh carries no bone weights is drawn as a plain mesh.
        if (node.Skin >= 0 && !mesh.Mesh->BoneWeights.empty()) {
            auto& skinned = go.AddComponent<SkinnedMeshRenderer>();
            skinned.Model = asset->MakeSkinModel(node.Skin, node.Mesh);
            // The skeleton starts at the model's topmost nodes, so its bones must be looked up
            // from the root, not from the node that holds the mesh.
            skinned.RootBone = &root.GetTransform();
            renderer = &skinned;
        } else {
            go.AddComponent<MeshFilter>().SharedMesh = mesh.Mesh;
            renderer = &go.AddComponent<MeshRenderer>();
        }
        std::vector<std::shared_ptr<Material>> materials;
        // A missing material becomes a default one, which keeps the list at one entry per submesh.
        for (const auto& material : mesh.Materials) materials.push_back(material ? material : std::make_shared<Material>());
        renderer->SetSharedMaterials(std::move(materials));
    }
    return root;
}

} // namespace eng
