#include "platform/scene/ComponentClass.h"

#include "platform/core/Strings.h"
#include "platform/scene/Component.h"

// The bases of a class are read from its type information as the Itanium C++ ABI lays it out (GCC
// and clang with libstdc++): a class with one public base at offset zero has an
// __si_class_type_info naming it, any other an __vmi_class_type_info listing its bases.
#include <cxxabi.h>

#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>

namespace eng {
namespace {

bool LeadsToComponent(const std::type_info& type);

// The direct base through which `type` derives from Component publicly and non-virtually, or
// nullptr when there is none (Component itself included).
const std::type_info* ComponentBaseOf(const std::type_info& type) {
    if (type == typeid(Component)) return nullptr;
    if (const auto* single = dynamic_cast<const abi::__si_class_type_info*>(&type)) {
        return LeadsToComponent(*single->__base_type) ? single->__base_type : nullptr;
    }
    if (const auto* several = dynamic_cast<const abi::__vmi_class_type_info*>(&type)) {
        for (unsigned i = 0; i < several->__base_count; ++i) {
            const abi::__base_class_type_info& base = several->__base_info[i];
            if (base.__is_public_p() && !base.__is_virtual_p() && LeadsToComponent(*base.__base_type)) return base.__base_type;
        }
    }
    return nullptr;
}

bool LeadsToComponent(const std::type_info& type) { return type == typeid(Component) || ComponentBaseOf(type); }

} // namespace

ComponentClass::ComponentClass(const std::type_info& type, const ComponentClass* base)
    : type_(&type), depth_(base ? base->depth_ + 1 : 0) {
    if (base) chain_ = base->chain_;
    chain_.push_back(this);
}

const ComponentClass& ComponentClass::Intern(const std::type_info& type) {
    static std::unordered_map<std::type_index, std::unique_ptr<const ComponentClass>> classes;
    if (auto it = classes.find(type); it != classes.end()) return *it->second;
    const ComponentClass* base = nullptr;
    if (type != typeid(Component)) {
        const std::type_info* baseType = ComponentBaseOf(type);
        if (!baseType) {
            throw std::logic_error(Strings::TypeName(type) +
                                   " derives from Component privately or virtually, so components cannot be looked up by it");
        }
        base = &Intern(*baseType);
    }
    auto& made = classes[type];
    made.reset(new ComponentClass(type, base));
    return *made;
}

} // namespace eng
