/*
 * Keeps two pointers in step: SharedMesh, the one drawn, and own_, the editable copy. They differ
 * when SharedMesh is assigned directly, and GetMesh then copies afresh.
 */
#include "platform/render/MeshFilter.h"

#include "platform/reflect/TypeBuilder.h"
#include "platform/render/RenderFields.h"

namespace eng {

Mesh& MeshFilter::GetMesh() {
    if (!own_ || SharedMesh != own_) {
        own_ = SharedMesh ? std::make_shared<Mesh>(*SharedMesh) : std::make_shared<Mesh>();
        SharedMesh = own_;
    }
    return *own_;
}

void MeshFilter::SetMesh(std::shared_ptr<Mesh> mesh) {
    own_ = std::move(mesh);
    SharedMesh = own_;
}

void MeshFilter::Reflect(TypeBuilder<MeshFilter>& t) { t.Field("Mesh", &MeshFilter::SharedMesh); }

} // namespace eng
