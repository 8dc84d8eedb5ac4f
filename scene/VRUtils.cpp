/*
 * Shows log messages as text objects in the scene and plays throwaway sounds, both through one
 * component reachable by a static reference. Each message or sound gets a new scene object with
 * its own components. Cleanup differs: text lines are trimmed by count when the next one arrives,
 * sounds are destroyed by a timer set when they start.
 */
#include "scene/VRUtils.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Orvo {
namespace {

// Each Awake overwrites this, so with several components the last one to wake is the one returned.
eng::Ref<VRUtils> instance;

// Debug lines are drawn with the UI's built-in font (DejaVu Sans), which stands for the "Arial.ttf"
// that scenes name for them.
constexpr int kDebugFontSize = 32;

} // namespace

VRUtils* VRUtils::Instance() { return instance.Get(); }

void VRUtils::Awake() { instance = this; }

void VRUtils::Log(const std::string& msg) {
    eng::Log::Info(msg);
    eng::Transform* holder = DebugTextHolder.Get();
    if (!holder) return;
    eng::GameObject& line = GetScene().CreateObject("Debug Text", holder);
    auto& rect = line.AddComponent<eng::RectTransform>();
    // Clears the local transform so that the line's place, size and rotation come from the holder.
    rect.SetLocalPosition(eng::Vec3::Zero());
    rect.SetLocalScale(eng::Vec3::One());
    rect.SetLocalRotation(eng::Quat::Identity());
    auto& text = line.AddComponent<eng::Text>();
    text.SetText(msg);
    text.Color = DebugTextColor;
    text.FontSize = kDebugFontSize;
    text.RaycastTarget = false;
    // Every child of the holder counts as a line, so it should hold nothing else. One line is
    // added and at most one removed per call: with a limit of 10, the eleventh message removes
    // child 0, the oldest.
    if (holder->GetChildCount() > MaxTextEntries) GetScene().DestroyImmediate(&holder->GetChild(0)->GetGameObject());
}

eng::AudioSource* VRUtils::PlaySpatialClipAt(const std::shared_ptr<const eng::AudioClip>& clip, eng::Vec3 position, float volume,
                                             float spatialBlend, float randomizePitch) {
    if (!clip) return nullptr;
    eng::GameObject& go = GetScene().CreateObject("SpatialAudio - Temp");
    go.GetTransform().SetPosition(position);
    auto& source = go.AddComponent<eng::AudioSource>();
    source.Clip = clip;
    const float timeScale = GetClock().TimeScale;
    if (randomizePitch == 0.0f) {
        source.Pitch = timeScale;
    } else {
        // The distribution needs its lower bound no higher than the upper, so the absolute value
        // lets a negative randomizePitch work too. With 0.1 at time scale 1, the pitch falls
        // between 0.9 and 1.1.
        std::uniform_real_distribution<float> offset(-std::abs(randomizePitch), std::abs(randomizePitch));
        source.Pitch = timeScale + offset(random_);
    }
    source.SpatialBlend = spatialBlend;
    source.Volume = volume;
    source.Play();
    // The returned pointer must not be used after this delay, as the source goes with its object.
    GetScene().Destroy(&go, clip->GetLength());
    return &source;
}

void VRUtils::Reflect(eng::TypeBuilder<VRUtils>& t) {
    t.Field("DebugTextColor", &VRUtils::DebugTextColor);
    t.Field("DebugTextHolder", &VRUtils::DebugTextHolder);
    t.Field("MaxTextEntries", &VRUtils::MaxTextEntries);
    t.Method("Log", &VRUtils::Log);
}

} // namespace Orvo
