#pragma once
// File reading and writing for the facility's small setting structs: each is a JSON object of its
// float and bool members by name; members left out keep their value, unknown names are an error.

#include "platform/reflect/FieldCodec.h"

#include <string>

namespace eng::physics_detail {

template <class S>
struct Member {
    const char* name;
    float S::*number = nullptr;
    bool S::*flag = nullptr;
};

template <class S, std::size_t N>
void ReadMembers(const Json& j, S& v, ReadContext& ctx, const Member<S> (&members)[N]) {
    if (!j.is_object()) {
        std::string names;
        for (const Member<S>& m : members) names += names.empty() ? std::string(m.name) : ", " + std::string(m.name);
        throw FieldError("expected an object with " + names);
    }
    for (auto& [key, value] : j.items()) {
        const Member<S>* found = nullptr;
        for (const Member<S>& m : members) {
            if (key == m.name) found = &m;
        }
        if (!found) throw FieldError("unknown member \"" + key + "\"");
        if (found->number) {
            FieldCodec<float>::Read(value, v.*(found->number), ctx);
        } else {
            FieldCodec<bool>::Read(value, v.*(found->flag), ctx);
        }
    }
}

template <class S, std::size_t N>
Json WriteMembers(const S& v, const Member<S> (&members)[N]) {
    Json out = Json::object();
    for (const Member<S>& m : members) {
        if (m.number) {
            out[m.name] = v.*(m.number);
        } else {
            out[m.name] = v.*(m.flag);
        }
    }
    return out;
}

} // namespace eng::physics_detail
