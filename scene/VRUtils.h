#pragma once
// The shared helper of a scene: an in-world debug log that mirrors the lines handed to Log as text
// under a UI panel (and nothing else: the engine's own log lines never reach the room, since request
// URLs and error texts can carry the account token), and one-shot positional sounds that follow the
// time scale and remove themselves once their clip is over.

#include "platform/audio/AudioClip.h"
#include "platform/core/Color.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

#include <memory>
#include <random>
#include <string>

namespace eng {
class AudioSource;
class Transform;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class VRUtils : public eng::Component {
public:
    eng::Color DebugTextColor = eng::Color::White();
    eng::Ref<eng::Transform> DebugTextHolder;  // parent of the lines, inside a world-space panel; none: log only
    int MaxTextEntries = 10;

    // The last VRUtils created that still exists; nothing makes one on demand.
    static VRUtils* Instance();

    void Awake() override;

    // Writes `msg` to the engine log and, with a holder, adds it as the newest text line, dropping the
    // oldest line at once when there are more than MaxTextEntries.
    void Log(const std::string& msg);
    // Plays `clip` once on a temporary object at `position`, at the time scale's pitch (varied by up
    // to +-randomizePitch), destroyed after the clip's length in game seconds. nullptr without a clip.
    eng::AudioSource* PlaySpatialClipAt(const std::shared_ptr<const eng::AudioClip>& clip, eng::Vec3 position, float volume,
                                        float spatialBlend, float randomizePitch);

    static void Reflect(eng::TypeBuilder<VRUtils>& t);

private:
    std::minstd_rand random_{std::random_device{}()};
};

} // namespace Orvo
