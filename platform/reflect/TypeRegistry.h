#pragma once
// The registry of component types: each type's name, factory, settings (read from scene files,
// copied by instantiation, written to dumps), run-time state (written to dumps only) and bindable
// operations (targets of scene-bound event lists), plus the names of enumerations and layers.
//
// A component class describes itself in a static member:
//
//     static void Reflect(eng::TypeBuilder<PairCode>& t) {
//         t.Field("SettingsKey", &PairCode::SettingsKey);   // setting
//         t.State("token", &PairCode::token);               // run-time state, dumped only
//         t.Method("SubmitToPrefs", &TextInputArea::SubmitToPrefs);
//     }
//
// and each library lists its classes in one function, e.g. RegisterClientTypes(registry), calling
// registry.Register<PairCode>("PairCode") (derived classes call t.Base<Parent>() first, after the parent
// is registered) and registry.RegisterEnum<ControllerHand>("ControllerHand", {{"Left", ...}, ...}).

#include "platform/reflect/ArgValue.h"
#include "platform/reflect/ReadContext.h"
#include "platform/scene/NewComponent.h"

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace eng {

class Component;
class GameObject;
class ResourceStore;
class Scene;
template <class T> class TypeBuilder;

// Builds the objects of a model file (assets/models/<name>.glb or .gltf) into `holder`, the resource
// store's template scene, and answers their root; throws FieldError naming the file and the fault.
// The library that reads models registers one, so that scene files can place models as they place
// templates.
using ModelBuilder = std::function<GameObject&(Scene& holder, std::string_view name, ResourceStore& resources)>;

struct FieldInfo {
    std::string name;
    bool isSetting = true;  // false: run-time state, written to dumps only
    std::function<void(Component&, const JsonNode&, ReadContext&)> read;
    std::function<JsonNode(const Component&, const WriteContext&)> write;
    std::function<void(const Component&, Component&, const RefRemap&)> copy;
};

struct MethodInfo {
    std::string name;
    ArgKind argument = ArgKind::None;
    std::function<void(Object&, const ArgValue&)> invoke;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    const TypeInfo* base = nullptr;
    // Makes a component of this type with the frame phases its class overrides; empty for abstract
    // types and those without a default constructor.
    std::function<NewComponent()> create;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    const FieldInfo* FindField(std::string_view fieldName) const;
    const MethodInfo* FindMethod(std::string_view methodName) const;
    // This type or one of its registered bases has this name.
    bool IsA(std::string_view typeName) const;
};

struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, long long>> members;
    bool isFlags = false;  // a set of bits (the type has operator|): any combination of members is a value
    std::optional<long long> ValueOf(std::string_view member) const;
    const std::string* NameOf(long long value) const;
    // `value` is a member, or for flags a combination of members' bits.
    bool Accepts(long long value) const;
};

class TypeRegistry {
public:
    TypeRegistry();
    // The registry the application and the loaders use.
    static TypeRegistry& Global();

    // Registers T under `name` (again: returns the existing entry unchanged).
    template <class T> const TypeInfo& Register(std::string name);
    template <class E> void RegisterEnum(std::string name, std::vector<std::pair<std::string, E>> members);

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    const TypeInfo* FindFor(const Object& object) const;  // by dynamic type; GameObject included
    const EnumInfo* FindEnum(std::type_index type) const;
    // First component of `go` whose type is or derives from the named type.
    Component* FindComponent(const GameObject& go, std::string_view typeName) const;

    // Layer names for layer masks and object layers in files ("Default" = 0, "UI" = 5, ...).
    void SetLayerName(int layer, std::string name);
    std::optional<int> LayerFromName(std::string_view name) const;
    const std::string& LayerName(int layer) const;

    // What places a file's "model" objects; empty until a library that reads models registers.
    void SetModelBuilder(ModelBuilder builder) { modelBuilder_ = std::move(builder); }
    const ModelBuilder& GetModelBuilder() const { return modelBuilder_; }

private:
    TypeInfo& Add(std::string name, std::type_index type);

    std::deque<TypeInfo> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
    // Look-ups by dynamic type, keyed by the type_info's address: no name hashing on the hot path.
    mutable std::unordered_map<const std::type_info*, const TypeInfo*> byTypeInfo_;
    std::unordered_map<std::type_index, EnumInfo> enums_;
    std::array<std::string, 32> layerNames_;
    ModelBuilder modelBuilder_;
};

} // namespace eng

#include "platform/reflect/TypeBuilder.h"

namespace eng {

template <class T> const TypeInfo& TypeRegistry::Register(std::string name) {
    if (const TypeInfo* existing = Find(std::type_index(typeid(T)))) return *existing;
    ComponentClass::Of<T>();  // its identity is read now, so a class that cannot have one fails here
    TypeInfo& info = Add(std::move(name), typeid(T));
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        info.create = [] { return NewComponent(std::make_unique<T>()); };
    }
    TypeBuilder<T> builder(info, *this);
    if constexpr (requires { T::Reflect(builder); }) T::Reflect(builder);
    return info;
}

template <class E> void TypeRegistry::RegisterEnum(std::string name, std::vector<std::pair<std::string, E>> members) {
    EnumInfo info{std::move(name), {}, requires(E a, E b) { a | b; }};
    for (auto& [member, value] : members) info.members.emplace_back(member, static_cast<long long>(value));
    enums_[typeid(E)] = std::move(info);
}

} // namespace eng
