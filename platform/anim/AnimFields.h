#pragma once
// How animation values appear in scene and template files: a model is the name of a file in
// assets/models ("RightHand"), loaded once through the resource store, or null.

#include "platform/anim/AnimModel.h"
#include "platform/reflect/FieldCodec.h"

#include <memory>

namespace eng {

template <>
struct FieldCodec<std::shared_ptr<const AnimModel>> {
    static void Read(const JsonNode& j, std::shared_ptr<const AnimModel>& v, ReadContext& ctx);
    static JsonNode Write(const std::shared_ptr<const AnimModel>& v, const WriteContext&) {
        return v ? JsonNode::String(v->Name) : JsonNode::Null();
    }
    static void Copy(const std::shared_ptr<const AnimModel>& s, std::shared_ptr<const AnimModel>& d, const RefRemap&) { d = s; }
};

} // namespace eng
