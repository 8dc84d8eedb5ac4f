/*
 * On a grab, plays the clip at the object's position at that moment, then passes the grab to the
 * base class.
 */
#include "scene/grab/PlaySoundOnGrab.h"

#include "platform/audio/AudioFields.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Transform.h"
#include "scene/VRUtils.h"

namespace Orvo {

void PlaySoundOnGrab::OnGrab(Grabber* grabber) {
    if (SoundToPlay) {
        // With no VRUtils instance the grab is silent, but the base call below still runs.
        if (VRUtils* utils = VRUtils::Instance()) utils->PlaySpatialClipAt(SoundToPlay, GetTransform().GetPosition(), 1.0f, 1.0f, 0.0f);
    }
    GrabbableEvents::OnGrab(grabber);
}

void PlaySoundOnGrab::Reflect(eng::TypeBuilder<PlaySoundOnGrab>& t) {
    t.Base<GrabbableEvents>().Field("SoundToPlay", &PlaySoundOnGrab::SoundToPlay);
}

} // namespace Orvo
