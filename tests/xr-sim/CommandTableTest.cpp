// Every command of OpenXR 1.0 and of each extension the runtime offers resolves through the loader
// to a working function of the runtime, and an extension's commands only once it is enabled. The
// commands are read from the OpenXR headers themselves, so none can be left out.

#include "tests/xr-sim/XrClient.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace xrsim_test {
namespace {

// The commands each header section declares: "core" for OpenXR 1.0, else the extension's name.
std::map<std::string, std::vector<std::string>> CommandsOfHeaders() {
    std::map<std::string, std::vector<std::string>> commands;
    // The headers are read as text, line by line, so prototypes that the preprocessor would leave
    // out are still found. Each pattern is tied to the start of a line, which keeps mentions in
    // the middle of a line from matching.
    const std::regex version(R"re(^#define XR_VERSION_1_0 1)re");
    const std::regex extension(R"re(^#define XR_\w+_EXTENSION_NAME "(XR_\w+)")re");
    const std::regex command(R"re(^XRAPI_ATTR XrResult XRAPI_CALL (xr\w+)\()re");
    for (const char* header : {"openxr.h", "openxr_platform.h"}) {
        std::ifstream in(std::string(VR_OPENXR_INCLUDE_DIR) + "/openxr/" + header);
        // A failed open is reported with EXPECT because ASSERT needs a function that returns void.
        // The loop then reads no lines from that header.
        EXPECT_TRUE(in) << header;
        // Starts empty for each header, so a command met before the first section mark is not
        // filed under the last section of the header before.
        std::string section;
        std::smatch match;
        for (std::string line; std::getline(in, line);) {
            if (std::regex_search(line, version)) section = "core";
            // A section lasts until the next mark. The marks are tested before the command
            // pattern, so a prototype is filed under the latest one above it.
            if (std::regex_search(line, match, extension)) section = match[1];
            if (!section.empty() && std::regex_search(line, match, command)) commands[section].push_back(match[1]);
        }
    }
    return commands;
}

XrResult Resolve(const XrClient& client, const std::string& name, PFN_xrVoidFunction& function) {
    // Cleared first, so a non-null pointer afterwards can only have come from this call and not
    // from an earlier name.
    function = nullptr;
    return xrGetInstanceProcAddr(client.Instance(), name.c_str(), &function);
}

TEST(SimulatedRuntimeCommands, EveryCoreAndOfferedCommandResolvesAndNoOther) {
    const auto commands = CommandsOfHeaders();
    ASSERT_TRUE(commands.contains("core"));
    // A lower bound guards against a pattern that stops matching: with few or no commands found,
    // the loops below would pass without testing much.
    EXPECT_GE(commands.at("core").size(), 55u);
    const std::vector<const char*> offered = XrClient::AllExtensions();
    // Copied into strings so that names are compared by their text and not by the address of a
    // literal.
    const std::set<std::string> offeredNames(offered.begin(), offered.end());

    // The runtime has one instance at a time: first with every extension, then with none but headless.
    for (const bool all : {true, false}) {
        // The client lives for one round of the loop, so its instance is gone before the next
        // round asks for one.
        XrClient client({}, all ? offered : std::vector<const char*>{XR_MND_HEADLESS_EXTENSION_NAME});
        for (const auto& [section, names] : commands) {
            // Core commands resolve in both rounds, those of an offered extension only in the
            // first. The display refresh rate commands, for example, resolve when every extension
            // is on and are unsupported after. Headless is enabled in both rounds and so counts in
            // both; an extension that is not offered never resolves.
            const bool resolves = section == "core" || (all && offeredNames.contains(section)) ||
                                  section == XR_MND_HEADLESS_EXTENSION_NAME;
            for (const std::string& name : names) {
                SCOPED_TRACE(section + ": " + name + (all ? ", every extension enabled" : ", none enabled"));
                PFN_xrVoidFunction function = nullptr;
                const XrResult result = Resolve(client, name, function);
                EXPECT_EQ(ResultName(result), resolves ? "XR_SUCCESS" : "XR_ERROR_FUNCTION_UNSUPPORTED");
                // The result and the pointer must agree: a refused name has to leave null, not a
                // stub that a caller could mistake for the command.
                EXPECT_EQ(function != nullptr, resolves);
            }
        }
    }
}

// The core commands an application reaches for besides the frame loop answer as OpenXR describes.
TEST(SimulatedRuntimeCommands, TheLessUsedCoreCommandsAnswer) {
    XrClient c;
    char text[XR_MAX_RESULT_STRING_SIZE];
    ASSERT_EQ(xrResultToString(c.Instance(), XR_ERROR_CALL_ORDER_INVALID, text), XR_SUCCESS);
    EXPECT_STREQ(text, "XR_ERROR_CALL_ORDER_INVALID");
    // A value that is no known result still succeeds and yields a text made from its sign and
    // number: -999 is negative, so it is named a failure.
    ASSERT_EQ(xrResultToString(c.Instance(), static_cast<XrResult>(-999), text), XR_SUCCESS);
    EXPECT_STREQ(text, "XR_UNKNOWN_FAILURE_-999");
    char type[XR_MAX_STRUCTURE_NAME_SIZE];
    ASSERT_EQ(xrStructureTypeToString(c.Instance(), XR_TYPE_FRAME_STATE, type), XR_SUCCESS);
    EXPECT_STREQ(type, "XR_TYPE_FRAME_STATE");

    auto properties = Make<XrViewConfigurationProperties>(XR_TYPE_VIEW_CONFIGURATION_PROPERTIES);
    ASSERT_EQ(xrGetViewConfigurationProperties(c.Instance(), c.System(), XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO,
                                               &properties),
              XR_SUCCESS);
    EXPECT_EQ(properties.viewConfigurationType, XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO);
    EXPECT_EQ(ResultName(xrGetViewConfigurationProperties(c.Instance(), c.System(),
                                                          XR_VIEW_CONFIGURATION_TYPE_PRIMARY_MONO, &properties)),
              "XR_ERROR_VIEW_CONFIGURATION_TYPE_UNSUPPORTED");

    const XrActionSet set = c.ActionSet("input", "Input");
    const XrAction trigger = c.Action(set, "trigger", XR_ACTION_TYPE_FLOAT_INPUT, {c.Path("/user/hand/right")});
    // Bindings have to be suggested before the set is attached further down, since the runtime
    // refuses them afterwards.
    ASSERT_EQ(c.Suggest("/interaction_profiles/oculus/touch_controller",
                        {{trigger, "/user/hand/right/input/trigger/value"}}),
              XR_SUCCESS);
    c.RunToFocused();
    XrExtent2Df bounds{};
    EXPECT_EQ(xrGetReferenceSpaceBoundsRect(c.Session(), XR_REFERENCE_SPACE_TYPE_STAGE, &bounds), XR_SUCCESS);
    // The stage must report a real area, larger than one square metre. The local space has none,
    // which the next call answers with its own result and not with an error about its arguments.
    EXPECT_GT(bounds.width * bounds.height, 1.0f);
    EXPECT_EQ(ResultName(xrGetReferenceSpaceBoundsRect(c.Session(), XR_REFERENCE_SPACE_TYPE_LOCAL, &bounds)),
              "XR_SPACE_BOUNDS_UNAVAILABLE");

    c.Attach({set});
    auto sources = Make<XrBoundSourcesForActionEnumerateInfo>(XR_TYPE_BOUND_SOURCES_FOR_ACTION_ENUMERATE_INFO);
    sources.action = trigger;
    std::uint32_t count = 0;
    // The usual two calls: capacity 0 asks only for the count, and the second call fills an array
    // of that size.
    ASSERT_EQ(xrEnumerateBoundSourcesForAction(c.Session(), &sources, 0, &count, nullptr), XR_SUCCESS);
    ASSERT_EQ(count, 1u);
    XrPath source = XR_NULL_PATH;
    ASSERT_EQ(xrEnumerateBoundSourcesForAction(c.Session(), &sources, 1, &count, &source), XR_SUCCESS);
    EXPECT_EQ(source, c.Path("/user/hand/right/input/trigger/value"));

    auto name = Make<XrInputSourceLocalizedNameGetInfo>(XR_TYPE_INPUT_SOURCE_LOCALIZED_NAME_GET_INFO);
    name.sourcePath = source;
    // Each bit adds one part of the name: the user path gives "Right Hand", the profile "Oculus
    // Touch Controller" and the component "Trigger".
    name.whichComponents = XR_INPUT_SOURCE_LOCALIZED_NAME_USER_PATH_BIT |
                           XR_INPUT_SOURCE_LOCALIZED_NAME_INTERACTION_PROFILE_BIT |
                           XR_INPUT_SOURCE_LOCALIZED_NAME_COMPONENT_BIT;
    ASSERT_EQ(xrGetInputSourceLocalizedName(c.Session(), &name, 0, &count, nullptr), XR_SUCCESS);
    // The count includes the closing null, so the string holds one character more than the text.
    // The check below therefore compares it as a C string.
    std::string localized(count, '\0');
    ASSERT_EQ(xrGetInputSourceLocalizedName(c.Session(), &name, count, &count, localized.data()), XR_SUCCESS);
    EXPECT_STREQ(localized.c_str(), "Right Hand Oculus Touch Controller Trigger");
}

} // namespace
} // namespace xrsim_test
