#pragma once
// Open and close sounds of a drawer, driven by a percentage bound in the scene (a Slider's change
// event): the open sound plays once on going below DrawerOpenValue and is armed again above it; the
// close sound plays once on going above DrawerCloseValue and is armed again below it.

#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"

#include <memory>

namespace eng {
template <class T> class TypeBuilder;
}

namespace Orvo {

class DrawerSound : public eng::Component {
public:
    std::shared_ptr<const eng::AudioClip> DrawerOpenSound;
    float DrawerOpenValue = 80.0f;
    std::shared_ptr<const eng::AudioClip> DrawerCloseSound;
    float DrawerCloseValue = 20.0f;

    void OnDrawerUpdate(float drawerValue);

    static void Reflect(eng::TypeBuilder<DrawerSound>& t);

private:
    bool playedOpenSound = false;
    bool playedCloseSound = false;
};

} // namespace Orvo
