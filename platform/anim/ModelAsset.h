#pragma once
// A model file (glTF 2.0) as the engine holds it once loaded: its node hierarchy, meshes with one
// submesh per primitive, materials, skins and animation clips, already in the engine's left-handed
// coordinates. Loaded once per resource store (ModelFile) and shared by every object built from it.

#include "platform/anim/AnimModel.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/BonePose.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct ModelNode {
    std::string Name;  // the node's name; unnamed and repeated names are made unique ("Node3", "Arm (2)")
    int Parent = -1;   // an earlier node, or -1 for a root of the model's scene
    BonePose Local;
    int Mesh = -1;     // index into Meshes
    int Skin = -1;     // index into Skins (with a mesh: the mesh follows that skin's joints)
};

struct ModelMesh {
    std::shared_ptr<const eng::Mesh> Mesh;                // one submesh per primitive
    std::vector<std::shared_ptr<Material>> Materials;     // one per submesh
};

struct ModelSkin {
    std::string Name;
    std::vector<int> Joints;  // node indices; a vertex's bone i follows Joints[i]
    std::vector<Mat4> InverseBindMatrices;  // one per joint
};

class ModelAsset {
public:
    std::string Name;
    std::vector<ModelNode> Nodes;  // parents before children
    std::vector<ModelMesh> Meshes;
    std::vector<ModelSkin> Skins;
    // Clips whose curves animate nodes: BoneCurve::Bone is a node index.
    std::vector<std::shared_ptr<const AnimationClip>> Clips;

    // The index of the first node of that name, or -1.
    int FindNode(std::string_view name) const;
    // The path of a node below the model's root ("Body/Arm/Hand").
    std::string GetNodePath(int node) const;

    // The animated model of skin `skin` drawn with mesh `mesh`: a skeleton of the skin's joints and
    // the nodes above them (bones named as the nodes, so they bind to the node objects below the
    // model's root), the mesh with its palette, and the clips on those bones.
    std::shared_ptr<AnimModel> MakeSkinModel(int skin, int mesh) const;
    // The animated model of every node, without a mesh: what an Animator on the model's root plays.
    std::shared_ptr<AnimModel> MakeNodeModel() const;

private:
    std::shared_ptr<AnimModel> MakeModel(const std::vector<bool>& included) const;
};

} // namespace eng
