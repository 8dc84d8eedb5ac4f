/*
 * Turns live objects into a JSON tree, using each registered type's field list to write its
 * components. DumpScene starts at the scene's roots, and DumpObject calls itself for the children,
 * so the output nests as the hierarchy does. Nothing in the scene is changed.
 */
#include "platform/reflect/SceneDump.h"

#include "platform/reflect/FieldCodec.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

namespace eng {

JsonNode DumpObject(const GameObject& go, const TypeRegistry& registry) {
    WriteContext ctx{registry};
    // This is the world position; the three values after it are relative to the parent.
    Vec3 p = go.GetTransform().GetPosition();
    const Vec3 local = go.GetTransform().GetLocalPosition();
    const Vec3 angles = go.GetTransform().GetLocalEulerAngles();
    const Vec3 scale = go.GetTransform().GetLocalScale();
    JsonNode components = JsonNode::Array();
    for (const auto& c : go.GetComponentList()) {
        const TypeInfo* type = registry.FindFor(*c);
        // Without type info there is neither a name nor a field list to write, so the component is
        // left out silently.
        if (!type) continue;
        JsonNode entry = JsonNode::Object();
        entry.Set("type", JsonNode::String(type->name));
        // The object's transform gets no "enabled" entry.
        if (c.get() != &go.GetTransform()) entry.Set("enabled", JsonNode::Bool(c->GetEnabled()));
        // Fields are written whether or not they are settings. The loader refuses run-time state,
        // so a dump's component entries cannot simply be pasted into a scene file.
        for (const FieldInfo& field : type->fields) entry.Set(field.name, field.write(*c, ctx));
        components.Append(std::move(entry));
    }
    JsonNode children = JsonNode::Array();
    const Transform& t = go.GetTransform();
    for (int i = 0; i < t.GetChildCount(); ++i) children.Append(DumpObject(t.GetChild(i)->GetGameObject(), registry));
    JsonNode out = JsonNode::Object();
    out.Set("name", JsonNode::String(go.GetName()))
        .Set("active", JsonNode::Bool(go.GetActiveSelf()))
        .Set("position", codec_detail::WriteFloats({p.x, p.y, p.z}))
        .Set("localPosition", codec_detail::WriteFloats({local.x, local.y, local.z}))
        .Set("localEulerAngles", codec_detail::WriteFloats({angles.x, angles.y, angles.z}))
        .Set("localScale", codec_detail::WriteFloats({scale.x, scale.y, scale.z}))
        .Set("components", std::move(components))
        .Set("children", std::move(children));
    return out;
}

JsonNode DumpScene(const Scene& scene, const TypeRegistry& registry) {
    JsonNode objects = JsonNode::Array();
    for (const Transform* root : scene.GetRoots()) objects.Append(DumpObject(root->GetGameObject(), registry));
    JsonNode out = JsonNode::Object();
    out.Set("name", JsonNode::String(scene.GetName())).Set("objects", std::move(objects));
    return out;
}

} // namespace eng
