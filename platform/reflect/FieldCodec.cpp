/*
 * Turns JSON nodes into engine values and back for the FieldCodec templates, which call these
 * functions for the kinds of value that need more than a line or two. Readers check the node's
 * shape and range first and throw FieldError on bad input, so a caller can attach the field's name
 * to the message. Plain values convert at once, while enumerations, layers and references need the
 * registry or the scene lookups held by the context. Event lists are read in two steps: the text
 * of each call is stored straight away, and its target, operation and argument are resolved later
 * in a deferred callback. Copying an event list redirects its object references through a remap.
 */
#include "platform/reflect/FieldCodec.h"

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Component.h"
#include "platform/scene/Scene.h"

#include <cmath>
#include <cstdio>

namespace eng::codec_detail {

float ReadFloat(const JsonNode& j) {
    if (!j.IsNumber()) throw FieldError("expected a number");
    const double value = j.AsNumber();
    // The check runs on the double because converting a value beyond float's range is undefined in
    // C++. For example, 1e39 is refused, as the largest float is about 3.4e38; the sign does not
    // matter because of fabs.
    if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) {
        throw FieldError("number " + j.AsString() + " out of range");
    }
    return static_cast<float>(value);
}

long long ReadInteger(const JsonNode& j, long long lo, long long hi) {
    if (!j.IsNumber()) throw FieldError("expected a whole number");
    const std::optional<std::int64_t> v = j.AsInteger();
    if (!v) {
        // No integer came back, so this only picks the message: 2.5 differs from its floor and is
        // reported as not whole, while 1e30 equals its floor and is reported as out of range.
        const double value = j.AsNumber();
        if (std::floor(value) != value) throw FieldError("expected a whole number");
        throw FieldError("number " + j.AsString() + " out of range");
    }
    // Callers pass the limits of the type they will cast to, so their narrowing casts cannot
    // change the value.
    if (*v < lo || *v > hi) throw FieldError("number " + std::to_string(*v) + " out of range");
    return *v;
}

Vec3 ReadFloats3(const JsonNode& j) {
    if (!j.IsArray() || j.Size() != 3) throw FieldError("expected [x, y, z]");
    return {ReadFloat(j[0]), ReadFloat(j[1]), ReadFloat(j[2])};
}

bool ReadTransformKey(Transform& transform, const std::string& key, const JsonNode& value, ReadContext& ctx) {
    if (key == "position") {
        transform.SetLocalPosition(ReadFloats3(value));
    } else if (key == "rotation") {
        Quat q;
        // Going through the Quat codec gives transforms the same two forms as any rotation field:
        // three Euler angles, or four components that get normalised.
        FieldCodec<Quat>::Read(value, q, ctx);
        transform.SetLocalRotation(q);
    } else if (key == "scale") {
        transform.SetLocalScale(ReadFloats3(value));
    } else {
        // An unknown key is not an error here; the transform is left untouched and the caller
        // decides what to do.
        return false;
    }
    return true;
}

JsonNode WriteFloats(std::initializer_list<float> values) {
    JsonNode out = JsonNode::Array();
    for (float v : values) out.Append(JsonNode::Number(v));
    return out;
}

long long ReadEnum(const JsonNode& j, std::type_index type, const ReadContext& ctx) {
    const EnumInfo* info = ctx.GetRegistry().FindEnum(type);
    if (!info) throw FieldError("enumeration type is not registered");
    if (j.IsNumber()) {
        const std::optional<std::int64_t> value = j.AsInteger();
        // Accepts decides which numbers are valid, so an unnamed combination of flags can pass
        // even though ValueOf would find no name for it.
        if (!value || !info->Accepts(*value)) throw FieldError(j.AsString() + " is not a member of " + info->name);
        return *value;
    }
    if (!j.IsString()) throw FieldError("expected a member of " + info->name + " by name or number");
    auto value = info->ValueOf(j.AsString());
    if (!value) throw FieldError("\"" + j.AsString() + "\" is not a member of " + info->name);
    return *value;
}

// Falls back to the bare number when the type is unregistered or the value has no single name, as
// with combined flags. Unlike ReadEnum, it does not throw for an unregistered type.
JsonNode WriteEnum(long long value, std::type_index type, const WriteContext& ctx) {
    const EnumInfo* info = ctx.registry.FindEnum(type);
    const std::string* name = info ? info->NameOf(value) : nullptr;
    return name ? JsonNode::String(*name) : JsonNode::Integer(value);
}

namespace {

// "#RRGGBB" or "#RRGGBBAA".
bool ParseHex(const JsonNode& j, Color32& out) {
    if (!j.IsString()) return false;
    std::string s = j.AsString();
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    // Alpha starts at 255, so the six-digit form is opaque. "#FF8000" has 7 characters, giving (7
    // - 1) / 2 = 3 passes that read the pairs at offsets 1, 3 and 5 as 255, 128 and 0.
    unsigned values[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < (s.size() - 1) / 2; ++i) {
        if (std::sscanf(s.c_str() + 1 + 2 * i, "%2x", &values[i]) != 1) return false;
    }
    out = Color32(static_cast<std::uint8_t>(values[0]), static_cast<std::uint8_t>(values[1]),
                  static_cast<std::uint8_t>(values[2]), static_cast<std::uint8_t>(values[3]));
    return true;
}

} // namespace

Color ReadColor(const JsonNode& j) {
    Color32 hex;
    // A string that ParseHex refuses falls through to the array check, which fails for it and
    // reports both accepted forms.
    if (ParseHex(j, hex)) return Color(hex);
    if (!j.IsArray() || (j.Size() != 3 && j.Size() != 4)) throw FieldError("expected [r, g, b, a] in 0..1 or \"#RRGGBBAA\"");
    return {ReadFloat(j[0]), ReadFloat(j[1]), ReadFloat(j[2]), j.Size() == 4 ? ReadFloat(j[3]) : 1.0f};
}

Color32 ReadColor32(const JsonNode& j) {
    Color32 hex;
    if (ParseHex(j, hex)) return hex;
    if (!j.IsArray() || (j.Size() != 3 && j.Size() != 4)) throw FieldError("expected [r, g, b, a] in 0..255 or \"#RRGGBBAA\"");
    auto channel = [](const JsonNode& c) { return static_cast<std::uint8_t>(ReadInteger(c, 0, 255)); };
    // Each channel must be a whole number in 0..255, so a float colour such as 0.5 is an error
    // here. A missing fourth entry means opaque.
    return {channel(j[0]), channel(j[1]), channel(j[2]), j.Size() == 4 ? channel(j[3]) : std::uint8_t{255}};
}

LayerMask ReadLayerMask(const JsonNode& j, const ReadContext& ctx) {
    // A bare number is the whole mask, not a layer index: 3 selects layers 0 and 1, whereas the
    // list [3] sets bit 3, which is 8.
    if (j.IsNumber()) return {static_cast<std::uint32_t>(ReadInteger(j, 0, 0xFFFFFFFFll))};
    if (!j.IsArray()) throw FieldError("expected a mask number or a list of layer names");
    LayerMask mask;
    for (const JsonNode& item : j.AsArray()) {
        int layer = 0;
        if (item.IsNumber()) {
            // The 0..31 limit keeps the shift below within the 32 bits of the mask.
            layer = static_cast<int>(ReadInteger(item, 0, 31));
        } else if (item.IsString()) {
            auto found = ctx.GetRegistry().LayerFromName(item.AsString());
            if (!found) throw FieldError("unknown layer \"" + item.AsString() + "\"");
            layer = *found;
        } else {
            throw FieldError("expected a layer name or number");
        }
        // Bits are combined with OR, so naming a layer twice has no further effect.
        mask.Value |= 1u << layer;
    }
    return mask;
}

JsonNode WriteLayerMask(LayerMask mask, const WriteContext&) { return JsonNode::Integer(mask.Value); }

// Looks objects up immediately, so the objects it names must already exist; the codecs in this
// code call it from deferred callbacks for that reason.
GameObject* ResolveReference(const JsonNode& j, ReadContext& ctx) {
    if (j.IsObject()) {
        std::string name = j["template"].IsString() ? j["template"].AsString() : std::string();
        if (name.empty()) throw FieldError("expected {\"template\": name}");
        return ctx.ResolveTemplate(name);
    }
    if (!j.IsString()) throw FieldError("expected an object path or {\"template\": name}");
    std::string path = j.AsString();
    GameObject* go = ctx.ResolvePath(path);
    if (!go) throw FieldError("no object at \"" + path + "\"");
    return go;
}

JsonNode WriteReference(const Object* target) {
    const GameObject* go = dynamic_cast<const GameObject*>(target);
    if (!go) {
        // A component is written as the object that owns it. Its type is not recorded, and the Ref
        // codec finds the component again from the field's own type.
        if (auto* c = dynamic_cast<const Component*>(target)) go = &c->GetGameObject();
    }
    if (!go) return JsonNode::Null();
    // Objects in a holder scene are written in the template form, using the name of the root of
    // their hierarchy, because ResolveReference looks templates up by name rather than by path.
    if (go->GetScene().GetRole() == Scene::Role::Holder) {
        return JsonNode::Object().Set("template", JsonNode::String(go->GetTransform().GetRoot().GetGameObject().GetName()));
    }
    return JsonNode::String(go->GetPath());
}

namespace {

// The kind comes from the operation's declared parameter, so the file's value must fit it: a
// number for a string parameter throws. An operation without a parameter reaches the final throw,
// which makes a fixed argument for it an error.
ArgValue ReadArgument(const JsonNode& j, ArgKind kind, ReadContext& ctx) {
    switch (kind) {
    case ArgKind::Bool:
        if (!j.IsBool()) throw FieldError("the operation takes true or false");
        return j.AsBool();
    case ArgKind::Int: return static_cast<int>(ReadInteger(j, INT32_MIN, INT32_MAX));
    case ArgKind::Float: return ReadFloat(j);
    case ArgKind::String:
        if (!j.IsString()) throw FieldError("the operation takes a string");
        return j.AsString();
    case ArgKind::Object: return Ref<Object>(ResolveReference(j, ctx));
    case ArgKind::None: break;
    }
    throw FieldError("the operation takes no argument");
}

} // namespace

void ReadEventList(const JsonNode& j, EventListBase& list, ReadContext& ctx) {
    if (!j.IsArray()) throw FieldError("expected a list of {\"target\", \"component\", \"method\"} calls");
    list.Calls.clear();
    // Sized once before the loop because each deferred callback keeps a reference to its element.
    // Adding or removing calls before the callbacks have run would leave those references
    // dangling.
    list.Calls.resize(j.Size());
    for (std::size_t i = 0; i < list.Calls.size(); ++i) {
        const JsonNode entry = j[i];
        const JsonNode target = entry["target"];
        const JsonNode method = entry["method"];
        const JsonNode component = entry["component"];
        if (!target.IsString() || !method.IsString()) {
            throw FieldError("call " + std::to_string(i) + " needs \"target\" and \"method\" strings");
        }
        if (!component.IsMissing() && !component.IsString()) {
            throw FieldError("call " + std::to_string(i) + ": \"component\" must be a type name");
        }
        BoundCall& call = list.Calls[i];
        call.TargetPath = target.AsString();
        // Without a "component" key the call is aimed at the object itself, and this name then
        // serves as the registry key for its operations.
        call.TargetType = component.IsString() ? component.AsString() : std::string("GameObject");
        call.Method = method.AsString();
        const JsonNode argument = entry["argument"];
        // Lookup waits because the target may not have been read yet. The argument node is
        // captured by value since it is local to this pass, while the call and the context are
        // captured by reference and must outlive the callback.
        ctx.Defer([&call, argument, &ctx] {
            GameObject* go = ctx.ResolvePath(call.TargetPath);
            if (!go) throw FieldError("no object at \"" + call.TargetPath + "\"");
            Object* target = go;
            if (call.TargetType != "GameObject") {
                target = ctx.GetRegistry().FindComponent(*go, call.TargetType);
                if (!target) throw FieldError("object \"" + call.TargetPath + "\" has no " + call.TargetType);
            }
            const TypeInfo* info = ctx.GetRegistry().Find(call.TargetType);
            const MethodInfo* method = info ? info->FindMethod(call.Method) : nullptr;
            if (!method) throw FieldError(call.TargetType + " has no bindable operation \"" + call.Method + "\"");
            // Reached only when both object and operation were found. A call that fails earlier
            // keeps a null Operation, and InvokeBound skips it.
            call.Target = target;
            call.Operation = method;
            // Without a fixed argument, InvokeBound passes the caller's first argument instead.
            call.HasArgument = !argument.IsMissing();
            if (call.HasArgument) call.Argument = ReadArgument(argument, method->argument, ctx);
        });
    }
}

// Writes the stored path and names rather than the resolved pointers, so a call whose target has
// since gone can still be written.
JsonNode WriteEventList(const EventListBase& list) {
    JsonNode out = JsonNode::Array();
    for (const BoundCall& call : list.Calls) {
        JsonNode entry = JsonNode::Object();
        entry.Set("target", JsonNode::String(call.TargetPath))
            .Set("component", JsonNode::String(call.TargetType))
            .Set("method", JsonNode::String(call.Method));
        if (call.HasArgument) {
            // The alternative held by the variant picks the JSON type. An empty value matches no
            // branch, so no "argument" key is written.
            std::visit(
                [&entry](const auto& v) {
                    using V = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<V, Ref<Object>>) {
                        entry.Set("argument", WriteReference(v.Get()));
                    } else if constexpr (std::is_same_v<V, bool>) {
                        entry.Set("argument", JsonNode::Bool(v));
                    } else if constexpr (std::is_same_v<V, int>) {
                        entry.Set("argument", JsonNode::Integer(v));
                    } else if constexpr (std::is_same_v<V, float>) {
                        entry.Set("argument", JsonNode::Number(v));
                    } else if constexpr (std::is_same_v<V, std::string>) {
                        entry.Set("argument", JsonNode::String(v));
                    }
                },
                call.Argument);
        }
        out.Append(std::move(entry));
    }
    return out;
}

// Copies every call whole, then corrects the object references. Operation can be shared as it is,
// because it describes the type's method and not a particular object.
void CopyEventList(const EventListBase& src, EventListBase& dst, const RefRemap& remap) {
    dst.Calls = src.Calls;
    for (BoundCall& call : dst.Calls) {
        call.Target = remap.Map(call.Target.Get());
        // A fixed object argument needs the same remapping as the target; other kinds of argument
        // are plain values and are already copied.
        if (auto* ref = std::get_if<Ref<Object>>(&call.Argument)) *ref = remap.Map(ref->Get());
        if (Object* t = call.Target.Get()) {
            // Keep the path readable for the copy's own place in the scene.
            if (auto* go = dynamic_cast<GameObject*>(t)) call.TargetPath = go->GetPath();
            else if (auto* c = dynamic_cast<Component*>(t)) call.TargetPath = c->GetGameObject().GetPath();
        }
    }
}

} // namespace eng::codec_detail
