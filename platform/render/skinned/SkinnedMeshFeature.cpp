/*
 * Appends draw items to the view's pass for skinned renderers on the camera's layers, passing over
 * those without a mesh, indices or bone matrices.
 */
#include "platform/render/skinned/SkinnedMeshFeature.h"

#include "platform/anim/SkinnedMeshRenderer.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawableRegistry.h"
#include "platform/scene/Transform.h"

namespace eng {

void SkinnedMeshFeature::Collect(Scene&, RenderView& view) {
    for (SkinnedMeshRenderer* renderer : view.Drawables.Get<SkinnedMeshRenderer>()) {
        const GameObject& go = renderer->GetGameObject();
        if (!renderer->Model || !renderer->Model->Mesh || !view.Camera.CullingMask.Contains(go.GetLayer())) continue;
        const Mesh& mesh = *renderer->Model->Mesh;
        const std::vector<Mat4>& palette = renderer->GetSkinMatrices();
        if (palette.empty() || mesh.GetIndexCount() == 0) continue;

        const float distance = Vec3::Distance(view.CameraPosition, go.GetTransform().GetPosition());
        for (int sub = 0; sub < mesh.GetSubMeshCount(); ++sub) {
            if (mesh.GetTriangles(sub).empty()) continue;
            // With the identity as the model matrix, the palette alone has to carry the vertices
            // to their place in the world; the object's transform gives only the distance, shared
            // by the submeshes.
            DrawItem item = DrawItem::OfMesh(mesh, sub, Mat4::Identity(), renderer->GetDrawMaterial(sub), &go, distance);
            item.BonePalette = palette;
            view.Pass.Draws.push_back(item);
        }
    }
}

} // namespace eng
