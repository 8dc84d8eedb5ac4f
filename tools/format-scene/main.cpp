// format-scene [--check] FILE...: rewrites scene, template and material files into their readable
// layout in place. With --check nothing is written: the files not yet in that layout are listed and
// the exit code is 1, which is how CI keeps the assets tidy.

#include "tools/format-scene/SceneFormatter.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool ReadFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

bool WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out.flush());
}

} // namespace

int main(int argc, char** argv) {
    bool check = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--check") {
            check = true;
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "format-scene: unknown option %s\nusage: format-scene [--check] FILE...\n", arg.c_str());
            return 2;
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: format-scene [--check] FILE...\n");
        return 2;
    }
    int status = 0;
    for (const std::string& file : files) {
        std::string text;
        std::string formatted;
        std::string error;
        if (!ReadFile(file, text)) {
            std::fprintf(stderr, "format-scene: %s: cannot be read\n", file.c_str());
            status = 2;
            continue;
        }
        if (!tools::SceneFormatter::Format(text, formatted, error)) {
            std::fprintf(stderr, "format-scene: %s: not valid JSON: %s\n", file.c_str(), error.c_str());
            status = 2;
            continue;
        }
        if (formatted == text) continue;
        if (check) {
            std::printf("%s: not formatted\n", file.c_str());
            if (status == 0) status = 1;
        } else if (!WriteFile(file, formatted)) {
            std::fprintf(stderr, "format-scene: %s: cannot be written\n", file.c_str());
            status = 2;
        }
    }
    return status;
}
