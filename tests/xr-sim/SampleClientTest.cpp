// A generic OpenXR application (xr-sample-client: core 1.0 and XR_KHR_opengl_enable, nothing of
// the engine) runs on the simulated runtime with Debian's core validation layer in front: it reaches
// the focused state, its eyes are shown in the colours it drew, the trigger the runtime's script
// pulls vibrates that hand, and it quits cleanly, without a call refused or a word from the layer.

#include "platform/render/Bitmap.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/TempDir.h"
#include "tests/xr-sim/XrClient.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace xrsim_test {
namespace {

TEST(GenericClient, RunsToFocusedDrawsAndQuitsUnderTheValidationLayer) {
    testing_support::PrivateXServer x;
    if (!x.IsRunning()) GTEST_SKIP() << "Xvfb could not be started (install xvfb)";
    testing_support::TempDir dir;
    const std::string script = dir.File("pull.json");
    std::ofstream(script) << R"({"devices": [{"id": "right", "role": "right"}], "events": [)"
                             R"({"frame": 5, "do": "setFeature", "device": "right", "feature": "trigger", "value": 1}]})";
    const std::string command =
        "env DISPLAY=" + x.GetDisplay() + " XR_RUNTIME_JSON=" + RuntimeManifest() +
        " XR_ENABLE_API_LAYERS=XR_APILAYER_LUNARG_core_validation XR_CORE_VALIDATION_EXPORT_TYPE=text"
        " XR_CORE_VALIDATION_FILE_NAME=" + dir.File("validation.txt") + " XR_SIM_RECORD_FILE=" + dir.File("record.txt") +
        " XR_SIM_VIEW_SIZE=96x80 XR_SIM_EYES_DIR=" + dir.Path().string() + " XR_SIM_EYES_FRAME=10 XR_SIM_SCRIPT=" + script +
        // Sanitizer builds: Mesa's GLX driver, unloaded when the client closes its display, leaves
        // allocations the leak checker can no longer name; neither they nor the client are the
        // project's, and the runtime's own leaks are checked by the tests that load it themselves.
        " ASAN_OPTIONS=detect_leaks=0 timeout 60 " + VR_SAMPLE_CLIENT + " 30 >" + dir.File("output.txt") + " 2>&1";
    const int status = std::system(command.c_str());
    const std::string output = ReadFile(dir.File("output.txt"));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_NE(output.find("runtime Vantrel simulated runtime"), std::string::npos) << output;
    EXPECT_NE(output.find("select is on Right Hand Khronos Simple Controller Select Click"), std::string::npos) << output;
    EXPECT_EQ(ReadFile(dir.File("validation.txt")), "") << "the validation layer spoke";

    const std::string record = ReadFile(dir.File("record.txt"));
    EXPECT_EQ(record.find("error "), std::string::npos) << record;
    EXPECT_NE(record.find("state FOCUSED"), std::string::npos) << record;
    EXPECT_NE(record.find("state STOPPING"), std::string::npos) << record;
    EXPECT_NE(record.find("state EXITING"), std::string::npos) << record;
    EXPECT_NE(record.find("frame 10 layers projection\n"), std::string::npos) << record;
    EXPECT_NE(record.find("haptic /user/hand/right amplitude 0.5"), std::string::npos) << record;
    EXPECT_EQ(record.find("haptic /user/hand/left"), std::string::npos) << record;

    const std::pair<const char*, eng::Color32> eyes[] = {{"left.png", {255, 128, 0, 255}}, {"right.png", {0, 64, 255, 255}}};
    for (const auto& [file, colour] : eyes) {
        SCOPED_TRACE(file);
        eng::Bitmap image;
        std::string error;
        ASSERT_TRUE(eng::Bitmap::LoadPng(dir.File(file), image, error)) << error;
        EXPECT_EQ(image.GetWidth(), 96);
        const eng::Color32 middle = image.GetPixel(48, 40);
        EXPECT_NEAR(middle.r, colour.r, 1);
        EXPECT_NEAR(middle.g, colour.g, 1);
        EXPECT_NEAR(middle.b, colour.b, 1);
    }
}

} // namespace
} // namespace xrsim_test
