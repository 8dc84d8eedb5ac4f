#pragma once
// A component just made and not yet attached, with the frame phases of its class. This is the only
// way to hand a component to GameObject::AddComponent without naming its type there (the loader and
// instantiation make components through their type's factory), so no path can attach one whose
// phases nobody worked out.

#include "platform/scene/Component.h"

#include <memory>
#include <typeinfo>

namespace eng {

class NewComponent {
public:
    // T must be the component's own class: one handed over as a base would get the base's phases,
    // so that is refused with std::logic_error.
    template <class T>
    explicit NewComponent(std::unique_ptr<T> component) : component_(std::move(component)), phases_(FramePhasesOf<T>()) {
        if (!component_) return;
        const Component& made = *component_;
        if (typeid(made) != typeid(T)) RefuseBaseClass(typeid(made), typeid(T));
    }

    Component* Get() const { return component_.get(); }
    FramePhases GetPhases() const { return phases_; }
    // Hands the component over with its phases recorded in it.
    std::unique_ptr<Component> Release();

private:
    [[noreturn]] static void RefuseBaseClass(const std::type_info& made, const std::type_info& given);

    std::unique_ptr<Component> component_;
    FramePhases phases_;
};

} // namespace eng
