#include "platform/reflect/EventList.h"

#include "platform/reflect/TypeRegistry.h"

namespace eng {

void EventListBase::InvokeBound(const ArgValue& dynamicArgument) const {
    // A copy: a call may change this list (for instance by destroying its owner).
    std::vector<BoundCall> calls = Calls;
    for (const BoundCall& call : calls) {
        Object* target = call.Target.Get();
        if (!target || !call.Operation) continue;
        call.Operation->invoke(*target, call.HasArgument ? call.Argument : dynamicArgument);
    }
}

} // namespace eng
