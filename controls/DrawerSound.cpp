/*
 * Watches a percentage for crossings of two thresholds, with one flag per sound so that it does
 * not repeat while the value stays on the same side. All work happens inside OnDrawerUpdate.
 */
#include "controls/DrawerSound.h"

#include "controls/ControlSound.h"
#include "platform/audio/AudioFields.h"
#include "platform/reflect/TypeBuilder.h"

namespace Orvo {

void DrawerSound::OnDrawerUpdate(float drawerValue) {
    // With the default of 80, the values 85, 79, 70, 81, 79 play the sound at each 79. Exactly 80
    // neither plays nor arms again.
    if (drawerValue < DrawerOpenValue && !playedOpenSound && DrawerOpenSound) {
        PlayControlSound(*this, DrawerOpenSound);
        playedOpenSound = true;
    }
    if (drawerValue > DrawerOpenValue) playedOpenSound = false;

    if (drawerValue > DrawerCloseValue && !playedCloseSound && DrawerCloseSound) {
        PlayControlSound(*this, DrawerCloseSound);
        playedCloseSound = true;
    }
    if (drawerValue < DrawerCloseValue) playedCloseSound = false;
}

void DrawerSound::Reflect(eng::TypeBuilder<DrawerSound>& t) {
    using T = DrawerSound;
    t.Field("DrawerOpenSound", &T::DrawerOpenSound)
        .Field("DrawerOpenValue", &T::DrawerOpenValue)
        .Field("DrawerCloseSound", &T::DrawerCloseSound)
        .Field("DrawerCloseValue", &T::DrawerCloseValue)
        .State("playedOpenSound", &T::playedOpenSound)
        .State("playedCloseSound", &T::playedCloseSound)
        .Method("OnDrawerUpdate", &T::OnDrawerUpdate);
}

} // namespace Orvo
