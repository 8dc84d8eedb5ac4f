#pragma once
// The simulated runtime as the process has it: the table of every live handle, the record, and at
// most one instance at a time.

#include "xr-sim/SimHandleTable.h"
#include "xr-sim/SimRecord.h"

#include <openxr/openxr.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace xrsim {

class SimInstance;

class SimRuntime {
public:
    static SimRuntime& Get();

    // The instance extensions the runtime offers.
    static const std::vector<std::string_view>& Extensions();

    SimHandleTable& GetHandles() { return handles_; }
    SimRecord& GetRecord() { return record_; }

    XrResult CreateInstance(const XrInstanceCreateInfo& info, XrInstance& instance);
    void DestroyInstance(const std::shared_ptr<SimInstance>& instance);

private:
    SimRuntime() = default;

    std::mutex mutex_;
    std::uint64_t instance_ = 0;  // the live instance's handle
    SimHandleTable handles_;
    SimRecord record_;
};

} // namespace xrsim
