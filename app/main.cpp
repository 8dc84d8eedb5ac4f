// vantrel-vr: the Vantrel VR application.

#include "app/AppOptions.h"
#include "app/VantrelApp.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    // Whatever escapes the application ends it with one line on standard error and a failing exit.
    try {
        std::string error;
        auto options = AppOptions::Parse(argc, argv, error);
        if (!options) {
            std::fprintf(stderr, "vantrel-vr: %s\n%s", error.c_str(), AppOptions::Usage());
            return 2;
        }
        if (options->help) {
            std::printf("%s%s", AppOptions::Usage(), AppOptions::Help());
            return 0;
        }
        return VantrelApp(std::move(*options)).Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vantrel-vr: stopped by an unexpected error: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "vantrel-vr: stopped by an unexpected error that carries no message\n");
    }
    return 1;
}
