#pragma once
// When a component class runs within each frame phase, relative to other classes. Within a phase
// the frame loop runs the bands in the order below, and the components of one band in creation
// order, so what must see this frame's input or this frame's candidates gets them whatever order a
// scene file lists its objects in. A class declares its band with the class:
//
//     static constexpr auto UpdateOrder = eng::UpdateBand::Input;
//
// and its derived classes inherit it; a class that declares none is in Default.

#include <cstdint>
#include <type_traits>

namespace eng {

enum class UpdateBand : std::uint8_t {
    Input,    // reads the devices and publishes the frame's input (the input bridge)
    Sensing,  // gathers what this frame's decisions rest on (what lies within a hand's reach)
    Default,  // every other behaviour
};
inline constexpr int UpdateBandCount = 3;

template <class T> constexpr UpdateBand UpdateBandOf() {
    if constexpr (requires { T::UpdateOrder; }) {
        static_assert(std::is_same_v<std::remove_cv_t<decltype(T::UpdateOrder)>, UpdateBand>,
                      "a class's UpdateOrder is an eng::UpdateBand");
        return T::UpdateOrder;
    } else {
        return UpdateBand::Default;
    }
}

} // namespace eng
