/*
 * Manages one uniquely named temporary directory from creation to removal, with files written and
 * cleared in between.
 */
#include "fuzz/ScratchFolder.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace fuzzing {

ScratchFolder::ScratchFolder(std::string_view purpose) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("vr-fuzz-" + std::string(purpose) + "-XXXXXX")).string();
    // mkdtemp replaces the X characters in place, so the string must be writable and afterwards
    // holds the real path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder from " + pattern);
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // The error_code form reports failure without throwing a filesystem error out of the
    // destructor.
    std::filesystem::remove_all(path_, ignored);
}

void ScratchFolder::Clear() const {
    for (const auto& entry : std::filesystem::directory_iterator(path_)) std::filesystem::remove_all(entry.path());
}

void ScratchFolder::Write(const std::filesystem::path& file, std::string_view bytes) const {
    // Needed on every write, since Clear removes subfolders as well as files.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

} // namespace fuzzing
