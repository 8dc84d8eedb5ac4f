#pragma once
// How each kind of field value is read from a file, written to a dump and copied by instantiation.
// Kinds: numbers, booleans, strings, enumerations by member name, Vec2/Vec3/Quat, colours (floats or
// 8-bit), layer masks (layer names or a number), references to objects, transforms or components
// by path (or templates by name), lists of these, scene-bound event lists, and plain setting structs
// that describe their members (see StructBuilder.h).

#include "platform/core/Color.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Quat.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"
#include "platform/reflect/EventList.h"
#include "platform/reflect/ReadContext.h"
#include "platform/reflect/StructBuilder.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"

#include <limits>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace eng {

template <class T, class Enable = void> struct FieldCodec;

namespace codec_detail {
// A number that fits a float (larger magnitudes are an error, not infinity).
float ReadFloat(const JsonNode& j);
// A whole number in lo..hi; fractions and numbers outside the range are errors.
long long ReadInteger(const JsonNode& j, long long lo, long long hi);
Vec3 ReadFloats3(const JsonNode& j);
// Sets one key of an object's "transform" ("position", "rotation" or "scale", local); false for any
// other key.
bool ReadTransformKey(Transform& transform, const std::string& key, const JsonNode& value, ReadContext& ctx);
JsonNode WriteFloats(std::initializer_list<float> values);
// A member of the registered enumeration, by name or by number (for a flag set: any combination).
long long ReadEnum(const JsonNode& j, std::type_index type, const ReadContext& ctx);
JsonNode WriteEnum(long long value, std::type_index type, const WriteContext& ctx);
Color ReadColor(const JsonNode& j);
Color32 ReadColor32(const JsonNode& j);
LayerMask ReadLayerMask(const JsonNode& j, const ReadContext& ctx);
JsonNode WriteLayerMask(LayerMask mask, const WriteContext& ctx);
// The object a reference in a file names: a path, or {"template": "Name"}.
GameObject* ResolveReference(const JsonNode& j, ReadContext& ctx);
JsonNode WriteReference(const Object* target);
void ReadEventList(const JsonNode& j, EventListBase& list, ReadContext& ctx);
JsonNode WriteEventList(const EventListBase& list);
void CopyEventList(const EventListBase& src, EventListBase& dst, const RefRemap& remap);
} // namespace codec_detail

template <>
struct FieldCodec<bool> {
    static void Read(const JsonNode& j, bool& v, ReadContext&) {
        if (!j.IsBool()) throw FieldError("expected true or false");
        v = j.AsBool();
    }
    static JsonNode Write(const bool& v, const WriteContext&) { return JsonNode::Bool(v); }
    static void Copy(const bool& s, bool& d, const RefRemap&) { d = s; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static_assert(sizeof(T) < sizeof(long long) || std::is_signed_v<T>, "64-bit unsigned fields are not supported");
    static void Read(const JsonNode& j, T& v, ReadContext&) {
        v = static_cast<T>(codec_detail::ReadInteger(j, static_cast<long long>(std::numeric_limits<T>::min()),
                                                     static_cast<long long>(std::numeric_limits<T>::max())));
    }
    static JsonNode Write(const T& v, const WriteContext&) { return JsonNode::Integer(static_cast<long long>(v)); }
    static void Copy(const T& s, T& d, const RefRemap&) { d = s; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Read(const JsonNode& j, T& v, ReadContext&) { v = static_cast<T>(codec_detail::ReadFloat(j)); }
    static JsonNode Write(const T& v, const WriteContext&) { return JsonNode::Number(static_cast<double>(v)); }
    static void Copy(const T& s, T& d, const RefRemap&) { d = s; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void Read(const JsonNode& j, T& v, ReadContext& ctx) { v = static_cast<T>(codec_detail::ReadEnum(j, typeid(T), ctx)); }
    static JsonNode Write(const T& v, const WriteContext& ctx) {
        return codec_detail::WriteEnum(static_cast<long long>(v), typeid(T), ctx);
    }
    static void Copy(const T& s, T& d, const RefRemap&) { d = s; }
};

template <>
struct FieldCodec<std::string> {
    static void Read(const JsonNode& j, std::string& v, ReadContext&) {
        if (!j.IsString()) throw FieldError("expected a string");
        v = j.AsString();
    }
    static JsonNode Write(const std::string& v, const WriteContext&) { return JsonNode::String(v); }
    static void Copy(const std::string& s, std::string& d, const RefRemap&) { d = s; }
};

template <>
struct FieldCodec<Vec2> {
    static void Read(const JsonNode& j, Vec2& v, ReadContext&) {
        if (!j.IsArray() || j.Size() != 2) throw FieldError("expected [x, y]");
        v = {codec_detail::ReadFloat(j[0]), codec_detail::ReadFloat(j[1])};
    }
    static JsonNode Write(const Vec2& v, const WriteContext&) { return codec_detail::WriteFloats({v.x, v.y}); }
    static void Copy(const Vec2& s, Vec2& d, const RefRemap&) { d = s; }
};

template <>
struct FieldCodec<Vec3> {
    static void Read(const JsonNode& j, Vec3& v, ReadContext&) { v = codec_detail::ReadFloats3(j); }
    static JsonNode Write(const Vec3& v, const WriteContext&) { return codec_detail::WriteFloats({v.x, v.y, v.z}); }
    static void Copy(const Vec3& s, Vec3& d, const RefRemap&) { d = s; }
};

// Rotations are written as Euler angles in degrees; files may also give [x, y, z, w].
template <>
struct FieldCodec<Quat> {
    static void Read(const JsonNode& j, Quat& v, ReadContext&) {
        if (j.IsArray() && j.Size() == 4) {
            v = Quat{codec_detail::ReadFloat(j[0]), codec_detail::ReadFloat(j[1]), codec_detail::ReadFloat(j[2]),
                     codec_detail::ReadFloat(j[3])}
                    .Normalized();
        } else {
            v = Quat::Euler(codec_detail::ReadFloats3(j));
        }
    }
    static JsonNode Write(const Quat& v, const WriteContext&) {
        Vec3 e = v.EulerAngles();
        return codec_detail::WriteFloats({e.x, e.y, e.z});
    }
    static void Copy(const Quat& s, Quat& d, const RefRemap&) { d = s; }
};

template <>
struct FieldCodec<Color> {
    static void Read(const JsonNode& j, Color& v, ReadContext&) { v = codec_detail::ReadColor(j); }
    static JsonNode Write(const Color& v, const WriteContext&) { return codec_detail::WriteFloats({v.r, v.g, v.b, v.a}); }
    static void Copy(const Color& s, Color& d, const RefRemap&) { d = s; }
};

template <>
struct FieldCodec<Color32> {
    static void Read(const JsonNode& j, Color32& v, ReadContext&) { v = codec_detail::ReadColor32(j); }
    static JsonNode Write(const Color32& v, const WriteContext&) {
        JsonNode out = JsonNode::Array();
        for (std::uint8_t channel : {v.r, v.g, v.b, v.a}) out.Append(JsonNode::Integer(channel));
        return out;
    }
    static void Copy(const Color32& s, Color32& d, const RefRemap&) { d = s; }
};

template <>
struct FieldCodec<LayerMask> {
    static void Read(const JsonNode& j, LayerMask& v, ReadContext& ctx) { v = codec_detail::ReadLayerMask(j, ctx); }
    static JsonNode Write(const LayerMask& v, const WriteContext& ctx) { return codec_detail::WriteLayerMask(v, ctx); }
    static void Copy(const LayerMask& s, LayerMask& d, const RefRemap&) { d = s; }
};

// References: a path string (or {"template": "Name"}); for a component type, the first component of
// that type on the object; for Transform, the object's transform.
template <class T>
struct FieldCodec<Ref<T>> {
    static void Read(const JsonNode& j, Ref<T>& v, ReadContext& ctx) {
        if (j.IsNull()) {
            v.Reset();
            return;
        }
        if (!j.IsString() && !j["template"].IsString()) throw FieldError("expected an object path or {\"template\": name}");
        ctx.Defer([&v, j, &ctx] {
            GameObject* go = codec_detail::ResolveReference(j, ctx);
            if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Object>) {
                v = go;
            } else {
                T* target = nullptr;
                if constexpr (std::is_base_of_v<Transform, T>) {
                    target = dynamic_cast<T*>(&go->GetTransform());
                } else {
                    target = go->GetComponent<T>();
                }
                if (!target) throw FieldError("object \"" + go->GetPath() + "\" has no component of the field's type");
                v = target;
            }
        });
    }
    static JsonNode Write(const Ref<T>& v, const WriteContext&) { return codec_detail::WriteReference(v.Get()); }
    static void Copy(const Ref<T>& s, Ref<T>& d, const RefRemap& remap) {
        T* target = s.Get();
        d = target ? dynamic_cast<T*>(remap.Map(target)) : nullptr;
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    // An error in an element names it: "Probe.Items[2]".
    static void Read(const JsonNode& j, std::vector<T>& v, ReadContext& ctx) {
        if (!j.IsArray()) throw FieldError("expected a list");
        // Sized first: deferred reference readers keep the address of their element.
        v.clear();
        v.resize(j.Size());
        const std::string outer = ctx.GetField();
        for (std::size_t i = 0; i < v.size(); ++i) {
            ctx.SetField(outer + "[" + std::to_string(i) + "]");
            try {
                FieldCodec<T>::Read(j[i], v[i], ctx);
            } catch (const FieldError& e) {
                ctx.Fail(e.what());
            }
        }
        ctx.SetField(outer);
    }
    static JsonNode Write(const std::vector<T>& v, const WriteContext& ctx) {
        JsonNode out = JsonNode::Array();
        for (const T& item : v) out.Append(FieldCodec<T>::Write(item, ctx));
        return out;
    }
    static void Copy(const std::vector<T>& s, std::vector<T>& d, const RefRemap& remap) {
        d.clear();
        d.resize(s.size());
        for (std::size_t i = 0; i < s.size(); ++i) FieldCodec<T>::Copy(s[i], d[i], remap);
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_base_of_v<EventListBase, T>>> {
    static void Read(const JsonNode& j, T& v, ReadContext& ctx) { codec_detail::ReadEventList(j, v, ctx); }
    static JsonNode Write(const T& v, const WriteContext&) { return codec_detail::WriteEventList(v); }
    static void Copy(const T& s, T& d, const RefRemap& remap) { codec_detail::CopyEventList(s, d, remap); }
};

// A plain setting struct: an object of its registered members by name; members left out keep their
// value, unknown names are an error, and an error inside names the member ("colors.NormalColor").
template <class T>
struct FieldCodec<T, std::enable_if_t<IsReflectedStruct<T>>> {
    static void Read(const JsonNode& j, T& v, ReadContext& ctx) {
        const auto& members = StructMembers<T>();
        if (!j.IsObject()) throw FieldError("expected an object with " + members.Names());
        const std::string outer = ctx.GetField();
        for (const auto& [key, value] : j.Members()) {
            const auto* member = members.Find(key);
            if (!member) throw FieldError("unknown member \"" + key + "\"");
            ctx.SetField(outer + "." + key);
            try {
                member->read(value, v, ctx);
            } catch (const FieldError& e) {
                ctx.Fail(e.what());
            }
            ctx.SetField(outer);
        }
    }
    static JsonNode Write(const T& v, const WriteContext& ctx) {
        JsonNode out = JsonNode::Object();
        for (const auto& member : StructMembers<T>().list) out.Set(member.name, member.write(v, ctx));
        return out;
    }
    static void Copy(const T& s, T& d, const RefRemap& remap) {
        for (const auto& member : StructMembers<T>().list) member.copy(s, d, remap);
    }
};

template <class T>
template <class F>
StructBuilder<T>& StructBuilder<T>::Field(std::string name, F T::*member) {
    members_.list.push_back({std::move(name),
                             [member](const JsonNode& j, T& v, ReadContext& ctx) { FieldCodec<F>::Read(j, v.*member, ctx); },
                             [member](const T& v, const WriteContext& ctx) { return FieldCodec<F>::Write(v.*member, ctx); },
                             [member](const T& s, T& d, const RefRemap& remap) { FieldCodec<F>::Copy(s.*member, d.*member, remap); }});
    return *this;
}

} // namespace eng
