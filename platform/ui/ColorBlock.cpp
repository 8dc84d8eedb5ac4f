#include "platform/ui/ColorBlock.h"

namespace eng {
namespace {

struct Entry {
    const char* name;
    Color ColorBlock::*member;
};
constexpr Entry kColors[] = {{"NormalColor", &ColorBlock::NormalColor},
                             {"HighlightedColor", &ColorBlock::HighlightedColor},
                             {"PressedColor", &ColorBlock::PressedColor},
                             {"SelectedColor", &ColorBlock::SelectedColor},
                             {"DisabledColor", &ColorBlock::DisabledColor}};

} // namespace

void FieldCodec<ColorBlock>::Read(const Json& j, ColorBlock& v, ReadContext& ctx) {
    if (!j.is_object()) throw FieldError("expected {\"NormalColor\": ..., \"HighlightedColor\": ..., ...}");
    for (auto& [key, value] : j.items()) {
        bool known = false;
        for (const Entry& e : kColors) {
            if (key == e.name) {
                FieldCodec<Color>::Read(value, v.*(e.member), ctx);
                known = true;
            }
        }
        if (key == "ColorMultiplier") {
            FieldCodec<float>::Read(value, v.ColorMultiplier, ctx);
        } else if (key == "FadeDuration") {
            FieldCodec<float>::Read(value, v.FadeDuration, ctx);
        } else if (!known) {
            throw FieldError("unknown colour \"" + key + "\"");
        }
    }
}

Json FieldCodec<ColorBlock>::Write(const ColorBlock& v, const WriteContext& ctx) {
    Json out = Json::object();
    for (const Entry& e : kColors) out[e.name] = FieldCodec<Color>::Write(v.*(e.member), ctx);
    out["ColorMultiplier"] = v.ColorMultiplier;
    out["FadeDuration"] = v.FadeDuration;
    return out;
}

} // namespace eng
