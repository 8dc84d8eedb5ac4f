/*
 * Ties a skinned mesh to bone transforms in the scene and computes its matrix palette. Bind caches
 * the bones and their inverse bind matrices for the current model, and GetSkinMatrices combines
 * them with the bones' present pose.
 */
#include "platform/anim/SkinnedMeshRenderer.h"

#include "platform/anim/AnimFields.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/render/DrawableRegistry.h"
#include "platform/render/RenderFields.h"
#include "platform/scene/Transform.h"

namespace eng {

void SkinnedMeshRenderer::Reflect(TypeBuilder<SkinnedMeshRenderer>& t) {
    t.Base<Renderer>().Field("Model", &SkinnedMeshRenderer::Model).Field("RootBone", &SkinnedMeshRenderer::RootBone);
}

void SkinnedMeshRenderer::Awake() { Bind(); }
void SkinnedMeshRenderer::OnEnable() { DrawableRegistry::Join(*this, registrySlot_); }
void SkinnedMeshRenderer::OnDisable() { DrawableRegistry::Leave(*this, registrySlot_); }

void SkinnedMeshRenderer::Bind() {
    // Models are compared by pointer. Holding the bound model in bound_ keeps it alive, so a new
    // model cannot turn up at the same address and pass for it.
    if (bound_ == Model && !bones_.empty()) return;
    bound_ = Model;
    bones_.clear();
    inverseBind_.clear();
    skin_.clear();
    if (!Model || !Model->Mesh) return;
    Transform* root = RootBone.Get();
    std::vector<Ref<Transform>> bones = Model->Skeleton.Bind(root ? *root : GetTransform());
    // Without a palette the skeleton's own bone order serves as one, with inverses taken from its
    // bind pose.
    if (Model->PaletteBones.empty()) {
        bones_ = std::move(bones);
        for (const Mat4& bind : Model->Skeleton.GetBindMatrices()) inverseBind_.push_back(bind.Inverse());
        return;
    }
    for (std::size_t i = 0; i < Model->PaletteBones.size(); ++i) {
        // Reorders from skeleton order to palette order: PaletteBones {2, 0} puts bone 2 first and
        // bone 0 second.
        bones_.push_back(bones[static_cast<std::size_t>(Model->PaletteBones[i])]);
        inverseBind_.push_back(Model->InverseBindMatrices[i]);
    }
}

const std::vector<Mat4>& SkinnedMeshRenderer::GetSkinMatrices() {
    // Rebinds here too, so a Model assigned after Awake takes effect at the next call. The
    // returned reference is to a member that the next call overwrites.
    Bind();
    skin_.resize(bones_.size());
    const Mat4 modelToWorld = GetTransform().GetLocalToWorldMatrix();
    for (std::size_t b = 0; b < bones_.size(); ++b) {
        // A destroyed bone leaves its vertices where the model's object holds them at rest.
        const Transform* bone = bones_[b].Get();
        // The right-hand matrix applies first: it takes the vertex from model space into the
        // bone's rest space, then the bone carries it to the world.
        skin_[b] = bone ? bone->GetLocalToWorldMatrix() * inverseBind_[b] : modelToWorld;
    }
    return skin_;
}

} // namespace eng
