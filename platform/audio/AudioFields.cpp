/*
 * Converts a clip field to and from the clip's name, loading through the resource store when
 * reading and reporting bad input as a FieldError.
 */
#include "platform/audio/AudioFields.h"

#include "platform/reflect/ResourceStore.h"

namespace eng {

void FieldCodec<std::shared_ptr<const AudioClip>>::Read(const JsonNode& j, std::shared_ptr<const AudioClip>& v, ReadContext& ctx) {
    if (j.IsNull()) {
        v.reset();
        return;
    }
    if (!j.IsString()) throw FieldError("expected the name of a sound in assets/sounds, or null");
    ResourceStore* store = ctx.GetResources();
    if (!store) throw FieldError("sound \"" + j.AsString() + "\" needs a resource store to load from");
    std::string error;
    auto clip = AudioClip::FromStore(*store, j.AsString(), error);
    if (!clip) throw FieldError(error);
    // Assigned only once the load has succeeded, so a read that throws leaves the field's previous
    // clip in place.
    v = std::move(clip);
}

JsonNode FieldCodec<std::shared_ptr<const AudioClip>>::Write(const std::shared_ptr<const AudioClip>& v, const WriteContext&) {
    return v ? JsonNode::String(v->GetName()) : JsonNode::Null();
}

} // namespace eng
