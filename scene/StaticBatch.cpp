#include "scene/StaticBatch.h"

#include "platform/core/Log.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderFields.h"
#include "platform/scene/Transform.h"

#include <cstdint>
#include <vector>

namespace Orvo {
namespace {

// The mesh with all its triangles in one submesh, so that a part with several joins the merge with
// its vertices once (a merge entry carries all the vertices of its mesh).
std::shared_ptr<const eng::Mesh> AsOneSubMesh(std::shared_ptr<const eng::Mesh> mesh) {
    if (mesh->GetSubMeshCount() < 2) return mesh;
    auto whole = std::make_shared<eng::Mesh>(*mesh);
    std::vector<std::uint32_t> triangles;
    for (int subMesh = 0; subMesh < mesh->GetSubMeshCount(); ++subMesh) {
        const auto& part = mesh->GetTriangles(subMesh);
        triangles.insert(triangles.end(), part.begin(), part.end());
        whole->SetTriangles({}, subMesh);
    }
    whole->SetTriangles(std::move(triangles), 0);
    return whole;
}

} // namespace

void StaticBatch::Start() {
    if (!CombineMaterial) {
        eng::Log::Warning("No material specified for mesh combine. Forget to assign it in the inspector?");
        return;
    }
    eng::GameObject& root = GetGameObject();
    // Every part is placed relative to the object, which draws the merge with its own transform.
    const eng::Mat4 worldToRoot = GetTransform().GetWorldToLocalMatrix();
    std::vector<eng::CombineInstance> parts;
    for (eng::MeshRenderer* renderer : root.GetComponentsInChildren<eng::MeshRenderer>()) {
        std::shared_ptr<const eng::Mesh> mesh = renderer->GetDrawnMesh();
        if (!renderer->GetEnabled() || !mesh) continue;
        parts.push_back({AsOneSubMesh(std::move(mesh)), 0, worldToRoot * renderer->GetTransform().GetLocalToWorldMatrix()});
        if (&renderer->GetGameObject() != &root) renderer->SetEnabled(false);
    }
    if (!GetComponent<eng::MeshRenderer>()) root.AddComponent<eng::MeshRenderer>().SetSharedMaterial(CombineMaterial);
    eng::MeshFilter* filter = GetComponent<eng::MeshFilter>();
    if (!filter) filter = &root.AddComponent<eng::MeshFilter>();
    auto combined = std::make_shared<eng::Mesh>(root.GetName() + " (combined)");
    combined->CombineMeshes(parts);
    filter->SetMesh(std::move(combined));
}

void StaticBatch::Reflect(eng::TypeBuilder<StaticBatch>& t) { t.Field("CombineMaterial", &StaticBatch::CombineMaterial); }

} // namespace Orvo
