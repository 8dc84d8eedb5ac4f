// vantrel-vr: the Vantrel VR application.

#include "app/AppOptions.h"
#include "app/VantrelApp.h"

#include <cstdio>

int main(int argc, char** argv) {
    std::string error;
    auto options = AppOptions::Parse(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "vantrel-vr: %s\n%s", error.c_str(), AppOptions::Usage());
        return 2;
    }
    return VantrelApp(std::move(*options)).Run();
}
