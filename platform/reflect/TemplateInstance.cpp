/*
 * Copies the object tree of a template or model into the scene, then changes single values in the
 * copy, each picked by a text address. Create resolves the original, copies it under the parent
 * and hands the file's overrides, then the extra ones, to ApplyOverride one at a time.
 * ApplyOverride splits the address, walks from the copy's root to the object and lets the field's
 * registered reader store the value. Errors go through ctx.Fail, so the context's location has to
 * be set before each step.
 */
#include "platform/reflect/TemplateInstance.h"

#include "platform/reflect/FieldCodec.h"
#include "platform/reflect/Instantiate.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

namespace eng {
namespace {

// Whether `type` is `wanted` or derives from it.
bool IsOfType(const TypeInfo* type, const TypeInfo* wanted) {
    // Starts at the type itself, so an exact match counts; a null type gives false.
    for (; type; type = type->base) {
        if (type == wanted) return true;
    }
    return false;
}

} // namespace

GameObject& TemplateInstance::Create(const JsonNode& object, const std::string& name, Transform* parent,
                                     const std::string& path, ReadContext& ctx,
                                     const std::vector<std::pair<std::string, JsonNode>>& extra) {
    // "template" wins when an object has both keys.
    const bool isModel = object["template"].IsMissing();
    ctx.SetLocation(path, isModel ? "model" : "template");
    const JsonNode templateName = isModel ? object["model"] : object["template"];
    if (!templateName.IsString()) ctx.Fail(isModel ? "expected a model name" : "expected a template name");
    const std::string templateText = templateName.AsString();
    const std::string source = std::string(isModel ? "model" : "template") + " \"" + templateText + "\"";
    // A FieldError is raised again through ctx.Fail so that it carries this object's path.
    GameObject* original = nullptr;
    try {
        original = isModel ? ctx.ResolveModel(templateText) : ctx.ResolveTemplate(templateText);
    } catch (const FieldError& e) {
        ctx.Fail(e.what());
    }

    // This stays outside the try below: with no copy made there is nothing to destroy.
    GameObject* copy = InstantiateCopy(*original, ctx.GetScene(), parent, name, ctx.GetRegistry());
    if (!copy) ctx.Fail(source + " is being copied already");
    GameObject& root = *copy;
    try {
        if (const JsonNode overrides = object["overrides"]; !overrides.IsMissing()) {
            ctx.SetLocation(path, "overrides");
            if (!overrides.IsObject()) ctx.Fail("expected {\"OBJECT_PATH/COMPONENT.FIELD\": value, ...}");
            for (const auto& [address, value] : overrides.Members()) {
                ctx.SetLocation(path, address);
                ApplyOverride(root, source, address, value, ctx);
            }
        }
        // Applied last, so for one address given as 2 in the file and 3 here, 3 stays.
        for (const auto& [address, value] : extra) {
            ctx.SetLocation(path, address);
            ApplyOverride(root, source, address, value, ctx);
        }
    } catch (...) {
        // Whatever was thrown, the half-changed copy goes first; then the same exception
        // continues.
        ctx.GetScene().DestroyImmediate(&root);
        throw;
    }
    return root;
}

void TemplateInstance::ApplyOverride(GameObject& root, const std::string& source, const std::string& address,
                                     const JsonNode& value, ReadContext& ctx) {
    // OBJECT_PATH/COMPONENT.FIELD: the field after the last '.', the component after the last '/' before it.
    std::size_t dot = address.rfind('.');
    // Rejects "Camera", ".Speed" and "Camera."; a dot in an object name is fine, since the last
    // one counts.
    if (dot == std::string::npos || dot == 0 || dot + 1 == address.size()) {
        ctx.Fail("expected OBJECT_PATH/COMPONENT.FIELD (no object path for the template's root)");
    }
    // In "CameraRig/CenterEyeAnchor/Camera.FieldOfView" the slash is at 25 and the dot at 32, so
    // the component is the 6 characters from 26. With no slash it starts at 0 and the path is
    // empty.
    std::size_t slash = address.rfind('/', dot);
    std::string objectPath = slash == std::string::npos ? std::string() : address.substr(0, slash);
    std::string componentName = address.substr(slash == std::string::npos ? 0 : slash + 1,
                                               dot - (slash == std::string::npos ? 0 : slash + 1));
    std::string fieldName = address.substr(dot + 1);

    GameObject* target = &root;
    if (!objectPath.empty()) {
        Transform* found = root.GetTransform().Find(objectPath);
        if (!found) ctx.Fail(source + " has no object \"" + objectPath + "\"");
        target = &found->GetGameObject();
    }
    // "OBJECT_PATH/transform.position" places an object inside the instance, as "transform" does in a file.
    if (componentName == "transform") {
        try {
            if (!codec_detail::ReadTransformKey(target->GetTransform(), fieldName, value, ctx)) {
                ctx.Fail("transform has no key \"" + fieldName + "\" (position, rotation or scale)");
            }
        } catch (const FieldError& e) {
            ctx.Fail(e.what());
        }
        return;
    }
    const TypeRegistry& registry = ctx.GetRegistry();
    const TypeInfo* wanted = registry.Find(componentName);
    Component* component = nullptr;
    const TypeInfo* actual = nullptr;
    if (wanted) {
        // The first match in list order is taken, so a second component of the same type can't be
        // addressed.
        for (const auto& c : target->GetComponentList()) {
            actual = registry.FindFor(*c);
            if (IsOfType(actual, wanted)) {
                component = c.get();
                break;
            }
        }
    }
    std::string where = objectPath.empty() ? "the root of " + source : "\"" + objectPath + "\" in " + source;
    // Must come before `actual` is used: without a match it is null or the type of some other
    // component.
    if (!component) ctx.Fail(where + " has no " + componentName);
    // Looked up in the component's own type, so an address naming a base type also reaches fields
    // of the derived one.
    const FieldInfo* field = actual->FindField(fieldName);
    if (!field) ctx.Fail(componentName + " has no field \"" + fieldName + "\"");
    // Run-time state has no `read` function, and calling the empty one would throw
    // std::bad_function_call.
    if (!field->isSetting) ctx.Fail(componentName + "." + fieldName + " is run-time state, not a setting");
    try {
        field->read(*component, value, ctx);
    } catch (const FieldError& e) {
        ctx.Fail(e.what());
    }
}

} // namespace eng
