#include "platform/reflect/FieldCodec.h"

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Component.h"
#include "platform/scene/Scene.h"

#include <cmath>
#include <cstdio>

namespace eng::codec_detail {

float ReadFloat(const Json& j) {
    if (!j.is_number()) throw FieldError("expected a number");
    return j.get<float>();
}

long long ReadInteger(const Json& j, long long lo, long long hi) {
    long long v = 0;
    if (j.is_number_integer()) {
        v = j.get<long long>();
    } else if (j.is_number_float() && std::floor(j.get<double>()) == j.get<double>()) {
        v = static_cast<long long>(j.get<double>());
    } else {
        throw FieldError("expected a whole number");
    }
    if (v < lo || v > hi) throw FieldError("number " + std::to_string(v) + " out of range");
    return v;
}

Vec3 ReadFloats3(const Json& j) {
    if (!j.is_array() || j.size() != 3) throw FieldError("expected [x, y, z]");
    return {ReadFloat(j[0]), ReadFloat(j[1]), ReadFloat(j[2])};
}

long long ReadEnum(const Json& j, std::type_index type, const ReadContext& ctx) {
    const EnumInfo* info = ctx.GetRegistry().FindEnum(type);
    if (j.is_number_integer()) return j.get<long long>();
    if (!j.is_string()) throw FieldError("expected an enumeration member name");
    if (!info) throw FieldError("enumeration type is not registered");
    auto value = info->ValueOf(j.get<std::string>());
    if (!value) throw FieldError("\"" + j.get<std::string>() + "\" is not a member of " + info->name);
    return *value;
}

Json WriteEnum(long long value, std::type_index type, const WriteContext& ctx) {
    const EnumInfo* info = ctx.registry.FindEnum(type);
    const std::string* name = info ? info->NameOf(value) : nullptr;
    return name ? Json(*name) : Json(value);
}

namespace {

// "#RRGGBB" or "#RRGGBBAA".
bool ParseHex(const Json& j, Color32& out) {
    if (!j.is_string()) return false;
    std::string s = j.get<std::string>();
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    unsigned values[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < (s.size() - 1) / 2; ++i) {
        if (std::sscanf(s.c_str() + 1 + 2 * i, "%2x", &values[i]) != 1) return false;
    }
    out = Color32(static_cast<std::uint8_t>(values[0]), static_cast<std::uint8_t>(values[1]),
                  static_cast<std::uint8_t>(values[2]), static_cast<std::uint8_t>(values[3]));
    return true;
}

} // namespace

Color ReadColor(const Json& j) {
    Color32 hex;
    if (ParseHex(j, hex)) return Color(hex);
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) throw FieldError("expected [r, g, b, a] in 0..1 or \"#RRGGBBAA\"");
    return {ReadFloat(j[0]), ReadFloat(j[1]), ReadFloat(j[2]), j.size() == 4 ? ReadFloat(j[3]) : 1.0f};
}

Color32 ReadColor32(const Json& j) {
    Color32 hex;
    if (ParseHex(j, hex)) return hex;
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) throw FieldError("expected [r, g, b, a] in 0..255 or \"#RRGGBBAA\"");
    auto channel = [](const Json& c) { return static_cast<std::uint8_t>(ReadInteger(c, 0, 255)); };
    return {channel(j[0]), channel(j[1]), channel(j[2]), j.size() == 4 ? channel(j[3]) : std::uint8_t{255}};
}

LayerMask ReadLayerMask(const Json& j, const ReadContext& ctx) {
    if (j.is_number()) return {static_cast<std::uint32_t>(ReadInteger(j, 0, 0xFFFFFFFFll))};
    if (!j.is_array()) throw FieldError("expected a mask number or a list of layer names");
    LayerMask mask;
    for (const Json& item : j) {
        int layer = 0;
        if (item.is_number()) {
            layer = static_cast<int>(ReadInteger(item, 0, 31));
        } else if (item.is_string()) {
            auto found = ctx.GetRegistry().LayerFromName(item.get<std::string>());
            if (!found) throw FieldError("unknown layer \"" + item.get<std::string>() + "\"");
            layer = *found;
        } else {
            throw FieldError("expected a layer name or number");
        }
        mask.Value |= 1u << layer;
    }
    return mask;
}

Json WriteLayerMask(LayerMask mask, const WriteContext&) { return mask.Value; }

GameObject* ResolveReference(const Json& j, ReadContext& ctx) {
    if (j.is_object()) {
        std::string name = StringMember(j, "template");
        if (name.empty()) throw FieldError("expected {\"template\": name}");
        return ctx.ResolveTemplate(name);
    }
    if (!j.is_string()) throw FieldError("expected an object path or {\"template\": name}");
    std::string path = j.get<std::string>();
    GameObject* go = ctx.ResolvePath(path);
    if (!go) throw FieldError("no object at \"" + path + "\"");
    return go;
}

Json WriteReference(const Object* target) {
    const GameObject* go = dynamic_cast<const GameObject*>(target);
    if (!go) {
        if (auto* c = dynamic_cast<const Component*>(target)) go = &c->GetGameObject();
    }
    if (!go) return nullptr;
    if (go->GetScene().GetRole() == Scene::Role::Holder) return Json{{"template", go->GetTransform().GetRoot().GetGameObject().GetName()}};
    return go->GetPath();
}

namespace {

ArgValue ReadArgument(const Json& j, ArgKind kind, ReadContext& ctx) {
    switch (kind) {
    case ArgKind::Bool:
        if (!j.is_boolean()) throw FieldError("the operation takes true or false");
        return j.get<bool>();
    case ArgKind::Int: return static_cast<int>(ReadInteger(j, INT32_MIN, INT32_MAX));
    case ArgKind::Float: return ReadFloat(j);
    case ArgKind::String:
        if (!j.is_string()) throw FieldError("the operation takes a string");
        return j.get<std::string>();
    case ArgKind::Object: return Ref<Object>(ResolveReference(j, ctx));
    case ArgKind::None: break;
    }
    throw FieldError("the operation takes no argument");
}

} // namespace

void ReadEventList(const Json& j, EventListBase& list, ReadContext& ctx) {
    if (!j.is_array()) throw FieldError("expected a list of {\"target\", \"component\", \"method\"} calls");
    list.Calls.clear();
    list.Calls.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
        const Json& entry = j[i];
        const Json* target = Member(entry, "target");
        const Json* method = Member(entry, "method");
        if (!target || !target->is_string() || !method || !method->is_string()) {
            throw FieldError("call " + std::to_string(i) + " needs \"target\" and \"method\" strings");
        }
        BoundCall& call = list.Calls[i];
        call.TargetPath = target->get<std::string>();
        call.TargetType = entry.value("component", std::string("GameObject"));
        call.Method = method->get<std::string>();
        const Json* given = Member(entry, "argument");
        Json argument = given ? *given : Json();
        bool hasArgument = given != nullptr;
        ctx.Defer([&call, argument, hasArgument, &ctx] {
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
            call.Target = target;
            call.Operation = method;
            call.HasArgument = hasArgument;
            if (hasArgument) call.Argument = ReadArgument(argument, method->argument, ctx);
        });
    }
}

Json WriteEventList(const EventListBase& list) {
    Json out = Json::array();
    for (const BoundCall& call : list.Calls) {
        Json entry{{"target", call.TargetPath}, {"component", call.TargetType}, {"method", call.Method}};
        if (call.HasArgument) {
            std::visit(
                [&entry](const auto& v) {
                    using V = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<V, Ref<Object>>) {
                        entry["argument"] = WriteReference(v.Get());
                    } else if constexpr (!std::is_same_v<V, std::monostate>) {
                        entry["argument"] = v;
                    }
                },
                call.Argument);
        }
        out.push_back(std::move(entry));
    }
    return out;
}

void CopyEventList(const EventListBase& src, EventListBase& dst, const RefRemap& remap) {
    dst.Calls = src.Calls;
    for (BoundCall& call : dst.Calls) {
        call.Target = remap.Map(call.Target.Get());
        if (auto* ref = std::get_if<Ref<Object>>(&call.Argument)) *ref = remap.Map(ref->Get());
        if (Object* t = call.Target.Get()) {
            // Keep the path readable for the copy's own place in the scene.
            if (auto* go = dynamic_cast<GameObject*>(t)) call.TargetPath = go->GetPath();
            else if (auto* c = dynamic_cast<Component*>(t)) call.TargetPath = c->GetGameObject().GetPath();
        }
    }
}

} // namespace eng::codec_detail
