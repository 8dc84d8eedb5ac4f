/*
 * Makes clips from samples in memory or from sound files, and finds those files by name. FromStore
 * picks the extension and gives the store a loader that calls Load; Load decodes the whole file
 * through libsndfile and finishes in Create. Failures come back as a null pointer with the reason
 * in `error`, which a successful call leaves untouched.
 */
#include "platform/audio/AudioClip.h"

#include "platform/reflect/ResourceStore.h"

#include <sndfile.h>


namespace eng {

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> samples)
    : name_(std::move(name)), channels_(channels), frequency_(frequency), samples_(std::move(samples)) {}

float AudioClip::GetLength() const {
    // Divides in double because a float holds whole frame counts exactly only up to 2^24. 22050
    // frames at 44100 Hz give 0.5 s.
    return frequency_ > 0 ? static_cast<float>(static_cast<double>(GetSampleCount()) / frequency_) : 0.0f;
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int channels, int frequency, std::vector<float> samples) {
    return std::make_shared<AudioClip>(std::move(name), channels, frequency, std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& path, std::string& error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        // With no handle to ask, libsndfile reports the last failed open through a null one.
        error = path.string() + ": " + sf_strerror(nullptr);
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip;
    // A clip lives in memory whole; a file that claims more than about an hour of stereo is refused.
    constexpr sf_count_t maxFrames = sf_count_t{1} << 28;
    if (info.channels < 1 || info.channels > 2) {
        error = path.string() + ": " + std::to_string(info.channels) + " channels (only mono and stereo play)";
    } else if (info.samplerate <= 0 || info.frames < 0 || info.frames > maxFrames) {
        error = path.string() + ": not a playable length or sample rate";
    } else {
        // The checks above bound this allocation: at most 2^28 frames of two floats, 2 GiB.
        std::vector<float> samples(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
        sf_count_t read = sf_readf_float(file, samples.data(), info.frames);
        // Decoding may yield fewer frames than the header claims; cutting to those read keeps
        // trailing zeros out of GetLength.
        samples.resize(static_cast<std::size_t>(read) * static_cast<std::size_t>(info.channels));
        clip = Create(path.stem().string(), info.channels, info.samplerate, std::move(samples));
    }
    sf_close(file);
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::FromStore(ResourceStore& store, std::string_view name, std::string& error) {
    const std::string file(name);
    for (std::string_view extension : {".wav", ".flac", ".ogg"}) {
        std::error_code ec;
        // The error_code overload does not throw, so a path that cannot be examined counts as
        // absent. The first extension found wins: .wav before .ogg.
        if (!std::filesystem::is_regular_file(store.GetRoot() / "sounds" / (file + std::string(extension)), ec)) continue;
        try {
            return store.GetShared<AudioClip>("sounds", name, extension, [](const std::filesystem::path& path) {
                std::string why;
                std::shared_ptr<AudioClip> clip = Load(path, why);
                // Throwing carries the reason out through the store to the catch below, which ends
                // the search without trying later extensions.
                if (!clip) throw FieldError(why);
                return clip;
            });
        } catch (const FieldError& e) {
            error = e.what();
            return nullptr;
        }
    }
    error = "no sound \"" + file + "\" (.wav, .flac or .ogg) in " + (store.GetRoot() / "sounds").string();
    return nullptr;
}

} // namespace eng
