/*
 * Turns a loaded node hierarchy into animated models. Both public builders mark the nodes they
 * need and pass the marks to MakeModel, which renumbers those nodes as bones and moves the clips
 * onto the new numbers. MakeSkinModel then adds the mesh and its palette.
 */
#include "platform/anim/ModelAsset.h"

namespace eng {

int ModelAsset::FindNode(std::string_view name) const {
    for (std::size_t i = 0; i < Nodes.size(); ++i) {
        if (Nodes[i].Name == name) return static_cast<int>(i);
    }
    return -1;
}

std::string ModelAsset::GetNodePath(int node) const {
    std::string path;
    for (int n = node; n >= 0; n = Nodes[static_cast<std::size_t>(n)].Parent) {
        path = Nodes[static_cast<std::size_t>(n)].Name + (path.empty() ? "" : "/" + path);
    }
    return path;
}

std::shared_ptr<AnimModel> ModelAsset::MakeModel(const std::vector<bool>& included) const {
    auto model = std::make_shared<AnimModel>();
    model->Name = Name;
    // Maps node index to bone index, -1 for nodes left out. With nodes 0 and 2 of three included,
    // it ends as {0, -1, 1}, so a curve on node 2 moves to bone 1.
    std::vector<int> boneOf(Nodes.size(), -1);
    for (std::size_t n = 0; n < Nodes.size(); ++n) {
        if (!included[n]) continue;
        const ModelNode& node = Nodes[n];
        Bone bone;
        bone.Name = node.Name;
        // Parents precede children in Nodes, so the parent's entry is already filled in here.
        bone.Parent = node.Parent < 0 ? -1 : boneOf[static_cast<std::size_t>(node.Parent)];
        bone.Bind = node.Local;
        boneOf[n] = model->Skeleton.AddBone(std::move(bone));
    }
    for (const auto& source : Clips) {
        auto clip = std::make_shared<AnimationClip>(*source);
        // Must run before the renumbering below, while Bone is still a node index; it also keeps
        // -1 out of the remaining curves.
        std::erase_if(clip->Curves, [&](const BoneCurve& c) { return boneOf[static_cast<std::size_t>(c.Bone)] < 0; });
        for (BoneCurve& curve : clip->Curves) curve.Bone = boneOf[static_cast<std::size_t>(curve.Bone)];
        model->Clips.push_back(std::move(clip));
    }
    return model;
}

std::shared_ptr<AnimModel> ModelAsset::MakeSkinModel(int skin, int mesh) const {
    const ModelSkin& source = Skins[static_cast<std::size_t>(skin)];
    // The joints and every node above them, so the bones bind along the model's own hierarchy.
    std::vector<bool> included(Nodes.size(), false);
    for (int joint : source.Joints) {
        // Stops at a node already marked, since the walk that marked it also marked everything
        // above it.
        for (int n = joint; n >= 0 && !included[static_cast<std::size_t>(n)]; n = Nodes[static_cast<std::size_t>(n)].Parent) {
            included[static_cast<std::size_t>(n)] = true;
        }
    }
    auto model = MakeModel(included);
    model->Mesh = Meshes[static_cast<std::size_t>(mesh)].Mesh;
    // Keeps the order of Joints, because vertices refer to joints by position and the inverse bind
    // matrices are parallel to it.
    for (int joint : source.Joints) model->PaletteBones.push_back(model->Skeleton.FindBone(Nodes[static_cast<std::size_t>(joint)].Name));
    model->InverseBindMatrices = source.InverseBindMatrices;
    return model;
}

std::shared_ptr<AnimModel> ModelAsset::MakeNodeModel() const { return MakeModel(std::vector<bool>(Nodes.size(), true)); }

} // namespace eng
