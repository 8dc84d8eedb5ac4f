#pragma once
// Registration of plain setting structs (a joint drive, a colour block, a controller offset): the
// struct lists its members by name, one line each, in a static member, and then reads, writes and
// copies as a field of any component, with the same value kinds as component settings:
//
//     struct JointDrive {
//         float PositionSpring = 0.0f;
//         float PositionDamper = 0.0f;
//         static void Reflect(eng::StructBuilder<JointDrive>& s) {
//             s.Field("PositionSpring", &JointDrive::PositionSpring).Field("PositionDamper", &JointDrive::PositionDamper);
//         }
//     };
//
// Reflect may also be declared in the header and defined in the struct's .cpp (it then includes
// FieldCodec.h). The members are gathered once, on first use.

#include "platform/json/JsonNode.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class ReadContext;
class RefRemap;
struct WriteContext;
template <class T> class StructBuilder;

template <class T>
concept IsReflectedStruct = requires(StructBuilder<T>& builder) { T::Reflect(builder); };

// The registered members of struct T, in registration order.
template <class T>
struct StructMemberList {
    struct Member {
        std::string name;
        std::function<void(const JsonNode&, T&, ReadContext&)> read;
        std::function<JsonNode(const T&, const WriteContext&)> write;
        std::function<void(const T&, T&, const RefRemap&)> copy;
    };
    std::vector<Member> list;

    const Member* Find(std::string_view name) const {
        for (const Member& m : list) {
            if (m.name == name) return &m;
        }
        return nullptr;
    }
    // "A, B, C", for error messages.
    std::string Names() const {
        std::string names;
        for (const Member& m : list) names += (names.empty() ? "" : ", ") + m.name;
        return names;
    }
};

template <class T>
class StructBuilder {
public:
    explicit StructBuilder(StructMemberList<T>& members) : members_(members) {}

    // A member of any field kind; defined in FieldCodec.h, which knows the codecs.
    template <class F> StructBuilder& Field(std::string name, F T::*member);

private:
    StructMemberList<T>& members_;
};

template <class T>
const StructMemberList<T>& StructMembers() {
    static const StructMemberList<T> members = [] {
        StructMemberList<T> list;
        StructBuilder<T> builder(list);
        T::Reflect(builder);
        return list;
    }();
    return members;
}

} // namespace eng
