/*
 * Keeps the tables that lead from names and C++ types to the descriptions of components,
 * enumerations and layers, and answers look-ups in them. Descriptions live in a deque while the
 * name and type indexes hold plain pointers to them. A type, member or layer name that is not
 * found gives null or an empty optional, leaving the error message to the caller.
 */
#include "platform/reflect/TypeRegistry.h"

#include "platform/scene/GameObject.h"

namespace eng {

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    // Searching forwards is enough here: TypeBuilder replaces an inherited field of the same name
    // in place, while methods are appended and need the backward search below.
    for (const auto& f : fields) {
        if (f.name == fieldName) return &f;
    }
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view methodName) const {
    // The last registration of a name wins, so a derived class's operation hides its base's.
    for (auto it = methods.rbegin(); it != methods.rend(); ++it) {
        if (it->name == methodName) return &*it;
    }
    return nullptr;
}

bool TypeInfo::IsA(std::string_view typeName) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        if (t->name == typeName) return true;
    }
    return false;
}

std::optional<long long> EnumInfo::ValueOf(std::string_view member) const {
    for (const auto& [n, v] : members) {
        if (n == member) return v;
    }
    return std::nullopt;
}

const std::string* EnumInfo::NameOf(long long value) const {
    for (const auto& [n, v] : members) {
        // When two members share a value, the one registered first gives the name.
        if (v == value) return &n;
    }
    return nullptr;
}

bool EnumInfo::Accepts(long long value) const {
    if (NameOf(value)) return true;
    if (!isFlags || value < 0) return false;
    // With members 1, 2 and 4 the mask is 7: 5 passes, 8 does not, and 0 passes even without a
    // member of that value.
    long long bits = 0;
    for (const auto& member : members) bits |= member.second;
    return (value & ~bits) == 0;
}

TypeRegistry::TypeRegistry() {
    layerNames_[0] = "Default";
    layerNames_[1] = "TransparentFX";
    layerNames_[2] = "Ignore Raycast";
    layerNames_[4] = "Water";
    layerNames_[5] = "UI";
    // Scene objects themselves offer one bindable operation.
    TypeInfo& go = Add("GameObject", typeid(GameObject));
    go.methods.push_back({"SetActive", ArgKind::Bool, [](Object& o, const ArgValue& a) {
                              static_cast<GameObject&>(o).SetActive(FromArgValue<bool>(a));
                          }});
}

TypeRegistry& TypeRegistry::Global() {
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::Add(std::string name, std::type_index type) {
    // Growing a deque at its end does not move its elements, so the pointers in both indexes and
    // in derived types' `base` stay valid as more types are added.
    TypeInfo& info = types_.emplace_back();
    info.name = std::move(name);
    info.type = type;
    byName_[info.name] = &info;
    byType_[type] = &info;
    return info;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::FindFor(const Object& object) const {
    const std::type_info& type = typeid(object);
    auto it = byTypeInfo_.find(&type);
    if (it != byTypeInfo_.end()) return it->second;
    const TypeInfo* info = Find(std::type_index(type));
    // Only hits are cached, so a type looked up before its registration is still found afterwards.
    // This writes to a mutable map from a const method, so concurrent callers need their own
    // locking.
    if (info) byTypeInfo_.emplace(&type, info);
    return info;
}

const EnumInfo* TypeRegistry::FindEnum(std::type_index type) const {
    auto it = enums_.find(type);
    return it == enums_.end() ? nullptr : &it->second;
}

Component* TypeRegistry::FindComponent(const GameObject& go, std::string_view typeName) const {
    for (const auto& c : go.GetComponentList()) {
        const TypeInfo* info = FindFor(*c);
        if (info && info->IsA(typeName)) return c.get();
    }
    return nullptr;
}

void TypeRegistry::SetLayerName(int layer, std::string name) {
    if (layer >= 0 && layer < 32) layerNames_[static_cast<std::size_t>(layer)] = std::move(name);
}

std::optional<int> TypeRegistry::LayerFromName(std::string_view name) const {
    for (int i = 0; i < 32; ++i) {
        // Unnamed layers are skipped, otherwise an empty name would match the first of them, such
        // as layer 3 after construction.
        if (!layerNames_[static_cast<std::size_t>(i)].empty() && layerNames_[static_cast<std::size_t>(i)] == name) return i;
    }
    return std::nullopt;
}

// The mask keeps the index within the array by wrapping: 32 reads layer 0 and -1 reads layer 31.
const std::string& TypeRegistry::LayerName(int layer) const { return layerNames_[static_cast<std::size_t>(layer & 31)]; }

} // namespace eng
