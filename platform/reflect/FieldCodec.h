#pragma once
// How each kind of field value is read from a file, written to a dump and copied by instantiation.
// Kinds: numbers, booleans, strings, enumerations by member name, Vec2/Vec3/Quat, colours (floats or
// 8-bit), layer masks (layer names or a number), references to objects, transforms or components
// by path (or templates by name), lists of these, and scene-bound event lists.

#include "platform/core/Color.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Quat.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"
#include "platform/reflect/EventList.h"
#include "platform/reflect/ReadContext.h"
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
float ReadFloat(const Json& j);
long long ReadInteger(const Json& j, long long lo, long long hi);
Vec3 ReadFloats3(const Json& j);
long long ReadEnum(const Json& j, std::type_index type, const ReadContext& ctx);
Json WriteEnum(long long value, std::type_index type, const WriteContext& ctx);
Color ReadColor(const Json& j);
Color32 ReadColor32(const Json& j);
LayerMask ReadLayerMask(const Json& j, const ReadContext& ctx);
Json WriteLayerMask(LayerMask mask, const WriteContext& ctx);
// The object a reference in a file names: a path, or {"template": "Name"}; nullptr for null.
GameObject* ResolveReference(const Json& j, ReadContext& ctx);
Json WriteReference(const Object* target);
// Finds the component a reference names on `go`, for component-typed references.
void ReadEventList(const Json& j, EventListBase& list, ReadContext& ctx);
Json WriteEventList(const EventListBase& list);
void CopyEventList(const EventListBase& src, EventListBase& dst, const RefRemap& remap);
} // namespace codec_detail

template <>
struct FieldCodec<bool> {
    static void Read(const Json& j, bool& v, ReadContext&) {
        if (!j.is_boolean()) throw FieldError("expected true or false");
        v = j.get<bool>();
    }
    static Json Write(const bool& v, const WriteContext&) { return v; }
    static void Copy(const bool& s, bool& d, const RefRemap&) { d = s; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const Json& j, T& v, ReadContext&) {
        v = static_cast<T>(codec_detail::ReadInteger(j, static_cast<long long>(std::numeric_limits<T>::min()),
                                                     static_cast<long long>(std::numeric_limits<T>::max())));
    }
    static Json Write(const T& v, const WriteContext&) { return v; }
    static void Copy(const T& s, T& d, const RefRemap&) { d = s; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Read(const Json& j, T& v, ReadContext&) { v = static_cast<T>(codec_detail::ReadFloat(j)); }
    static Json Write(const T& v, const WriteContext&) { return v; }
    static void Copy(const T& s, T& d, const RefRemap&) { d = s; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void Read(const Json& j, T& v, ReadContext& ctx) { v = static_cast<T>(codec_detail::ReadEnum(j, typeid(T), ctx)); }
    static Json Write(const T& v, const WriteContext& ctx) {
        return codec_detail::WriteEnum(static_cast<long long>(v), typeid(T), ctx);
    }
    static void Copy(const T& s, T& d, const RefRemap&) { d = s; }
};

template <>
struct FieldCodec<std::string> {
    static void Read(const Json& j, std::string& v, ReadContext&) {
        if (!j.is_string()) throw FieldError("expected a string");
        v = j.get<std::string>();
    }
    static Json Write(const std::string& v, const WriteContext&) { return v; }
    static void Copy(const std::string& s, std::string& d, const RefRemap&) { d = s; }
};

template <>
struct FieldCodec<Vec2> {
    static void Read(const Json& j, Vec2& v, ReadContext&) {
        if (!j.is_array() || j.size() != 2) throw FieldError("expected [x, y]");
        v = {codec_detail::ReadFloat(j[0]), codec_detail::ReadFloat(j[1])};
    }
    static Json Write(const Vec2& v, const WriteContext&) { return Json::array({v.x, v.y}); }
    static void Copy(const Vec2& s, Vec2& d, const RefRemap&) { d = s; }
};

template <>
struct FieldCodec<Vec3> {
    static void Read(const Json& j, Vec3& v, ReadContext&) { v = codec_detail::ReadFloats3(j); }
    static Json Write(const Vec3& v, const WriteContext&) { return Json::array({v.x, v.y, v.z}); }
    static void Copy(const Vec3& s, Vec3& d, const RefRemap&) { d = s; }
};

// Rotations are written as Euler angles in degrees; files may also give [x, y, z, w].
template <>
struct FieldCodec<Quat> {
    static void Read(const Json& j, Quat& v, ReadContext&) {
        if (j.is_array() && j.size() == 4) {
            v = Quat{codec_detail::ReadFloat(j[0]), codec_detail::ReadFloat(j[1]), codec_detail::ReadFloat(j[2]),
                     codec_detail::ReadFloat(j[3])}
                    .Normalized();
        } else {
            v = Quat::Euler(codec_detail::ReadFloats3(j));
        }
    }
    static Json Write(const Quat& v, const WriteContext&) {
        Vec3 e = v.EulerAngles();
        return Json::array({e.x, e.y, e.z});
    }
    static void Copy(const Quat& s, Quat& d, const RefRemap&) { d = s; }
};

template <>
struct FieldCodec<Color> {
    static void Read(const Json& j, Color& v, ReadContext&) { v = codec_detail::ReadColor(j); }
    static Json Write(const Color& v, const WriteContext&) { return Json::array({v.r, v.g, v.b, v.a}); }
    static void Copy(const Color& s, Color& d, const RefRemap&) { d = s; }
};

template <>
struct FieldCodec<Color32> {
    static void Read(const Json& j, Color32& v, ReadContext&) { v = codec_detail::ReadColor32(j); }
    static Json Write(const Color32& v, const WriteContext&) { return Json::array({v.r, v.g, v.b, v.a}); }
    static void Copy(const Color32& s, Color32& d, const RefRemap&) { d = s; }
};

template <>
struct FieldCodec<LayerMask> {
    static void Read(const Json& j, LayerMask& v, ReadContext& ctx) { v = codec_detail::ReadLayerMask(j, ctx); }
    static Json Write(const LayerMask& v, const WriteContext& ctx) { return codec_detail::WriteLayerMask(v, ctx); }
    static void Copy(const LayerMask& s, LayerMask& d, const RefRemap&) { d = s; }
};

// References: a path string (or {"template": "Name"}); for a component type, the first component of
// that type on the object; for Transform, the object's transform.
template <class T>
struct FieldCodec<Ref<T>> {
    static void Read(const Json& j, Ref<T>& v, ReadContext& ctx) {
        if (j.is_null()) {
            v.Reset();
            return;
        }
        if (!j.is_string() && !(j.is_object() && j.contains("template"))) {
            throw FieldError("expected an object path or {\"template\": name}");
        }
        Json copy = j;
        ctx.Defer([&v, copy, &ctx] {
            GameObject* go = codec_detail::ResolveReference(copy, ctx);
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
    static Json Write(const Ref<T>& v, const WriteContext&) { return codec_detail::WriteReference(v.Get()); }
    static void Copy(const Ref<T>& s, Ref<T>& d, const RefRemap& remap) {
        T* target = s.Get();
        d = target ? dynamic_cast<T*>(remap.Map(target)) : nullptr;
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(const Json& j, std::vector<T>& v, ReadContext& ctx) {
        if (!j.is_array()) throw FieldError("expected a list");
        // Sized first: deferred reference readers keep the address of their element.
        v.clear();
        v.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) FieldCodec<T>::Read(j[i], v[i], ctx);
    }
    static Json Write(const std::vector<T>& v, const WriteContext& ctx) {
        Json out = Json::array();
        for (const T& item : v) out.push_back(FieldCodec<T>::Write(item, ctx));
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
    static void Read(const Json& j, T& v, ReadContext& ctx) { codec_detail::ReadEventList(j, v, ctx); }
    static Json Write(const T& v, const WriteContext&) { return codec_detail::WriteEventList(v); }
    static void Copy(const T& s, T& d, const RefRemap& remap) { codec_detail::CopyEventList(s, d, remap); }
};

} // namespace eng
