#pragma once
// A value passed to a bindable operation: nothing, a bool, an int, a float, a string or an object.

#include "platform/scene/Object.h"

#include <string>
#include <type_traits>
#include <variant>

namespace eng {

enum class ArgKind { None, Bool, Int, Float, String, Object };

using ArgValue = std::variant<std::monostate, bool, int, float, std::string, Ref<Object>>;

template <class A>
constexpr ArgKind ArgKindOf() {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>) return ArgKind::Bool;
    else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) return ArgKind::Int;
    else if constexpr (std::is_floating_point_v<D>) return ArgKind::Float;
    else if constexpr (std::is_same_v<D, std::string>) return ArgKind::String;
    else if constexpr (std::is_pointer_v<D> && std::is_base_of_v<Object, std::remove_pointer_t<D>>) return ArgKind::Object;
    else return ArgKind::None;
}

// Wraps a caller's argument, when its type is one a bound operation can take.
template <class A>
ArgValue ToArgValue(const A& a) {
    using D = std::remove_cvref_t<A>;
    constexpr ArgKind kind = ArgKindOf<D>();
    if constexpr (kind == ArgKind::Bool) return ArgValue(a);
    else if constexpr (kind == ArgKind::Int) return ArgValue(static_cast<int>(a));
    else if constexpr (kind == ArgKind::Float) return ArgValue(static_cast<float>(a));
    else if constexpr (kind == ArgKind::String) return ArgValue(a);
    else if constexpr (kind == ArgKind::Object) return ArgValue(Ref<Object>(const_cast<Object*>(static_cast<const Object*>(a))));
    else return ArgValue{};
}

// Reads an argument as the operation's parameter type; a missing or mismatched value reads as empty.
template <class A>
std::remove_cvref_t<A> FromArgValue(const ArgValue& v) {
    using D = std::remove_cvref_t<A>;
    constexpr ArgKind kind = ArgKindOf<D>();
    if constexpr (kind == ArgKind::Bool) {
        auto* p = std::get_if<bool>(&v);
        return p ? *p : false;
    } else if constexpr (kind == ArgKind::Int) {
        auto* p = std::get_if<int>(&v);
        return static_cast<D>(p ? *p : 0);
    } else if constexpr (kind == ArgKind::Float) {
        if (auto* f = std::get_if<float>(&v)) return static_cast<D>(*f);
        auto* i = std::get_if<int>(&v);
        return static_cast<D>(i ? *i : 0);
    } else if constexpr (kind == ArgKind::String) {
        auto* p = std::get_if<std::string>(&v);
        return p ? *p : std::string();
    } else {
        static_assert(kind == ArgKind::Object, "unsupported parameter type for a bindable operation");
        auto* p = std::get_if<Ref<Object>>(&v);
        return p ? dynamic_cast<D>(p->Get()) : nullptr;
    }
}

} // namespace eng
