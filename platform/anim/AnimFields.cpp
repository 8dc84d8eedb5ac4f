/*
 * Reads a model member by passing its name to AnimModelFile::Get. Null clears the pointer, while a
 * failed check throws before the target is changed.
 */
#include "platform/anim/AnimFields.h"

#include "platform/anim/AnimModelFile.h"

namespace eng {

void FieldCodec<std::shared_ptr<const AnimModel>>::Read(const JsonNode& j, std::shared_ptr<const AnimModel>& v, ReadContext& ctx) {
    if (j.IsNull()) {
        v.reset();
        return;
    }
    if (!j.IsString()) throw FieldError("expected a model name");
    if (!ctx.GetResources()) throw FieldError("models need a resource store");
    v = AnimModelFile::Get(*ctx.GetResources(), j.AsString());
}

} // namespace eng
