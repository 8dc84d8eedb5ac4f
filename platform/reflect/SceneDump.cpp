#include "platform/reflect/SceneDump.h"

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

namespace eng {

Json DumpObject(const GameObject& go, const TypeRegistry& registry) {
    WriteContext ctx{registry};
    Vec3 p = go.GetTransform().GetPosition();
    Json components = Json::array();
    for (const auto& c : go.GetComponentList()) {
        const TypeInfo* type = registry.FindFor(*c);
        if (!type) continue;
        Json entry{{"type", type->name}};
        if (c.get() != &go.GetTransform()) entry["enabled"] = c->GetEnabled();
        for (const FieldInfo& field : type->fields) entry[field.name] = field.write(*c, ctx);
        components.push_back(std::move(entry));
    }
    Json children = Json::array();
    const Transform& t = go.GetTransform();
    for (int i = 0; i < t.GetChildCount(); ++i) children.push_back(DumpObject(t.GetChild(i)->GetGameObject(), registry));
    return Json{{"name", go.GetName()},          {"active", go.GetActiveSelf()}, {"position", Json::array({p.x, p.y, p.z})},
                {"components", std::move(components)}, {"children", std::move(children)}};
}

Json DumpScene(const Scene& scene, const TypeRegistry& registry) {
    Json objects = Json::array();
    for (const Transform* root : scene.GetRoots()) objects.push_back(DumpObject(root->GetGameObject(), registry));
    return Json{{"name", scene.GetName()}, {"objects", std::move(objects)}};
}

} // namespace eng
