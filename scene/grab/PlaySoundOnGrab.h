#pragma once
// A grab event receiver that plays a sound where the object is when a hand takes it (through the
// scene's VRUtils, so that it follows slow motion and cleans up after itself).

#include "grab/GrabbableEvents.h"
#include "platform/audio/AudioClip.h"

#include <memory>

namespace Orvo {

class PlaySoundOnGrab : public GrabbableEvents {
public:
    std::shared_ptr<const eng::AudioClip> SoundToPlay;

    void OnGrab(Grabber* grabber) override;

    static void Reflect(eng::TypeBuilder<PlaySoundOnGrab>& t);
};

} // namespace Orvo
