// Scene, template and material files are written by hand and kept in the formatter's layout; the
// layout is only spelling, so a file laid out any other way loads to the same scene.

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Checks the authored asset files with the real format-scene and vantrel-vr. One test has the
// formatter check the files in place; the other squeezes them onto one line in a temporary copy,
// formats that, and compares texts and then scene dumps with the originals. Both take their files
// from AuthoredFiles, so they cover the same folders.
const char* const kAuthoredFolders[] = {"scenes", "templates", "materials"};

std::string BuildDir() {
    const char* dir = std::getenv("VR_BUILD_DIR");
    return dir ? dir : ".";
}

fs::path AssetsDir() { return std::getenv("VR_ASSETS"); }

// Appends to output without clearing it. Returns -1 when the pipe cannot be opened or the shell
// does not exit normally.
int RunCommand(const std::string& command, std::string& output) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
    int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Looks only at .json files directly inside each folder, not in subfolders; a folder that does not
// exist is skipped.
std::vector<fs::path> AuthoredFiles(const fs::path& root) {
    std::vector<fs::path> files;
    for (const char* folder : kAuthoredFolders) {
        if (!fs::is_directory(root / folder)) continue;
        for (const auto& entry : fs::directory_iterator(root / folder)) {
            if (entry.path().extension() == ".json") files.push_back(entry.path());
        }
    }
    return files;
}

// Each call uses a fresh directory, so no settings carry over from one run to the next and two
// dumps can differ only through their assets.
std::string DumpOf(const fs::path& assets, const std::string& scene) {
    testing_support::TempDir dir;
    std::string output;
    int rc = RunCommand(BuildDir() + "/vantrel-vr --headless --frames 1 --settings " + dir.File("settings.db") + " --assets " +
                     assets.string() + " --scene " + scene + " --dump " + dir.File("dump.json"),
                 output);
    EXPECT_EQ(rc, 0) << output;
    return ReadText(dir.File("dump.json"));
}

} // namespace

TEST(AssetForm, EveryAuthoredFileIsInTheFormattersLayout) {
    std::vector<fs::path> files = AuthoredFiles(AssetsDir());
    // With no files the check below would have nothing to look at.
    ASSERT_FALSE(files.empty());
    std::string command = BuildDir() + "/format-scene --check";
    for (const fs::path& file : files) command += " '" + file.string() + "'";
    std::string output;
    EXPECT_EQ(RunCommand(command, output), 0) << output << "run format-scene on these files";
}

TEST(AssetForm, FormattingAFileLaidOutOtherwiseGivesTheSameTextAndTheSameScene) {
    testing_support::TempDir dir;
    fs::path copy = dir.Path() / "assets";
    // Copies the whole tree, because the application later loads its scenes from the copy.
    fs::copy(AssetsDir(), copy, fs::copy_options::recursive);
    std::vector<fs::path> files = AuthoredFiles(copy);
    std::string command = BuildDir() + "/format-scene";
    for (const fs::path& file : files) {
        // Compact, keys sorted, nothing on its own line: as far from the layout as JSON goes.
        std::string compact = nlohmann::json::parse(ReadText(file)).dump();
        std::ofstream(file, std::ios::trunc) << compact << "\n";
        command += " '" + file.string() + "'";
    }
    std::string output;
    ASSERT_EQ(RunCommand(command, output), 0) << output;
    for (const fs::path& file : files) {
        // Swaps the root: scenes/x.json in the copy is compared with scenes/x.json in the
        // original.
        fs::path original = AssetsDir() / fs::relative(file, copy);
        EXPECT_EQ(ReadText(file), ReadText(original)) << original;
    }
    for (const auto& entry : fs::directory_iterator(AssetsDir() / "scenes")) {
        std::string scene = entry.path().stem().string();
        EXPECT_EQ(DumpOf(copy, scene), DumpOf(AssetsDir(), scene)) << scene;
    }
}
