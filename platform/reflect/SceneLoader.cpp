#include "platform/reflect/SceneLoader.h"

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

#include <fstream>
#include <sstream>

namespace eng {
namespace {

const char* const kObjectKeys[] = {"name", "tag", "layer", "active", "transform", "components", "children"};

bool IsObjectKey(const std::string& key) {
    for (const char* k : kObjectKeys) {
        if (key == k) return true;
    }
    return false;
}

} // namespace

SceneOverride SceneOverride::Parse(const std::string& text) {
    std::size_t eq = text.find('=');
    std::size_t dot = text.rfind('.', eq);
    std::size_t slash = text.rfind('/', dot);
    if (eq == std::string::npos || dot == std::string::npos || slash == std::string::npos || slash == 0 ||
        dot <= slash + 1 || eq <= dot + 1) {
        throw SceneFileError("--set " + text + ": expected OBJECT_PATH/COMPONENT.FIELD=VALUE");
    }
    SceneOverride o;
    o.objectPath = text.substr(0, slash);
    o.component = text.substr(slash + 1, dot - slash - 1);
    o.field = text.substr(dot + 1, eq - dot - 1);
    std::string value = text.substr(eq + 1);
    o.value = Json::parse(value, nullptr, false);
    if (o.value.is_discarded()) o.value = value;
    return o;
}

SceneLoader::SceneLoader(const TypeRegistry& registry, ResourceStore* resources)
    : registry_(registry), resources_(resources) {}

Json SceneLoader::ReadJsonFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw SceneFileError(file.string() + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    try {
        return Json::parse(text.str());
    } catch (const Json::parse_error& e) {
        throw SceneFileError(file.string() + ": not valid JSON: " + e.what());
    }
}

void SceneLoader::LoadFile(Scene& scene, const std::filesystem::path& file, const std::vector<SceneOverride>& overrides) const {
    LoadJson(scene, ReadJsonFile(file), file.string(), overrides);
}

void SceneLoader::LoadJson(Scene& scene, Json document, const std::string& fileLabel,
                           const std::vector<SceneOverride>& overrides) const {
    if (!document.is_object() || !document["objects"].is_array()) {
        throw SceneFileError(fileLabel + ": a scene file needs an \"objects\" list");
    }
    ApplyOverrides(document, overrides);
    if (document.contains("layers")) {
        if (!document["layers"].is_object()) throw SceneFileError(fileLabel + ": \"layers\" must map numbers to names");
        for (auto& [number, name] : document["layers"].items()) {
            if (!name.is_string()) throw SceneFileError(fileLabel + ": layer " + number + " needs a name");
            const_cast<TypeRegistry&>(registry_).SetLayerName(std::stoi(number), name.get<std::string>());
        }
    }
    std::vector<Ref<GameObject>> made;
    {
        Scene::ConstructionScope scope(scene);
        ReadContext ctx(scene, registry_, resources_, fileLabel);
        try {
            for (const Json& object : document["objects"]) made.emplace_back(&BuildObject(scene, object, nullptr, "", ctx));
            ctx.RunDeferred();
        } catch (...) {
            // Nothing half-built survives: the objects go before the scope would awaken them.
            for (auto& ref : made) {
                if (ref) scene.DestroyImmediate(ref.Get());
            }
            throw;
        }
    }
    scene.NotifyLoaded();
}

GameObject& SceneLoader::BuildTemplate(Scene& scene, const Json& object, const std::string& fileLabel) const {
    Scene::ConstructionScope scope(scene);
    ReadContext ctx(scene, registry_, resources_, fileLabel);
    GameObject& root = BuildObject(scene, object, nullptr, "", ctx);
    ctx.SetRelativeRoot(&root);
    try {
        ctx.RunDeferred();
    } catch (...) {
        scene.DestroyImmediate(&root);
        throw;
    }
    return root;
}

GameObject& SceneLoader::BuildObject(Scene& scene, const Json& object, Transform* parent, const std::string& parentPath,
                                     ReadContext& ctx) const {
    std::string name = StringMember(object, "name");
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    ctx.SetLocation(path.empty() ? "(unnamed object)" : path, "");
    if (!object.is_object()) ctx.Fail("an object must be a JSON object");
    if (name.empty()) ctx.Fail("an object needs a \"name\"");
    for (auto& [key, value] : object.items()) {
        if (!IsObjectKey(key)) ctx.Fail("unknown key \"" + key + "\"");
    }

    GameObject& go = scene.CreateObject(name, parent);
    try {
        if (object.contains("tag")) {
            ctx.SetLocation(path, "tag");
            if (!object["tag"].is_string()) ctx.Fail("expected a string");
            go.SetTag(object["tag"].get<std::string>());
        }
        if (object.contains("layer")) {
            ctx.SetLocation(path, "layer");
            const Json& layer = object["layer"];
            if (layer.is_number_integer() && layer.get<int>() >= 0 && layer.get<int>() < 32) {
                go.SetLayer(layer.get<int>());
            } else if (layer.is_string() && registry_.LayerFromName(layer.get<std::string>())) {
                go.SetLayer(*registry_.LayerFromName(layer.get<std::string>()));
            } else {
                ctx.Fail("expected a layer number 0..31 or a layer name");
            }
        }
        if (object.contains("transform")) {
            const Json& t = object["transform"];
            ctx.SetLocation(path, "transform");
            if (!t.is_object()) ctx.Fail("expected {\"position\", \"rotation\", \"scale\"}");
            for (auto& [key, value] : t.items()) {
                ctx.SetLocation(path, "transform." + key);
                try {
                    if (key == "position") {
                        go.GetTransform().SetLocalPosition(codec_detail::ReadFloats3(value));
                    } else if (key == "rotation") {
                        Quat q;
                        FieldCodec<Quat>::Read(value, q, ctx);
                        go.GetTransform().SetLocalRotation(q);
                    } else if (key == "scale") {
                        go.GetTransform().SetLocalScale(codec_detail::ReadFloats3(value));
                    } else {
                        ctx.Fail("unknown key");
                    }
                } catch (const FieldError& e) {
                    ctx.Fail(e.what());
                }
            }
        }
        if (object.contains("components")) {
            ctx.SetLocation(path, "components");
            if (!object["components"].is_array()) ctx.Fail("expected a list");
            for (const Json& c : object["components"]) {
                ctx.SetLocation(path, "components");
                std::string typeName = StringMember(c, "type");
                if (typeName.empty()) ctx.Fail("a component needs a \"type\"");
                const TypeInfo* info = registry_.Find(typeName);
                ctx.SetLocation(path, typeName);
                if (!info) ctx.Fail("unknown component type \"" + typeName + "\": it is not registered in this program");
                if (!info->create) ctx.Fail("component type \"" + typeName + "\" is abstract and cannot be added");
                Component& component = go.AddComponent(info->create());
                for (auto& [key, value] : c.items()) {
                    if (key == "type") continue;
                    ctx.SetLocation(path, typeName + "." + key);
                    const FieldInfo* field = info->FindField(key);
                    if (!field) ctx.Fail("unknown field");
                    if (!field->isSetting) ctx.Fail("run-time state, not a setting");
                    try {
                        field->read(component, value, ctx);
                    } catch (const FieldError& e) {
                        ctx.Fail(e.what());
                    }
                }
            }
        }
        if (object.contains("active")) {
            ctx.SetLocation(path, "active");
            if (!object["active"].is_boolean()) ctx.Fail("expected true or false");
            go.SetActive(object["active"].get<bool>());
        }
        if (object.contains("children")) {
            ctx.SetLocation(path, "children");
            if (!object["children"].is_array()) ctx.Fail("expected a list");
            for (const Json& child : object["children"]) BuildObject(scene, child, &go.GetTransform(), path, ctx);
        }
    } catch (...) {
        if (!parent) scene.DestroyImmediate(&go);
        throw;
    }
    return go;
}

void SceneLoader::ApplyOverrides(Json& document, const std::vector<SceneOverride>& overrides) const {
    for (const SceneOverride& o : overrides) {
        std::string label = "--set " + o.objectPath + "/" + o.component + "." + o.field;
        Json* list = &document["objects"];
        Json* found = nullptr;
        std::string_view rest = o.objectPath;
        while (!rest.empty()) {
            std::size_t slash = rest.find('/');
            std::string name(rest.substr(0, slash));
            found = nullptr;
            if (list && list->is_array()) {
                for (Json& candidate : *list) {
                    if (candidate.is_object() && candidate.value("name", "") == name) {
                        found = &candidate;
                        break;
                    }
                }
            }
            if (!found) throw SceneFileError(label + ": no object at \"" + o.objectPath + "\"");
            list = found->contains("children") ? &(*found)["children"] : nullptr;
            rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        }
        Json* component = nullptr;
        if (found && (*found)["components"].is_array()) {
            for (Json& c : (*found)["components"]) {
                if (c.is_object() && c.value("type", "") == o.component) {
                    component = &c;
                    break;
                }
            }
        }
        if (!component) throw SceneFileError(label + ": \"" + o.objectPath + "\" has no " + o.component);
        const TypeInfo* info = registry_.Find(o.component);
        const FieldInfo* field = info ? info->FindField(o.field) : nullptr;
        if (!field || !field->isSetting) throw SceneFileError(label + ": " + o.component + " has no setting \"" + o.field + "\"");
        (*component)[o.field] = o.value;
    }
}

} // namespace eng
