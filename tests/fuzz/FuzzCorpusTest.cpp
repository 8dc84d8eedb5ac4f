// Every file of each fuzz target's seed corpus and of its reproducers, run through the target's entry
// as the fuzzer runs it. An input passes when the entry returns: a crash, a sanitizer report, an
// escaping exception or an abort fails the test binary.

#include "fuzz/FuzzEntries.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace fuzzing {

// Names the target in test output instead of printing its bytes.
void PrintTo(const FuzzTarget& target, std::ostream* out) { *out << target.name; }

} // namespace fuzzing

namespace {

std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    if (!std::filesystem::is_directory(folder)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FuzzCorpusTest : public ::testing::TestWithParam<fuzzing::FuzzTarget> {
protected:
    void SetUp() override { eng::Log::SetEchoToStderr(false); }
    void TearDown() override { eng::Log::SetEchoToStderr(true); }
};

TEST_P(FuzzCorpusTest, EveryCorpusFileAndReproducerRunsThrough) {
    const fuzzing::FuzzTarget& target = GetParam();
    const std::filesystem::path root = VR_FUZZ_DIR;
    std::vector<std::filesystem::path> files = FilesIn(root / "corpus" / target.name);
    ASSERT_FALSE(files.empty()) << "no seed corpus in " << (root / "corpus" / target.name);
    for (const std::filesystem::path& reproducer : FilesIn(root / "regressions" / target.name)) files.push_back(reproducer);
    for (const std::filesystem::path& file : files) {
        SCOPED_TRACE(file.string());
        const std::string bytes = ReadFile(file);
        target.run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpusTest, ::testing::ValuesIn(fuzzing::AllFuzzTargets().begin(), fuzzing::AllFuzzTargets().end()),
                         [](const ::testing::TestParamInfo<fuzzing::FuzzTarget>& info) { return std::string(info.param.name); });

} // namespace
