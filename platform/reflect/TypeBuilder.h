#pragma once
// Describes one component type to the registry; see TypeRegistry.h for how a class uses it.

#include "platform/reflect/FieldCodec.h"
#include "platform/reflect/TypeRegistry.h"

#include <stdexcept>
#include <string>
#include <type_traits>

namespace eng {

template <class T>
class TypeBuilder {
public:
    TypeBuilder(TypeInfo& info, TypeRegistry& registry) : info_(info), registry_(registry) {}

    // Inherits the settings, state and operations of B: the class T derives from, registered already.
    template <class B> TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        const TypeInfo* base = registry_.Find(std::type_index(typeid(B)));
        if (!base) throw std::logic_error("register the base type before " + info_.name);
        // The class it derives from directly, so that a look-up by a type's name (overrides, event
        // lists) and one by its class (GetComponent) find the same components.
        if (ComponentClass::Of<T>().GetBase() != &ComponentClass::Of<B>()) {
            throw std::logic_error(info_.name + " names " + base->name + " as its base but does not derive from it directly");
        }
        info_.base = base;
        info_.fields.insert(info_.fields.begin(), base->fields.begin(), base->fields.end());
        info_.methods.insert(info_.methods.begin(), base->methods.begin(), base->methods.end());
        return *this;
    }

    // A setting: read from scene files, copied by instantiation, written to dumps.
    template <class C, class F> TypeBuilder& Field(std::string name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo f = MakeState(std::move(name), member);
        f.isSetting = true;
        f.read = [member](Component& c, const JsonNode& j, ReadContext& ctx) {
            FieldCodec<F>::Read(j, static_cast<T&>(c).*member, ctx);
        };
        f.copy = [member](const Component& src, Component& dst, const RefRemap& remap) {
            FieldCodec<F>::Copy(static_cast<const T&>(src).*member, static_cast<T&>(dst).*member, remap);
        };
        Put(std::move(f));
        return *this;
    }

    // A secret setting (a token): read and copied like any setting, but dumps show only "(set)" or "".
    template <class C> TypeBuilder& SecretField(std::string name, std::string C::*member) {
        Field(name, member);
        for (auto& f : info_.fields) {
            if (f.name == name) {
                f.write = [member](const Component& c, const WriteContext&) {
                    return JsonNode::String((static_cast<const T&>(c).*member).empty() ? "" : "(set)");
                };
            }
        }
        return *this;
    }

    // Run-time state: written to dumps only.
    template <class C, class F> TypeBuilder& State(std::string name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        Put(MakeState(std::move(name), member));
        return *this;
    }

    // A read-only value computed by `getter(const T&)`, written to dumps only.
    template <class G> TypeBuilder& Property(std::string name, G getter) {
        FieldInfo f;
        f.name = std::move(name);
        f.isSetting = false;
        f.write = [getter](const Component& c, const WriteContext& ctx) {
            using V = std::remove_cvref_t<decltype(getter(static_cast<const T&>(c)))>;
            return FieldCodec<V>::Write(getter(static_cast<const T&>(c)), ctx);
        };
        Put(std::move(f));
        return *this;
    }

    // A bindable operation with no parameter.
    template <class C> TypeBuilder& Method(std::string name, void (C::*method)()) {
        static_assert(std::is_base_of_v<C, T>);
        info_.methods.push_back(
            {std::move(name), ArgKind::None, [method](Object& o, const ArgValue&) { (static_cast<T&>(o).*method)(); }});
        return *this;
    }

    // A bindable operation with one parameter (bool, integer, enum, float, string or object pointer).
    template <class C, class A> TypeBuilder& Method(std::string name, void (C::*method)(A)) {
        static_assert(std::is_base_of_v<C, T>);
        static_assert(ArgKindOf<A>() != ArgKind::None, "unsupported parameter type for a bindable operation");
        info_.methods.push_back({std::move(name), ArgKindOf<A>(), [method](Object& o, const ArgValue& a) {
                                     (static_cast<T&>(o).*method)(FromArgValue<A>(a));
                                 }});
        return *this;
    }

private:
    template <class C, class F> static FieldInfo MakeState(std::string name, F C::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.isSetting = false;
        f.write = [member](const Component& c, const WriteContext& ctx) {
            return FieldCodec<F>::Write(static_cast<const T&>(c).*member, ctx);
        };
        return f;
    }

    // A field of the same name (from a base) is replaced.
    void Put(FieldInfo f) {
        for (auto& existing : info_.fields) {
            if (existing.name == f.name) {
                existing = std::move(f);
                return;
            }
        }
        info_.fields.push_back(std::move(f));
    }

    TypeInfo& info_;
    TypeRegistry& registry_;
};

} // namespace eng
