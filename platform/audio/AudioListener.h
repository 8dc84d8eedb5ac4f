#pragma once
// The ears of the scene, usually on the main camera: the audio system hears the world from this
// object's position and facing. With several enabled, the last one enabled is used.

#include "platform/scene/Component.h"

namespace eng {

template <class T> class TypeBuilder;

class AudioListener : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<AudioListener>& t);
};

} // namespace eng
