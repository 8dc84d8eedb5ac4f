#include "platform/render/skinned/SkinnedMeshFeature.h"

#include "platform/anim/SkinnedMeshRenderer.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawableRegistry.h"

namespace eng {

namespace {

Mat4 WeightedSum(const std::vector<Mat4>& palette, const SkinInfluence& influence) {
    Mat4 sum;
    sum.m.fill(0.0f);
    for (std::size_t i = 0; i < influence.Bones.size(); ++i) {
        const float w = influence.Weights[i];
        if (w == 0.0f) continue;
        const Mat4& bone = palette[influence.Bones[i]];
        for (std::size_t k = 0; k < sum.m.size(); ++k) sum.m[k] += bone.m[k] * w;
    }
    return sum;
}

} // namespace

void SkinnedMeshFeature::Collect(Scene&, RenderView& view) {
    for (SkinnedMeshRenderer* renderer : view.Drawables.Get<SkinnedMeshRenderer>()) {
        const GameObject& go = renderer->GetGameObject();
        if (!renderer->Model || !renderer->Model->Mesh || !view.Camera.CullingMask.Contains(go.GetLayer())) continue;
        const SkinnedMesh& mesh = *renderer->Model->Mesh;
        const std::vector<Mat4>& palette = renderer->GetSkinMatrices();
        if (palette.empty() || mesh.Triangles.empty()) continue;
        renderer->RecordDrawn();

        const auto base = static_cast<std::uint32_t>(view.Frame.Vertices.size());
        Vec3 center;
        for (std::size_t v = 0; v < mesh.Vertices.size(); ++v) {
            const SkinInfluence& influence = mesh.Influences[v];
            // Most vertices follow one bone: its matrix as it is, without a weighted sum.
            const Mat4 skin = influence.Weights[0] == 1.0f ? palette[influence.Bones[0]] : WeightedSum(palette, influence);
            RenderVertex vertex;
            vertex.Position = skin.MultiplyPoint3x4(mesh.Vertices[v]);
            vertex.Normal = skin.MultiplyVector(mesh.Normals[v]).Normalized();
            center += vertex.Position;
            view.Frame.Vertices.push_back(vertex);
        }
        center = center / static_cast<float>(std::max<std::size_t>(mesh.Vertices.size(), 1));
        const std::uint32_t firstIndex = view.Frame.GetIndexCount();
        for (std::uint32_t index : mesh.Triangles) view.Frame.Indices.push_back(base + index);

        DrawItem item;
        item.Kind = DrawKind::Mesh;
        item.Dynamic = view.Frame.RangeSince(firstIndex);
        item.Material = &renderer->GetDrawMaterial(0);
        item.Shader = &item.Material->GetShader();
        item.Queue = item.Material->GetRenderQueue();
        item.Source = &go;
        item.Distance = Vec3::Distance(view.CameraPosition, center);
        view.Pass.Draws.push_back(item);
    }
}

} // namespace eng
