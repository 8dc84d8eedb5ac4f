#pragma once
// A private folder under the system's temporary directory for the files one fuzz target writes, made
// once per process and removed with everything in it when the process ends normally.

#include <filesystem>
#include <string_view>

namespace fuzzing {

class ScratchFolder {
public:
    explicit ScratchFolder(std::string_view purpose);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // Removes everything inside, keeping the folder.
    void Clear() const;
    // Writes a file (owner read and write only), replacing what was there.
    void Write(const std::filesystem::path& file, std::string_view bytes) const;

private:
    std::filesystem::path path_;
};

} // namespace fuzzing
