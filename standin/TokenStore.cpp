/*
 * Keeps the digests of issued tokens in memory and mirrors the whole list to a file after each
 * change. The plain token exists only in Issue's return value; later checks digest the presented
 * token and compare digests. The constructor loads the list, and Save rewrites it completely.
 */
#include "standin/TokenStore.h"

#include "standin/Secrets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace standin {

namespace {

constexpr std::size_t TokenBytes = 32;
// A SHA-256 digest is 32 bytes, written as two hex digits each.
constexpr std::size_t DigestLength = 64;

bool IsDigest(const std::string& line) {
    return line.size() == DigestLength &&
           std::all_of(line.begin(), line.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::runtime_error WriteError(const std::filesystem::path& file) {
    return std::runtime_error("cannot write " + file.string() + ": " + std::strerror(errno));
}

} // namespace

TokenStore::TokenStore(std::filesystem::path file) : file_(std::move(file)) {
    std::ifstream in(file_);
    if (!in) {
        // A file that exists but cannot be opened must not count as empty, or the next Save would
        // replace its digests.
        if (std::filesystem::exists(file_)) throw std::runtime_error("cannot read " + file_.string());
        return;
    }
    for (std::string line; std::getline(in, line);) {
        if (!IsDigest(line)) throw std::runtime_error(file_.string() + " is damaged: a line is not a token digest");
        digests_.push_back(line);
    }
}

std::string TokenStore::Issue() {
    std::string token = RandomHex(TokenBytes);
    // Save writes the whole list, so the digest goes in first and is taken out again if writing
    // fails.
    digests_.push_back(SecretDigest(token));
    try {
        Save();
    } catch (...) {
        digests_.pop_back();
        throw;
    }
    return token;
}

bool TokenStore::Accepts(std::string_view token) const {
    const std::string digest = SecretDigest(token);
    bool found = false;
    // |= does not stop at a match, so the time taken does not reveal its position.
    for (const std::string& stored : digests_) found |= EqualInConstantTime(stored, digest);
    return found;
}

bool TokenStore::Revoke(std::string_view token) {
    const std::string digest = SecretDigest(token);
    const std::size_t removed =
        std::erase_if(digests_, [&](const std::string& stored) { return EqualInConstantTime(stored, digest); });
    if (removed > 0) Save();
    return removed > 0;
}

std::size_t TokenStore::RevokeAll() {
    const std::size_t count = digests_.size();
    digests_.clear();
    Save();
    return count;
}

// Writes a fresh file beside the old one and renames it over, so that a crash leaves either list whole.
void TokenStore::Save() const {
    std::string text;
    for (const std::string& digest : digests_) text += digest + '\n';

    const std::filesystem::path temporary = file_.string() + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) throw WriteError(temporary);
    // A temporary file left by an interrupted run keeps its old bits, which open does not change.
    bool written = ::fchmod(fd, 0600) == 0;
    for (std::size_t done = 0; written && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        written = n > 0;
        if (written) done += static_cast<std::size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the final name on
    // incomplete contents.
    written = written && ::fsync(fd) == 0;
    if (!written) {
        // Built before close, which may overwrite errno.
        const std::runtime_error error = WriteError(temporary);
        ::close(fd);
        throw error;
    }
    if (::close(fd) != 0) throw WriteError(temporary);
    if (::rename(temporary.c_str(), file_.c_str()) != 0) throw WriteError(file_);
}

} // namespace standin
