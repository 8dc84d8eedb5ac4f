/*
 * Turns a file object that names a template into live objects: the template is resolved, its
 * hierarchy is copied into the scene, and single settings are then changed on that copy. Overrides
 * written in the file are applied before the extra ones, so when both address the same field the
 * extra value is read last. The context's location is moved to each address before it is applied,
 * so that a failure points at the entry being handled.
 */
#include "platform/reflect/TemplateInstance.h"

#include "platform/reflect/Instantiate.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

namespace eng {
namespace {

// Whether `type` is `wanted` or derives from it.
bool IsOfType(const TypeInfo* type, const TypeInfo* wanted) {
    // A null type skips the loop and gives false; ApplyOverride counts on this for components
    // whose type is not registered.
    for (; type; type = type->base) {
        if (type == wanted) return true;
    }
    return false;
}

} // namespace

GameObject& TemplateInstance::Create(const JsonNode& object, const std::string& name, Transform* parent,
                                     const std::string& path, ReadContext& ctx,
                                     const std::vector<std::pair<std::string, JsonNode>>& extra) {
    ctx.SetLocation(path, "template");
    const JsonNode templateName = object["template"];
    if (!templateName.IsString()) ctx.Fail("expected a template name");
    const std::string templateText = templateName.AsString();
    GameObject* original = nullptr;
    try {
        original = ctx.ResolveTemplate(templateText);
    } catch (const FieldError& e) {
        // Reported again through this context so that the message carries the instance's path; the
        // dereference below relies on Fail not returning.
        ctx.Fail(e.what());
    }

    GameObject* copy = InstantiateCopy(*original, ctx.GetScene(), parent, name, ctx.GetRegistry());
    if (!copy) ctx.Fail("template \"" + templateText + "\" is being copied already");
    GameObject& root = *copy;
    // From here on the copy is in the scene, so an exception of any kind has to destroy it before
    // travelling on to the caller.
    try {
        if (const JsonNode overrides = object["overrides"]; !overrides.IsMissing()) {
            ctx.SetLocation(path, "overrides");
            if (!overrides.IsObject()) ctx.Fail("expected {\"OBJECT_PATH/COMPONENT.FIELD\": value, ...}");
            for (const auto& [address, value] : overrides.Members()) {
                ctx.SetLocation(path, address);
                ApplyOverride(root, templateText, address, value, ctx);
            }
        }
        for (const auto& [address, value] : extra) {
            ctx.SetLocation(path, address);
            ApplyOverride(root, templateText, address, value, ctx);
        }
    } catch (...) {
        ctx.GetScene().DestroyImmediate(&root);
        throw;
    }
    return root;
}

void TemplateInstance::ApplyOverride(GameObject& root, const std::string& templateName, const std::string& address,
                                     const JsonNode& value, ReadContext& ctx) {
    // OBJECT_PATH/COMPONENT.FIELD: the field after the last '.', the component after the last '/' before it.
    std::size_t dot = address.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == address.size()) {
        ctx.Fail("expected OBJECT_PATH/COMPONENT.FIELD (no object path for the template's root)");
    }
    // For "CameraRig/CenterEyeAnchor/Camera.FieldOfView" the dot is at 32 and the slash before it
    // at 25, giving object path "CameraRig/CenterEyeAnchor", component "Camera" and field
    // "FieldOfView". Without a slash the path stays empty and the root is the target.
    std::size_t slash = address.rfind('/', dot);
    std::string objectPath = slash == std::string::npos ? std::string() : address.substr(0, slash);
    std::string componentName = address.substr(slash == std::string::npos ? 0 : slash + 1,
                                               dot - (slash == std::string::npos ? 0 : slash + 1));
    std::string fieldName = address.substr(dot + 1);

    GameObject* target = &root;
    if (!objectPath.empty()) {
        Transform* found = root.GetTransform().Find(objectPath);
        if (!found) ctx.Fail("template \"" + templateName + "\" has no object \"" + objectPath + "\"");
        target = &found->GetGameObject();
    }
    const TypeRegistry& registry = ctx.GetRegistry();
    const TypeInfo* wanted = registry.Find(componentName);
    Component* component = nullptr;
    const TypeInfo* actual = nullptr;
    if (wanted) {
        // The first match in list order wins. A base type's name also matches a derived component,
        // and `actual` keeps the derived type, so fields that only the derived class registers can
        // be addressed too.
        for (const auto& c : target->GetComponentList()) {
            actual = registry.FindFor(*c);
            if (IsOfType(actual, wanted)) {
                component = c.get();
                break;
            }
        }
    }
    std::string where = objectPath.empty() ? "the root of template \"" + templateName + "\""
                                           : "\"" + objectPath + "\" in template \"" + templateName + "\"";
    if (!component) ctx.Fail(where + " has no " + componentName);
    const FieldInfo* field = actual->FindField(fieldName);
    if (!field) ctx.Fail(componentName + " has no field \"" + fieldName + "\"");
    // This check must come before the read: State and Property leave a field's `read` function
    // empty, and calling an empty std::function throws.
    if (!field->isSetting) ctx.Fail(componentName + "." + fieldName + " is run-time state, not a setting");
    try {
        field->read(*component, value, ctx);
    } catch (const FieldError& e) {
        ctx.Fail(e.what());
    }
}

} // namespace eng
