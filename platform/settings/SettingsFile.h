#pragma once
// The settings store's file as the file system sees it, apart from SQLite: its folder, its mode, a look
// at its header without changing it, and moving it aside. Used by SettingsStore only.
//
// Symbolic links are refused rather than followed, everywhere.

#include <cstdint>
#include <string>

namespace eng {

class SettingsFile {
public:
    // What a look at the file found, without changing it.
    struct Facts {
        bool Exists = false;
        std::uint64_t Size = 0;
        // The owner may write it (mode u+w). Honoured for every user, root included: a store whose owner
        // took the write bit away is opened read-only.
        bool OwnerWritable = false;
        // It starts with SQLite's 16-byte header string.
        bool IsDatabase = false;
        // The application id in the SQLite header (bytes 68-71), 0 when none is set or not a database.
        std::uint32_t ApplicationId = 0;
    };

    explicit SettingsFile(std::string path) : path_(std::move(path)) {}

    const std::string& GetPath() const { return path_; }

    // Looks at the file. False with the reason set when it cannot be looked at, or is not a regular file.
    bool Inspect(Facts& facts, std::string& reason) const;

    // Creates the file's folder and its missing parents with mode 0700; existing folders stay as they are.
    bool CreateFolder(std::string& reason) const;

    // Creates the missing file with mode 0600 (never more open, even for a moment), or makes an existing
    // one private: writable files and their rollback journal become 0600; a read-only file keeps its
    // owner's bits and loses the group's and others'.
    bool MakePrivate(bool writable, std::string& reason) const;

    // Whether the file can be opened for writing (false for a read-only file system, or a file this user
    // may not write).
    bool CanOpenForWriting() const;

    // Renames the file to "<path>.corrupt-<UTC time>" (plus a counter when that name is taken), never
    // replacing another file. Returns the new name, or an empty string with the reason set.
    std::string MoveAside(std::string& reason) const;

private:
    std::string path_;
};

} // namespace eng
