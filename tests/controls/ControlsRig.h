#pragma once
// A scene for the controls' tests: real Bullet physics stepped in exact frames of one fixed step
// (1/50 s), a silent audio device that records what plays, the scene helper that plays one-shot
// sounds, and the resource store, so that a test places the controls' own templates from assets/.

#include "platform/audio/null/NullAudioBackend.h"
#include "platform/reflect/ResourceStore.h"
#include "platform/scene/Scene.h"

#include <string>

namespace Orvo {
class Grabbable;
class Grabber;
} // namespace Orvo

namespace testing_support {

class ControlsRig {
public:
    static constexpr float FrameSeconds = 0.02f;

    ControlsRig();

    void Step(int frames = 1);
    void StepSeconds(float seconds);

    // An instance of assets/templates/<name>.json at `position`, awake and in the scene.
    eng::GameObject& Place(const std::string& templateName, eng::Vec3 position = {}, eng::Quat rotation = {});
    // The object at `path` below `root` ("Cap", "Pivot/Handle"); fails the test when missing.
    static eng::GameObject& Part(eng::GameObject& root, const std::string& path);

    // A hand: a small trigger sphere (its grab volume) on a kinematic body with a grabber that reads
    // no input, so that only the test moves it and decides what it holds.
    Orvo::Grabber& Hand(const std::string& name, eng::Vec3 at);
    // `hand` takes hold of `item`, which stays in it until Release (a hand without input would
    // otherwise let go at once).
    static void Hold(Orvo::Grabber& hand, Orvo::Grabbable& item);
    static void Release(Orvo::Grabber& hand);

    // How many times a clip of that name has started playing so far.
    int Played(const std::string& clip) const;
    // The names of the clips started so far, in order.
    std::vector<std::string> PlayedClips() const;

    eng::Scene scene;
    eng::ResourceStore* resources = nullptr;
    eng::NullAudioBackend* audio = nullptr;
};

} // namespace testing_support
