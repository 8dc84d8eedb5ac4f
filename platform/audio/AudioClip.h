#pragma once
// A sound in memory: interleaved 32-bit float samples with their channel count and sample rate.
// Clips are loaded from sound files (WAV, FLAC, Ogg Vorbis) through libsndfile, usually by name from
// the resource store's assets/sounds/ folder, and shared by every source that plays them.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class ResourceStore;

class AudioClip {
public:
    // Reads a mono or stereo sound file; nullptr with the reason in `error`.
    static std::shared_ptr<AudioClip> Load(const std::filesystem::path& path, std::string& error);
    // The clip assets/sounds/<name>.wav (or .flac, .ogg) of the store, loaded once and shared after;
    // nullptr with the reason in `error`.
    static std::shared_ptr<const AudioClip> FromStore(ResourceStore& store, std::string_view name, std::string& error);
    // A clip made in code (tests, generated tones); `samples` interleaved, channels 1 or 2.
    static std::shared_ptr<AudioClip> Create(std::string name, int channels, int frequency, std::vector<float> samples);

    const std::string& GetName() const { return name_; }
    // Duration in seconds at pitch 1.
    float GetLength() const;
    int GetChannels() const { return channels_; }
    // Sample rate in hertz.
    int GetFrequency() const { return frequency_; }
    // Sample frames (one sample per channel each).
    std::size_t GetSampleCount() const { return channels_ > 0 ? samples_.size() / static_cast<std::size_t>(channels_) : 0; }
    // Interleaved samples in -1..1.
    const std::vector<float>& GetData() const { return samples_; }

    AudioClip(std::string name, int channels, int frequency, std::vector<float> samples);

private:
    std::string name_;
    int channels_;
    int frequency_;
    std::vector<float> samples_;
};

} // namespace eng
