#pragma once
// How rendering values appear in scene and template files.
//
//   material: a shared material's name, "Wall", or an inline one, {"Shader": "Standard",
//             "_Color": [0.13, 0.27, 0.2, 1], ...} (see MaterialFile). Instantiation shares the
//             material between original and copy.
//   mesh:     a built-in shape by name ("Cube", "Sphere", ...), or null.
//   viewport: [x, y, width, height] in 0..1.

#include "platform/reflect/FieldCodec.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"

#include <memory>

namespace eng {

template <>
struct FieldCodec<std::shared_ptr<Material>> {
    static void Read(const JsonNode& j, std::shared_ptr<Material>& v, ReadContext& ctx);
    static JsonNode Write(const std::shared_ptr<Material>& v, const WriteContext& ctx);
    static void Copy(const std::shared_ptr<Material>& s, std::shared_ptr<Material>& d, const RefRemap&) { d = s; }
};

template <>
struct FieldCodec<std::shared_ptr<const Mesh>> {
    static void Read(const JsonNode& j, std::shared_ptr<const Mesh>& v, ReadContext& ctx);
    static JsonNode Write(const std::shared_ptr<const Mesh>& v, const WriteContext& ctx);
    static void Copy(const std::shared_ptr<const Mesh>& s, std::shared_ptr<const Mesh>& d, const RefRemap&) { d = s; }
};

template <>
struct FieldCodec<ViewportRect> {
    static void Read(const JsonNode& j, ViewportRect& v, ReadContext& ctx);
    static JsonNode Write(const ViewportRect& v, const WriteContext&) { return codec_detail::WriteFloats({v.X, v.Y, v.Width, v.Height}); }
    static void Copy(const ViewportRect& s, ViewportRect& d, const RefRemap&) { d = s; }
};

} // namespace eng
