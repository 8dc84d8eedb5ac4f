/*
 * Draws random bytes from OpenSSL and turns them into hex or decimal text, hashes text with
 * SHA-256, and compares two texts without stopping at the first difference. Nothing is kept
 * between calls, and a failing OpenSSL call becomes a std::runtime_error.
 */
#include "standin/Secrets.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace standin {

namespace {

std::vector<unsigned char> RandomBytes(std::size_t count) {
    std::vector<unsigned char> bytes(count);
    if (count > 0 && RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) {
        throw std::runtime_error("the random generator failed");
    }
    return bytes;
}

std::string ToHex(const unsigned char* bytes, std::size_t count) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        hex += Digits[bytes[i] >> 4];
        hex += Digits[bytes[i] & 0x0f];
    }
    return hex;
}

} // namespace

std::string RandomHex(std::size_t byteCount) {
    const std::vector<unsigned char> bytes = RandomBytes(byteCount);
    return ToHex(bytes.data(), bytes.size());
}

std::string RandomDigits(std::size_t count) {
    std::string digits;
    // A round that dropped bytes is followed by another until the text is full; surplus bytes are
    // ignored. Below 250 each digit has exactly 25 byte values: 137 gives '7', 251 gives nothing.
    while (digits.size() < count) {
        // Bytes of 250 and above are dropped so that every digit is equally likely.
        for (unsigned char byte : RandomBytes(count)) {
            if (byte < 250 && digits.size() < count) digits += static_cast<char>('0' + byte % 10);
        }
    }
    return digits;
}

std::string SecretDigest(std::string_view secret) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(secret.data(), secret.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 failed");
    }
    return ToHex(digest, length);
}

bool EqualInConstantTime(std::string_view a, std::string_view b) {
    // CRYPTO_memcmp reads the same length from both texts, so unequal sizes must be ruled out
    // first.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace standin
