#pragma once
// The identity of a component class, which answers "is this component a T" without dynamic_cast:
// each class knows its chain of bases down to Component, so the question is one compare of the
// chain's entry at T's depth (an engine's class-pointer check). Classes declare nothing for it: a
// class's identity is worked out once, the first time the class is made or asked for, from the
// base it names in its own declaration (read from its run-time type information). Types outside
// that chain, such as interfaces a component also implements, have no identity.

#include <cstddef>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace eng {

class Component;

class ComponentClass {
public:
    // The class of T, which is Component or derives from it publicly.
    template <class T> static const ComponentClass& Of() {
        static_assert(std::is_base_of_v<Component, T> && !std::is_const_v<T>);
        static const ComponentClass& type = Intern(typeid(T));
        return type;
    }

    // This class is `base` or derives from it.
    bool IsA(const ComponentClass& base) const { return base.depth_ <= depth_ && chain_[base.depth_] == &base; }

    // The class this one derives from (nullptr for Component itself).
    const ComponentClass* GetBase() const { return depth_ > 0 ? chain_[depth_ - 1] : nullptr; }
    // Steps down to Component: 0 for Component, 1 for a class derived from it directly.
    std::size_t GetDepth() const { return depth_; }
    const std::type_info& GetTypeInfo() const { return *type_; }

    ComponentClass(const ComponentClass&) = delete;
    ComponentClass& operator=(const ComponentClass&) = delete;

private:
    ComponentClass(const std::type_info& type, const ComponentClass* base);
    // The one identity of `type`, made on first use with those of its bases.
    static const ComponentClass& Intern(const std::type_info& type);

    const std::type_info* type_;
    std::size_t depth_;
    std::vector<const ComponentClass*> chain_;  // Component first, this class last
};

} // namespace eng
