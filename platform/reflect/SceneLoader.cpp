/*
 * Turns scene and template JSON into live objects. A scene load first ties each override to the
 * JSON node it changes, then BuildObject goes down the tree, making each object, its components
 * and its children. One ReadContext travels along, holding the location for error messages and the
 * reference lookups that run once the whole tree stands. Building happens inside a
 * ConstructionScope, so a failed load can remove its objects before they are awoken. A template
 * goes through the same BuildObject, but has a single root that its paths are relative to.
 */
#include "platform/reflect/SceneLoader.h"

#include "platform/reflect/FieldCodec.h"
#include "platform/reflect/TemplateInstance.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

#include <charconv>
#include <fstream>
#include <map>
#include <sstream>

namespace eng {
namespace {

// BuildObject refuses any key not listed here, so a new key needs an entry as well as the code
// that reads it.
const char* const kObjectKeys[] = {"name",   "template",  "model",     "tag",        "layer",
                                   "active", "transform", "overrides", "components", "children"};

bool IsObjectKey(const std::string& key) {
    for (const char* k : kObjectKeys) {
        if (key == k) return true;
    }
    return false;
}

// An instance of a template or of a model: its objects come from there, and overrides reach inside.
bool IsInstance(const JsonNode& object) { return !object["template"].IsMissing() || !object["model"].IsMissing(); }

std::string ObjectName(const JsonNode& object) {
    const JsonNode name = object["name"];
    // The placeholder also serves a partly parsed object whose name had not been reached when the
    // parse stopped.
    return name.IsString() && !name.AsString().empty() ? name.AsString() : "(unnamed object)";
}

// The member path where a parse stopped ({"objects", "0", "children", "2", "components", "1", "Mesh"}),
// read against the tree as far as it was parsed: the object path and field ("Room/Board: MeshFilter.Mesh").
std::string DescribeParsePosition(const JsonNode& partial, const std::vector<std::string>& path) {
    std::string objectPath;
    std::string field;
    auto enter = [&objectPath](const JsonNode& object) {
        if (!objectPath.empty()) objectPath += '/';
        objectPath += ObjectName(object);
    };
    auto index = [](const std::string& segment) {
        std::size_t i = 0;
        std::from_chars(segment.data(), segment.data() + segment.size(), i);
        return i;
    };
    std::size_t i = 0;
    JsonNode object;
    // A scene file lists its roots, so two segments choose one. A path of just "objects" leaves
    // `i` past the end and gives an empty description.
    if (!path.empty() && path[0] == "objects" && partial["objects"].IsArray()) {
        if (path.size() > 1) {
            object = partial["objects"][index(path[1])];
            enter(object);
        }
        i = 2;
    } else if (partial.IsObject() && !partial["objects"].IsArray()) {
        // A template file is itself the root object, so no segment is used up.
        object = partial;
        enter(object);
    }
    while (i < path.size()) {
        if (!object.IsMissing() && path[i] == "children" && i + 1 < path.size()) {
            object = object["children"][index(path[i + 1])];
            enter(object);
            i += 2;
            continue;
        }
        if (!object.IsMissing() && path[i] == "components" && i + 1 < path.size()) {
            const JsonNode type = object["components"][index(path[i + 1])]["type"];
            // The type is unknown if the parse stopped before reaching it; the field then starts
            // with "components".
            field = type.IsString() ? type.AsString() : "components";
            i += 2;
        }
        // What remains is the field, with numbers as list indexes: "transform", "position", "1"
        // becomes "transform.position[1]".
        for (; i < path.size(); ++i) {
            const bool isIndex = path[i].find_first_not_of("0123456789") == std::string::npos;
            field += isIndex ? "[" + path[i] + "]" : (field.empty() ? "" : ".") + path[i];
        }
    }
    std::string where = objectPath;
    if (!field.empty()) where += (where.empty() ? "" : ": ") + field;
    return where;
}

// The override values of one component entry merged over the entry's own members, by name.
std::map<std::string, JsonNode> FieldValues(const JsonNode& component, const auto& overrides) {
    // Being a map, this hands the fields to BuildObject sorted by name, not in file order.
    std::map<std::string, JsonNode> values;
    for (auto& [key, value] : component.Members()) values.emplace(key, value);
    for (const auto& o : overrides) {
        // Assigning replaces the entry's own value, or adds a field the entry does not list. Of
        // several overrides for one field, the last wins.
        if (o.component.IsSameNode(component)) values[o.field] = o.value;
    }
    return values;
}

} // namespace

// Splits at the first '=', then at the last '.' before it, then at the last '/' before that, so
// the value may contain all three characters. "Room/Board/Mover.Speed=2.5" gives the object
// "Room/Board", the component "Mover", the field "Speed" and the value 2.5.
SceneOverride SceneOverride::Parse(const std::string& text) {
    std::size_t eq = text.find('=');
    std::size_t dot = text.rfind('.', eq);
    std::size_t slash = text.rfind('/', dot);
    // Object path, component and field must each have at least one character; the value may be
    // empty.
    if (eq == std::string::npos || dot == std::string::npos || slash == std::string::npos || slash == 0 ||
        dot <= slash + 1 || eq <= dot + 1) {
        throw SceneFileError("--set " + text + ": expected OBJECT_PATH/COMPONENT.FIELD=VALUE");
    }
    SceneOverride o;
    o.objectPath = text.substr(0, slash);
    o.component = text.substr(slash + 1, dot - slash - 1);
    o.field = text.substr(dot + 1, eq - dot - 1);
    std::string value = text.substr(eq + 1);
    JsonParseResult parsed = JsonNode::Parse(value);
    // Text that is not JSON is taken as a string, so a plain word needs no quotes: 2.5 becomes a
    // number, red the string "red".
    o.value = parsed.Ok() ? parsed.Root : JsonNode::String(value);
    return o;
}

SceneLoader::SceneLoader(const TypeRegistry& registry, ResourceStore* resources)
    : registry_(registry), resources_(resources) {}

JsonNode SceneLoader::ReadJsonFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw SceneFileError(file.string() + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    // A failed parse still yields the tree read so far and the path where it stopped, which
    // together let the message name the object and field.
    JsonParseResult parsed = JsonNode::ParseAuthored(text.str());
    if (parsed.Ok()) return parsed.Root;
    std::string where = DescribeParsePosition(parsed.Partial, parsed.ErrorPath);
    throw SceneFileError(file.string() + (where.empty() ? "" : ": " + where) + ": not valid JSON: " + parsed.Error);
}

void SceneLoader::LoadFile(Scene& scene, const std::filesystem::path& file, const std::vector<SceneOverride>& overrides) const {
    LoadJson(scene, ReadJsonFile(file), file.string(), overrides);
}

void SceneLoader::LoadJson(Scene& scene, const JsonNode& document, const std::string& fileLabel,
                           const std::vector<SceneOverride>& overrides) const {
    if (!document.IsObject() || !document["objects"].IsArray()) {
        throw SceneFileError(fileLabel + ": a scene file needs an \"objects\" list");
    }
    // Done before anything is built, so an override that matches nothing throws while the scene is
    // untouched.
    const std::vector<PlacedOverride> placed = PlaceOverrides(document, overrides);
    // Layer names must be in the registry before BuildObject meets an object that gives its layer
    // by name.
    if (!document["layers"].IsMissing()) ReadLayerNames(document["layers"], fileLabel);
    std::vector<Ref<GameObject>> made;
    {
        // The inner block closes the scope, and so awakens the objects, before NotifyLoaded runs.
        Scene::ConstructionScope scope(scene);
        ReadContext ctx(scene, registry_, resources_, fileLabel);
        try {
            for (const JsonNode& object : document["objects"].AsArray()) {
                // Only finished roots get listed; one that fails midway is destroyed by
                // BuildObject itself.
                made.emplace_back(&BuildObject(scene, object, nullptr, "", ctx, placed));
            }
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

void SceneLoader::ReadLayerNames(const JsonNode& layers, const std::string& fileLabel) const {
    if (!layers.IsObject()) throw SceneFileError(fileLabel + ": layers: expected an object mapping layer numbers to names");
    for (const auto& [number, name] : layers.Members()) {
        int layer = -1;
        const auto [end, fault] = std::from_chars(number.data(), number.data() + number.size(), layer);
        // The whole key must be the number: "7x" parses as 7 but stops before the end and is
        // refused, as are "" and "-1".
        if (fault != std::errc() || end != number.data() + number.size() || layer < 0 || layer > 31) {
            throw SceneFileError(fileLabel + ": layers." + number + ": expected a layer number 0..31");
        }
        if (!name.IsString()) throw SceneFileError(fileLabel + ": layers." + number + ": expected a layer name");
        const_cast<TypeRegistry&>(registry_).SetLayerName(layer, name.AsString());
    }
}

GameObject& SceneLoader::BuildTemplate(Scene& scene, const JsonNode& object, const std::string& fileLabel) const {
    Scene::ConstructionScope scope(scene);
    ReadContext ctx(scene, registry_, resources_, fileLabel);
    GameObject& root = BuildObject(scene, object, nullptr, "", ctx);
    // The root must be set before the deferred steps run, or their paths would be looked up from
    // the holder scene's roots. It cannot be set earlier, since the root exists only once
    // BuildObject returns.
    ctx.SetRelativeRoot(&root);
    try {
        ctx.RunDeferred();
    } catch (...) {
        scene.DestroyImmediate(&root);
        throw;
    }
    return root;
}

// Checks the entry's shape before making anything, then creates the object and applies tag, layer,
// transform, components, active state and children in that order. The location is set ahead of
// each step so that a failure names the right field. `overrides` is the full list for the
// document; each level picks out its own entries by node identity, so `object` must belong to the
// very document the overrides were placed in.
GameObject& SceneLoader::BuildObject(Scene& scene, const JsonNode& object, Transform* parent, const std::string& parentPath,
                                     ReadContext& ctx, const std::vector<PlacedOverride>& overrides) const {
    std::string name = object["name"].IsString() ? object["name"].AsString() : std::string();
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    // Set before the first check, so that even a nameless entry can be located: below "Room" it
    // shows as "Room/(unnamed object)".
    ctx.SetLocation(name.empty() ? (parentPath.empty() ? "" : parentPath + "/") + "(unnamed object)" : path, "");
    if (!object.IsObject()) ctx.Fail("an object must be a JSON object");
    if (!object["name"].IsMissing() && !object["name"].IsString()) {
        ctx.SetField("name");
        ctx.Fail("expected a string");
    }
    if (name.empty()) ctx.Fail("an object needs a \"name\"");
    // A misspelt key stops the load instead of being silently ignored.
    for (const std::string& key : object.Keys()) {
        if (!IsObjectKey(key)) ctx.Fail("unknown key \"" + key + "\"");
    }

    const bool isInstance = IsInstance(object);
    if (!object["template"].IsMissing() && !object["model"].IsMissing()) {
        ctx.SetLocation(path, "model");
        ctx.Fail("an object is an instance of a template or of a model, not both");
    }
    if (!object["overrides"].IsMissing() && !isInstance) {
        ctx.SetLocation(path, "overrides");
        ctx.Fail("overrides need a \"template\" or a \"model\"");
    }
    std::vector<std::pair<std::string, JsonNode>> instanceOverrides;
    for (const PlacedOverride& o : overrides) {
        // A non-empty address marks an override aimed at something inside this instance. It is
        // handed to TemplateInstance, as this entry has no node for its target.
        if (!o.instanceAddress.empty() && o.component.IsSameNode(object)) instanceOverrides.emplace_back(o.instanceAddress, o.value);
    }
    GameObject& go = isInstance ? TemplateInstance::Create(object, name, parent, path, ctx, instanceOverrides)
                                : scene.CreateObject(name, parent);
    try {
        if (const JsonNode tag = object["tag"]; !tag.IsMissing()) {
            ctx.SetLocation(path, "tag");
            if (!tag.IsString()) ctx.Fail("expected a string");
            go.SetTag(tag.AsString());
        }
        if (const JsonNode layer = object["layer"]; !layer.IsMissing()) {
            ctx.SetLocation(path, "layer");
            const std::optional<std::int64_t> number = layer.AsInteger();
            // A number outside 0..31 falls through both branches to the error, because it is not a
            // string either.
            if (number && *number >= 0 && *number < 32) {
                go.SetLayer(static_cast<int>(*number));
            } else if (layer.IsString() && registry_.LayerFromName(layer.AsString())) {
                go.SetLayer(*registry_.LayerFromName(layer.AsString()));
            } else {
                ctx.Fail("expected a layer number 0..31 or a layer name");
            }
        }
        if (const JsonNode t = object["transform"]; !t.IsMissing()) {
            ctx.SetLocation(path, "transform");
            if (!t.IsObject()) ctx.Fail("expected {\"position\", \"rotation\", \"scale\"}");
            for (const auto& [key, value] : t.Members()) {
                ctx.SetLocation(path, "transform." + key);
                try {
                    // Fail throws a SceneFileError, which the FieldError handler below does not
                    // catch, so the location is not added twice.
                    if (!codec_detail::ReadTransformKey(go.GetTransform(), key, value, ctx)) ctx.Fail("unknown key");
                } catch (const FieldError& e) {
                    ctx.Fail(e.what());
                }
            }
        }
        if (const JsonNode components = object["components"]; !components.IsMissing()) {
            ctx.SetLocation(path, "components");
            if (!components.IsArray()) ctx.Fail("expected a list");
            for (const JsonNode& c : components.AsArray()) {
                // Reset for each entry, since the previous one left the location at its last
                // field.
                ctx.SetLocation(path, "components");
                std::string typeName = c["type"].IsString() ? c["type"].AsString() : std::string();
                if (typeName.empty()) ctx.Fail("a component needs a \"type\"");
                const TypeInfo* info = registry_.Find(typeName);
                ctx.SetLocation(path, typeName);
                if (!info) ctx.Fail("unknown component type \"" + typeName + "\": it is not registered in this program");
                if (!info->create) ctx.Fail("component type \"" + typeName + "\" is abstract and cannot be added");
                // The component is attached before its fields are read, so a reader works on one
                // that already belongs to its object.
                Component& component = go.AddComponent(info->create());
                for (const auto& [key, value] : FieldValues(c, overrides)) {
                    if (key == "type") continue;
                    ctx.SetLocation(path, typeName + "." + key);
                    const FieldInfo* field = info->FindField(key);
                    if (!field) ctx.Fail("unknown field");
                    // State that can be dumped but not set is known to the type too, so it gets
                    // its own message rather than "unknown field".
                    if (!field->isSetting) ctx.Fail("run-time state, not a setting");
                    try {
                        field->read(component, value, ctx);
                    } catch (const FieldError& e) {
                        ctx.Fail(e.what());
                    }
                }
            }
        }
        if (const JsonNode active = object["active"]; !active.IsMissing()) {
            ctx.SetLocation(path, "active");
            if (!active.IsBool()) ctx.Fail("expected true or false");
            go.SetActive(active.AsBool());
        }
        if (const JsonNode children = object["children"]; !children.IsMissing()) {
            ctx.SetLocation(path, "children");
            if (!children.IsArray()) ctx.Fail("expected a list");
            // A child's own children are built before its next sibling, and all of them add their
            // lookups to the same context.
            for (const JsonNode& child : children.AsArray()) BuildObject(scene, child, &go.GetTransform(), path, ctx, overrides);
        }
    } catch (...) {
        // Only the call that made the root destroys anything. Nested calls pass the exception up,
        // so the root is removed once, with what was built below it.
        if (!parent) scene.DestroyImmediate(&go);
        throw;
    }
    return go;
}

// Follows each object path through the JSON by name and records the node to change. The result is
// either a component entry, whose field value FieldValues will replace, or an instance entry with
// an address for TemplateInstance to resolve.
std::vector<SceneLoader::PlacedOverride> SceneLoader::PlaceOverrides(const JsonNode& document,
                                                                      const std::vector<SceneOverride>& overrides) const {
    std::vector<PlacedOverride> placed;
    for (const SceneOverride& o : overrides) {
        std::string label = "--set " + o.objectPath + "/" + o.component + "." + o.field;
        JsonNode list = document["objects"];
        JsonNode found;
        std::string_view rest = o.objectPath;
        while (!rest.empty()) {
            std::size_t slash = rest.find('/');
            std::string name(rest.substr(0, slash));
            found = JsonNode();
            // Among siblings of the same name, the first one in the file is taken.
            for (const JsonNode& candidate : list.AsArray()) {
                if (candidate["name"].IsString() && candidate["name"].AsString() == name) {
                    found = candidate;
                    break;
                }
            }
            if (found.IsMissing()) throw SceneFileError(label + ": no object at \"" + o.objectPath + "\"");
            list = found["children"];
            rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
            // For "Room/Desk/Lamp" where Desk is an instance, the search stops at Desk with `rest`
            // as "Lamp".
            if (IsInstance(found) && !rest.empty()) break;  // the rest of the path is inside the template or model
        }
        JsonNode component;
        // A component listed on the entry itself comes before one from the template or model. With
        // path left over, the target lies deeper and the entry's own list does not apply.
        if (rest.empty()) {
            for (const JsonNode& c : found["components"].AsArray()) {
                if (c["type"].IsString() && c["type"].AsString() == o.component) {
                    component = c;
                    break;
                }
            }
        }
        if (component.IsMissing() && IsInstance(found)) {
            // Checked against the template's (or model's) objects when the instance is made.
            std::string address = (rest.empty() ? "" : std::string(rest) + "/") + o.component + "." + o.field;
            placed.push_back({found, o.field, o.value, std::move(address)});
            continue;
        }
        if (component.IsMissing()) throw SceneFileError(label + ": \"" + o.objectPath + "\" has no " + o.component);
        const TypeInfo* info = registry_.Find(o.component);
        const FieldInfo* field = info ? info->FindField(o.field) : nullptr;
        // Type and field are checked here, ahead of building, so the message can quote the
        // override instead of a place in the file.
        if (!field || !field->isSetting) throw SceneFileError(label + ": " + o.component + " has no setting \"" + o.field + "\"");
        // The empty address tells BuildObject that the node is a component entry, not an instance.
        placed.push_back({component, o.field, o.value, ""});
    }
    return placed;
}

} // namespace eng
