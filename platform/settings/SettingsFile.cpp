#include "platform/settings/SettingsFile.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace eng {
namespace {

// The first 16 bytes of every SQLite database file, and where its header keeps the application id.
constexpr char kDatabaseHeader[] = "SQLite format 3";  // with its terminating NUL: 16 bytes
constexpr std::size_t kApplicationIdOffset = 68;
constexpr std::size_t kHeaderBytes = 100;

std::string ErrnoReason(std::string_view what, const std::string& path) {
    return std::string(what) + " " + path + ": " + std::error_code(errno, std::generic_category()).message();
}

bool CreateFolders(const std::filesystem::path& folder, std::string& reason) {
    if (folder.empty()) return true;
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return true;
        reason = folder.string() + " is not a folder";
        return false;
    }
    if (errno != ENOENT) {
        reason = ErrnoReason("cannot inspect", folder.string());
        return false;
    }
    if (!CreateFolders(folder.parent_path(), reason)) return false;
    if (::mkdir(folder.c_str(), 0700) == 0) {
        // mkdir's mode passes through the umask, which may have taken the owner's own bits.
        if (::chmod(folder.c_str(), 0700) == 0) return true;
    } else if (errno == EEXIST) {
        return true;
    }
    reason = ErrnoReason("cannot create folder", folder.string());
    return false;
}

// Gives an open file the mode wanted, unless it has it already.
bool SetMode(int fd, mode_t wanted) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && ((info.st_mode & 07777) == wanted || ::fchmod(fd, wanted) == 0);
}

// Makes path 0600; with create, a missing file is created with that mode, without, a missing file is fine.
bool MakeWritablePrivate(const std::string& path, bool create, std::string& reason) {
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0600);
    if (fd < 0) {
        if (!create && errno == ENOENT) return true;
        reason = ErrnoReason("cannot open", path);
        return false;
    }
    bool ok = SetMode(fd, 0600);
    if (!ok) reason = ErrnoReason("cannot make private", path);
    ::close(fd);
    return ok;
}

std::uint32_t BigEndian32(const unsigned char* bytes) {
    return (std::uint32_t {bytes[0]} << 24) | (std::uint32_t {bytes[1]} << 16) | (std::uint32_t {bytes[2]} << 8) |
           std::uint32_t {bytes[3]};
}

} // namespace

bool SettingsFile::Inspect(Facts& facts, std::string& reason) const {
    facts = Facts {};
    int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return true;
        reason = ErrnoReason("cannot open", path_);
        return false;
    }
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0;
    if (!ok) {
        reason = ErrnoReason("cannot inspect", path_);
    } else if (!S_ISREG(info.st_mode)) {
        reason = path_ + " is not a regular file";
        ok = false;
    } else {
        facts.Exists = true;
        facts.Size = static_cast<std::uint64_t>(info.st_size);
        facts.OwnerWritable = (info.st_mode & S_IWUSR) != 0;
        unsigned char header[kHeaderBytes] = {};
        ssize_t got = ::pread(fd, header, sizeof header, 0);
        facts.IsDatabase = got >= static_cast<ssize_t>(sizeof kDatabaseHeader) &&
                           std::memcmp(header, kDatabaseHeader, sizeof kDatabaseHeader) == 0;
        if (facts.IsDatabase && got == static_cast<ssize_t>(sizeof header)) {
            facts.ApplicationId = BigEndian32(header + kApplicationIdOffset);
        }
    }
    ::close(fd);
    return ok;
}

bool SettingsFile::CreateFolder(std::string& reason) const {
    return CreateFolders(std::filesystem::path(path_).parent_path(), reason);
}

bool SettingsFile::MakePrivate(bool writable, std::string& reason) const {
    // The file is made (or made private) before SQLite opens it, so that SQLite never creates it with its
    // own default mode; SQLite gives a new journal the mode of the database file.
    if (writable) return MakeWritablePrivate(path_, true, reason) && MakeWritablePrivate(path_ + "-journal", false, reason);
    int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    struct stat info {};
    bool ok = fd >= 0 && ::fstat(fd, &info) == 0 && SetMode(fd, info.st_mode & 0700);
    if (!ok) reason = ErrnoReason("cannot make private", path_);
    if (fd >= 0) ::close(fd);
    return ok;
}

bool SettingsFile::CanOpenForWriting() const {
    int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    return errno != EACCES && errno != EROFS && errno != EPERM;
}

std::string SettingsFile::MoveAside(std::string& reason) const {
    std::time_t now = std::time(nullptr);
    std::tm utc {};
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", gmtime_r(&now, &utc));
    std::string base = path_ + ".corrupt-" + stamp;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string aside = attempt == 0 ? base : base + "-" + std::to_string(attempt);
        if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
        if (errno != EEXIST) break;
    }
    reason = ErrnoReason("cannot rename", path_);
    return {};
}

} // namespace eng
