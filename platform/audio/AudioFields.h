#pragma once
// How audio values appear in scene and template files: a clip is written by its name, the file
// assets/sounds/<name>.wav (or .flac, .ogg) of the resource store, or null for none.
//
//   {"type": "AudioSource", "Clip": "ButtonClick", "Volume": 0.8, "SpatialBlend": 1}

#include "platform/audio/AudioClip.h"
#include "platform/reflect/FieldCodec.h"

#include <memory>

namespace eng {

template <>
struct FieldCodec<std::shared_ptr<const AudioClip>> {
    static void Read(const JsonNode& j, std::shared_ptr<const AudioClip>& v, ReadContext& ctx);
    static JsonNode Write(const std::shared_ptr<const AudioClip>& v, const WriteContext& ctx);
    static void Copy(const std::shared_ptr<const AudioClip>& s, std::shared_ptr<const AudioClip>& d, const RefRemap&) { d = s; }
};

} // namespace eng
