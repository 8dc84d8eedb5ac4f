#pragma once
// The account tokens issued at pairing. Only their SHA-256 digests are kept, one per line in a file
// private to the user (0600), so that an application restarted against a restarted stand-in keeps its
// token while nothing on disk can be replayed. Not thread-safe: the server serialises calls.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

class TokenStore {
public:
    // Reads the digests already issued from file (a missing file means none). Throws std::runtime_error
    // when the file cannot be read or holds anything but digests.
    explicit TokenStore(std::filesystem::path file);

    // A new random account token, written to the file before it is returned. Throws std::runtime_error
    // when the file cannot be written.
    std::string Issue();

    // Whether token was issued here; every stored digest is compared, in constant time.
    bool Accepts(std::string_view token) const;

    // Withdraws token (false when it was not issued here) or every token (returns how many), and writes
    // the file before returning. Throws std::runtime_error when the file cannot be written; the tokens
    // are then still withdrawn in memory.
    bool Revoke(std::string_view token);
    std::size_t RevokeAll();

private:
    void Save() const;

    std::filesystem::path file_;
    std::vector<std::string> digests_;
};

} // namespace standin
