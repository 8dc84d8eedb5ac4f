/*
 * Ties the two audio components to the type names by which scene files refer to them.
 */
#include "platform/audio/AudioTypes.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/reflect/TypeRegistry.h"

namespace eng {

void RegisterAudioTypes(TypeRegistry& registry) {
    registry.Register<AudioSource>("AudioSource");
    registry.Register<AudioListener>("AudioListener");
}

} // namespace eng
