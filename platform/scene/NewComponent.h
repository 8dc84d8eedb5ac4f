#pragma once
// A component just made and not yet attached, with what its class fixes (its identity, frame phases
// and update band) recorded in it. This is the only way to hand a component to
// GameObject::AddComponent without naming its type there (the loader and instantiation make
// components through their type's factory), so no path can attach one whose class nobody recorded.

#include "platform/scene/Component.h"

#include <memory>
#include <typeinfo>

namespace eng {

class NewComponent {
public:
    // T must be the component's own class: one handed over as a base would be recorded as the base,
    // so that is refused with std::logic_error.
    template <class T> explicit NewComponent(std::unique_ptr<T> component) : component_(std::move(component)) {
        if (!component_) return;
        const Component& made = *component_;
        if (typeid(made) != typeid(T)) RefuseBaseClass(typeid(made), typeid(T));
        component_->MadeAs<T>();
    }

    Component* Get() const { return component_.get(); }
    FramePhases GetPhases() const { return component_ ? component_->phases_ : FramePhases(); }
    std::unique_ptr<Component> Release() { return std::move(component_); }

private:
    [[noreturn]] static void RefuseBaseClass(const std::type_info& made, const std::type_info& given);

    std::unique_ptr<Component> component_;
};

} // namespace eng
