#include "platform/audio/openal/OpenALAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <unordered_map>

namespace eng {
namespace {

// OpenAL hears the world from a listener at its origin looking down -z (right-handed). Each voice is
// placed relative to the listener instead, in the listener's own axes, so the engine's left-handed
// world never meets OpenAL's: z forward becomes -z. Spatial blend scales that offset, so a flat
// sound (0) sits in the listener's head and a positional one (1) where it is.
class OpenALAudioBackend final : public AudioBackend {
public:
    OpenALAudioBackend(ALCdevice* device, ALCcontext* context)
        : device_(device), context_(context), opened_(std::chrono::steady_clock::now()) {}

    ~OpenALAudioBackend() override {
        for (auto& [id, voice] : voices_) alDeleteSources(1, &voice.source);
        for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer.buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }
    OpenALAudioBackend(const OpenALAudioBackend&) = delete;
    OpenALAudioBackend& operator=(const OpenALAudioBackend&) = delete;

    const char* GetName() const override { return "openal"; }

    double GetDspTime() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - opened_).count();
    }

    void Update(float) override {
        const double now = GetDspTime();
        std::erase_if(voices_, [&](auto& entry) {
            const Voice& v = entry.second;
            ALint state = AL_STOPPED;
            alGetSourcei(v.source, AL_SOURCE_STATE, &state);
            if (state == AL_PLAYING && !(v.end && *v.end <= now)) return false;
            alSourceStop(v.source);
            alDeleteSources(1, &v.source);
            return true;
        });
        std::erase_if(buffers_, [](auto& entry) {
            if (!entry.second.clip.expired()) return false;
            alDeleteBuffers(1, &entry.second.buffer);
            return true;
        });
    }

    AudioVoiceId Play(const std::shared_ptr<const AudioClip>& clip, float clipTime, const AudioVoiceSettings& settings) override {
        if (!clip || clip->GetSampleCount() == 0) return 0;
        ALuint buffer = GetBuffer(clip);
        if (buffer == 0) return 0;
        ALuint source = 0;
        alGetError();
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) return 0;  // every source of the device is in use
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        Voice voice{clip, source, std::nullopt};
        ApplyTo(voice, settings);
        alSourcef(source, AL_SEC_OFFSET, std::clamp(clipTime, 0.0f, clip->GetLength()));
        alSourcePlay(source);
        const AudioVoiceId id = ++lastVoice_;
        voices_.emplace(id, std::move(voice));
        return id;
    }

    void Stop(AudioVoiceId voice) override {
        auto it = voices_.find(voice);
        if (it == voices_.end()) return;
        alSourceStop(it->second.source);
        alDeleteSources(1, &it->second.source);
        voices_.erase(it);
    }

    void SetScheduledEndTime(AudioVoiceId voice, double dspTime) override {
        if (auto it = voices_.find(voice); it != voices_.end()) it->second.end = dspTime;
    }

    void Apply(AudioVoiceId voice, const AudioVoiceSettings& settings) override {
        if (auto it = voices_.find(voice); it != voices_.end()) ApplyTo(it->second, settings);
    }

    bool IsPlaying(AudioVoiceId voice) const override { return voices_.count(voice) > 0; }

    float GetTime(AudioVoiceId voice) const override {
        auto it = voices_.find(voice);
        if (it == voices_.end()) return 0.0f;
        ALfloat seconds = 0.0f;
        alGetSourcef(it->second.source, AL_SEC_OFFSET, &seconds);
        return seconds;
    }

    void SetTime(AudioVoiceId voice, float clipTime) override {
        if (auto it = voices_.find(voice); it != voices_.end()) {
            alSourcef(it->second.source, AL_SEC_OFFSET, std::clamp(clipTime, 0.0f, it->second.clip->GetLength()));
        }
    }

    void SetListener(Vec3 position, Quat rotation) override {
        listenerPosition_ = position;
        listenerRotation_ = rotation;
    }

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;  // keeps the buffer while the voice plays
        ALuint source = 0;
        std::optional<double> end;
    };
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        ALuint buffer = 0;
    };

    void ApplyTo(Voice& voice, const AudioVoiceSettings& s) {
        const Vec3 offset = Quat::Inverse(listenerRotation_) * (s.Position - listenerPosition_) * std::clamp(s.SpatialBlend, 0.0f, 1.0f);
        alSource3f(voice.source, AL_POSITION, offset.x, offset.y, -offset.z);
        alSourcef(voice.source, AL_GAIN, std::max(s.Volume, 0.0f));
        // OpenAL refuses a pitch of 0; a paused game's sounds hold at the slowest pitch it takes.
        alSourcef(voice.source, AL_PITCH, std::clamp(s.Pitch, 1.0e-4f, 1.0e4f));
        alSourcei(voice.source, AL_LOOPING, s.Loop ? AL_TRUE : AL_FALSE);
    }

    // The clip's samples as a 16-bit buffer, made on first use.
    ALuint GetBuffer(const std::shared_ptr<const AudioClip>& clip) {
        if (auto it = buffers_.find(clip.get()); it != buffers_.end()) {
            if (it->second.clip.lock() == clip) return it->second.buffer;
            alDeleteBuffers(1, &it->second.buffer);  // a clip gone, another now at its address
            buffers_.erase(it);
        }
        std::vector<ALshort> pcm(clip->GetData().size());
        std::transform(clip->GetData().begin(), clip->GetData().end(), pcm.begin(), [](float s) {
            return static_cast<ALshort>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        });
        ALuint buffer = 0;
        alGetError();
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR) return 0;
        alBufferData(buffer, clip->GetChannels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                     static_cast<ALsizei>(pcm.size() * sizeof(ALshort)), clip->GetFrequency());
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            return 0;
        }
        buffers_[clip.get()] = {clip, buffer};
        return buffer;
    }

    ALCdevice* device_;
    ALCcontext* context_;
    std::chrono::steady_clock::time_point opened_;
    std::unordered_map<AudioVoiceId, Voice> voices_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    AudioVoiceId lastVoice_ = 0;
    Vec3 listenerPosition_;
    Quat listenerRotation_ = Quat::Identity();
};

// OpenAL Soft's drivers print pages of errors when there is no sound server nor card to open, so
// look for one first: a PulseAudio or PipeWire socket, an ALSA playback device or an OSS one. A
// driver list given to OpenAL Soft (ALSOFT_DRIVERS) is always tried.
bool MayHaveOutput() {
    if (std::getenv("ALSOFT_DRIVERS") || std::getenv("PULSE_SERVER")) return true;
    std::error_code ec;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        const std::filesystem::path dir(runtime);
        if (std::filesystem::exists(dir / "pulse" / "native", ec) || std::filesystem::exists(dir / "pipewire-0", ec)) return true;
    }
    for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("pcmC") && name.ends_with("p")) return true;
    }
    return std::filesystem::exists("/dev/dsp", ec);
}

} // namespace

std::unique_ptr<AudioBackend> CreateOpenALBackend(std::string& error) {
    if (!MayHaveOutput()) {
        error = "no audio output device";
        return nullptr;
    }
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        error = "no audio output device";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        error = "the audio device gave no OpenAL context";
        return nullptr;
    }
    return std::make_unique<OpenALAudioBackend>(device, context);
}

} // namespace eng
