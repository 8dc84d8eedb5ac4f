// How the loader reaches the runtime: xrNegotiateLoaderRuntimeInterface, the one exported function
// (the manifest vantrel_xrsim.json names the library), hands over xrGetInstanceProcAddr, which
// resolves every other command by name. An extension's commands resolve only for an instance that
// enabled the extension. Every failure a command answers is written to the record, so a test can
// tell an application's misuse even when the application ignores the answer.

#include "xr-sim/SimCallSupport.h"
#include "xr-sim/SimCalls.h"
#include "xr-sim/SimEnumNames.h"
#include "xr-sim/SimInstance.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace xrsim {
namespace {

// A command's name as a template argument.
template <std::size_t N> struct CallName {
    // N counts the literal's terminating zero, which is copied along: "xrEndFrame" has 10 letters
    // and N is 11. Text can therefore be used as a C string. The constructor is implicit so that a
    // literal can stand directly as a template argument.
    constexpr CallName(const char (&text)[N]) { std::copy_n(text, N, Text); }
    char Text[N];
};

// Writes one line per failure: the word error, the command's full name with its xr prefix, then
// the result's name, separated by spaces.
void RecordFailure(const char* name, XrResult result) {
    SimRuntime::Get().GetRecord().Write("error " + std::string(name) + " " + ResultName(result));
}

// A command that records its failures.
template <CallName Name, auto Function> struct Recorded;
// The argument types are deduced from the function's own type, so Call gets the same parameter
// list and no wrapper is written by hand. A different name or function makes a different type, and
// with it a separate Call that needs no lookup at run time.
template <CallName Name, class... Args, XrResult (*Function)(Args...)> struct Recorded<Name, Function> {
    static XRAPI_ATTR XrResult XRAPI_CALL Call(Args... args) {
        const XrResult result = Function(args...);
        // XR_FAILED holds for negative codes only, so successes with a meaning, such as
        // XR_EVENT_UNAVAILABLE, pass without a line in the record.
        if (XR_FAILED(result)) RecordFailure(Name.Text, result);
        return result;
    }
};

struct Command {
    std::string_view Name;
    const char* Extension;  // the extension that brings it, or null for the core
    PFN_xrVoidFunction Function;
};

// The table needs one pointer type for functions of many signatures. The receiver must cast the
// pointer back to the command's real type before calling it.
template <class F> PFN_xrVoidFunction Fn(F* function) { return reinterpret_cast<PFN_xrVoidFunction>(function); }

// One word gives the lookup name, the recorded name and the function: EndFrame becomes
// "xrEndFrame" twice and calls::EndFrame, so the three cannot drift apart.
#define XRSIM_CORE(name) Command{"xr" #name, nullptr, Fn(Recorded<"xr" #name, calls::name>::Call)}
#define XRSIM_EXTENSION(name, extension) Command{"xr" #name, extension, Fn(Recorded<"xr" #name, calls::name>::Call)}

// Declared ahead because the table lists this function and the function searches the table. It is
// entered without the Recorded wrapper, so a name that does not resolve leaves no line in the
// record.
XRAPI_ATTR XrResult XRAPI_CALL GetInstanceProcAddr(XrInstance instance, const char* name, PFN_xrVoidFunction* function);

const std::vector<Command>& Commands() {
    // Built on the first call and shared by later ones; C++ makes the initialisation of a local
    // static wait for a single thread to finish it.
    static const std::vector<Command> commands{
        Command{"xrGetInstanceProcAddr", nullptr, Fn(GetInstanceProcAddr)},
        XRSIM_CORE(EnumerateInstanceExtensionProperties),
        XRSIM_CORE(CreateInstance),
        XRSIM_CORE(DestroyInstance),
        XRSIM_CORE(GetInstanceProperties),
        XRSIM_CORE(PollEvent),
        XRSIM_CORE(ResultToString),
        XRSIM_CORE(StructureTypeToString),
        XRSIM_CORE(GetSystem),
        XRSIM_CORE(GetSystemProperties),
        XRSIM_CORE(EnumerateEnvironmentBlendModes),
        XRSIM_CORE(CreateSession),
        XRSIM_CORE(DestroySession),
        XRSIM_CORE(EnumerateReferenceSpaces),
        XRSIM_CORE(CreateReferenceSpace),
        XRSIM_CORE(GetReferenceSpaceBoundsRect),
        XRSIM_CORE(CreateActionSpace),
        XRSIM_CORE(LocateSpace),
        XRSIM_CORE(DestroySpace),
        XRSIM_CORE(EnumerateViewConfigurations),
        XRSIM_CORE(GetViewConfigurationProperties),
        XRSIM_CORE(EnumerateViewConfigurationViews),
        XRSIM_CORE(EnumerateSwapchainFormats),
        XRSIM_CORE(CreateSwapchain),
        XRSIM_CORE(DestroySwapchain),
        XRSIM_CORE(EnumerateSwapchainImages),
        XRSIM_CORE(AcquireSwapchainImage),
        XRSIM_CORE(WaitSwapchainImage),
        XRSIM_CORE(ReleaseSwapchainImage),
        XRSIM_CORE(BeginSession),
        XRSIM_CORE(EndSession),
        XRSIM_CORE(RequestExitSession),
        XRSIM_CORE(WaitFrame),
        XRSIM_CORE(BeginFrame),
        XRSIM_CORE(EndFrame),
        XRSIM_CORE(LocateViews),
        XRSIM_CORE(StringToPath),
        XRSIM_CORE(PathToString),
        XRSIM_CORE(CreateActionSet),
        XRSIM_CORE(DestroyActionSet),
        XRSIM_CORE(CreateAction),
        XRSIM_CORE(DestroyAction),
        XRSIM_CORE(SuggestInteractionProfileBindings),
        XRSIM_CORE(AttachSessionActionSets),
        XRSIM_CORE(GetCurrentInteractionProfile),
        XRSIM_CORE(GetActionStateBoolean),
        XRSIM_CORE(GetActionStateFloat),
        XRSIM_CORE(GetActionStateVector2f),
        XRSIM_CORE(GetActionStatePose),
        XRSIM_CORE(SyncActions),
        XRSIM_CORE(EnumerateBoundSourcesForAction),
        XRSIM_CORE(GetInputSourceLocalizedName),
        XRSIM_CORE(ApplyHapticFeedback),
        XRSIM_CORE(StopHapticFeedback),
        XRSIM_EXTENSION(GetOpenGLGraphicsRequirementsKHR, XR_KHR_OPENGL_ENABLE_EXTENSION_NAME),
        XRSIM_EXTENSION(EnumerateDisplayRefreshRatesFB, XR_FB_DISPLAY_REFRESH_RATE_EXTENSION_NAME),
        XRSIM_EXTENSION(GetDisplayRefreshRateFB, XR_FB_DISPLAY_REFRESH_RATE_EXTENSION_NAME),
        XRSIM_EXTENSION(RequestDisplayRefreshRateFB, XR_FB_DISPLAY_REFRESH_RATE_EXTENSION_NAME),
    };
    return commands;
}

#undef XRSIM_CORE
#undef XRSIM_EXTENSION

XRAPI_ATTR XrResult XRAPI_CALL GetInstanceProcAddr(XrInstance instance, const char* name, PFN_xrVoidFunction* function) {
    if (!name || !function) return XR_ERROR_VALIDATION_FAILURE;
    *function = nullptr;
    // The output is already null here, so a caller that ignores a failure below finds a null
    // pointer and not an old one.
    const std::string_view wanted(name);
    std::shared_ptr<SimInstance> owner;
    // A non-null instance must be live whichever name is asked for, even one that would resolve
    // without an instance.
    if (instance != XR_NULL_HANDLE) {
        owner = Lookup<SimInstance>(instance);
        if (!owner) return XR_ERROR_HANDLE_INVALID;
    } else if (wanted != "xrEnumerateInstanceExtensionProperties" && wanted != "xrCreateInstance" &&
               wanted != "xrEnumerateApiLayerProperties") {
        return XR_ERROR_HANDLE_INVALID;  // only these may be asked for before an instance exists
    }
    const auto& commands = Commands();
    const auto it = std::find_if(commands.begin(), commands.end(), [&](const Command& c) { return c.Name == wanted; });
    // xrEnumerateApiLayerProperties passes the check above but has no entry in the table, so it is
    // answered here as unsupported.
    if (it == commands.end()) return XR_ERROR_FUNCTION_UNSUPPORTED;
    // An extension's command on an instance that did not enable it gets the same answer as an
    // unknown name. The names allowed without an instance have no extension, and the owner test
    // keeps a null owner from being followed should one be added.
    if (it->Extension && (!owner || !owner->IsEnabled(it->Extension))) return XR_ERROR_FUNCTION_UNSUPPORTED;
    *function = it->Function;
    return XR_SUCCESS;
}

// The loader's negotiation structures, as its runtime interface documents them.
enum XrLoaderInterfaceStructs {
    XR_LOADER_INTERFACE_STRUCT_UNINTIALIZED = 0,
    // The values count on from 0, so loader info is 1, the layer request 2 and the runtime request
    // 3. They are shared with the loader in binary form, so the order must stay.
    XR_LOADER_INTERFACE_STRUCT_LOADER_INFO,
    XR_LOADER_INTERFACE_STRUCT_API_LAYER_REQUEST,
    XR_LOADER_INTERFACE_STRUCT_RUNTIME_REQUEST,
};
constexpr std::uint32_t LoaderInfoStructVersion = 1;
constexpr std::uint32_t RuntimeInfoStructVersion = 1;
constexpr std::uint32_t LoaderRuntimeInterfaceVersion = 1;

// The loader fills this in its own memory, so the order and widths of the fields must match its
// layout. In a 64-bit build the size is 40 bytes, which structSize is compared with.
struct XrNegotiateLoaderInfo {
    XrLoaderInterfaceStructs structType;
    std::uint32_t structVersion;
    std::size_t structSize;
    std::uint32_t minInterfaceVersion;
    std::uint32_t maxInterfaceVersion;
    XrVersion minApiVersion;
    XrVersion maxApiVersion;
};

// The loader fills the first three fields to say what it passed, and the runtime writes the last
// three as its answer.
struct XrNegotiateRuntimeRequest {
    XrLoaderInterfaceStructs structType;
    std::uint32_t structVersion;
    std::size_t structSize;
    std::uint32_t runtimeInterfaceVersion;
    XrVersion runtimeApiVersion;
    PFN_xrGetInstanceProcAddr getInstanceProcAddr;
};

} // namespace
} // namespace xrsim

// C linkage keeps the name unmangled and the visibility attribute exports it even when the library
// hides its symbols by default; the loader looks it up by exactly this name.
extern "C" __attribute__((visibility("default"))) XrResult XRAPI_CALL xrNegotiateLoaderRuntimeInterface(
    const xrsim::XrNegotiateLoaderInfo* loader, xrsim::XrNegotiateRuntimeRequest* request) {
    using namespace xrsim;
    // The null tests come first so that nothing is read through a null pointer. Type, version and
    // size must all match exactly, since the fields after them are only meaningful in the expected
    // layout.
    if (!loader || !request || loader->structType != XR_LOADER_INTERFACE_STRUCT_LOADER_INFO ||
        loader->structVersion != LoaderInfoStructVersion || loader->structSize != sizeof(XrNegotiateLoaderInfo) ||
        request->structType != XR_LOADER_INTERFACE_STRUCT_RUNTIME_REQUEST ||
        request->structVersion != RuntimeInfoStructVersion || request->structSize != sizeof(XrNegotiateRuntimeRequest)) {
        return XR_ERROR_INITIALIZATION_FAILED;
    }
    // Both ranges must include what is offered here: interface version 1 and an API of major
    // version 1. A loader asking for API 1.0 to 1.1 passes, one that starts at 2.0 or stops at 0.9
    // does not, and the request is left unwritten.
    if (loader->minInterfaceVersion > LoaderRuntimeInterfaceVersion ||
        loader->maxInterfaceVersion < LoaderRuntimeInterfaceVersion ||
        XR_VERSION_MAJOR(loader->maxApiVersion) < 1 || XR_VERSION_MAJOR(loader->minApiVersion) > 1) {
        return XR_ERROR_INITIALIZATION_FAILED;
    }
    request->runtimeInterfaceVersion = LoaderRuntimeInterfaceVersion;
    // This comes from the OpenXR headers the library is built with, so building with newer headers
    // changes the version reported to the loader.
    request->runtimeApiVersion = XR_CURRENT_API_VERSION;
    // The one function pointer handed over; the loader reaches the other commands by asking it for
    // their names.
    request->getInstanceProcAddr = GetInstanceProcAddr;
    return XR_SUCCESS;
}
