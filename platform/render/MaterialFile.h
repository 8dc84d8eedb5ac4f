#pragma once
// Materials as written in scene, template and material files. A material is either inline,
//
//     {"Shader": "Standard", "Name": "Chalk", "RenderQueue": 2000, "Keywords": ["_EMISSION"],
//      "_Color": [0.13, 0.27, 0.2, 1], "_Glossiness": 0.2, "_MainTex": "Chalk"}
//
// or the name of a shared one, "Wall", which is the file assets/materials/Wall.json holding the same
// object, loaded once per resource store and shared by every renderer that names it (a renderer that
// changes its material through GetMaterial gets its own copy first). Every other member of the object
// is a property: an array of 3 or 4 numbers is a colour, a number a float, and a texture slot is a
// texture name or {"Texture": name, "Scale": [x, y], "Offset": [x, y]} (textures: see TextureFile).
// The Standard shader's metallic-roughness properties are listed in Material.h; "AlphaMode" ("Opaque",
// "Mask" with "_Cutoff", or "Blend") and "DoubleSided" (true or false) set what glTF's alpha modes
// and double-sided materials set, so hand-written and imported materials take the same keys:
//
//     {"Shader": "Standard", "_Color": [0.7, 0.72, 0.75, 1], "_Metallic": 1, "_Glossiness": 0.6,
//      "_BumpMap": "BrushedMetalNormal", "AlphaMode": "Mask", "_Cutoff": 0.3, "DoubleSided": true}

#include "platform/reflect/ReadContext.h"
#include "platform/render/Material.h"

#include <memory>
#include <string_view>

namespace eng {

class MaterialFile {
public:
    // The material `j` describes (nullptr for null); throws FieldError on a bad value.
    static std::shared_ptr<Material> Read(const JsonNode& j, ReadContext& ctx);
    // The shared material assets/materials/<name>.json.
    static std::shared_ptr<Material> Get(ResourceStore& resources, std::string_view name, ReadContext& ctx);

private:
    static std::shared_ptr<Material> ReadInline(const JsonNode& j, ReadContext& ctx);
    static void ReadTextureSlot(const std::string& slot, const JsonNode& j, Material& material, ReadContext& ctx);
};

} // namespace eng
