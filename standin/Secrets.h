#pragma once
// Random secrets from the operating system's CSPRNG (through OpenSSL) and their digests, compared in
// constant time, so that the stand-in keeps and checks tokens without holding them in the clear.

#include <cstddef>
#include <string>
#include <string_view>

namespace standin {

// byteCount random bytes as lower-case hex (twice as many characters). Throws std::runtime_error when
// the generator fails.
std::string RandomHex(std::size_t byteCount);

// count uniformly random decimal digits.
std::string RandomDigits(std::size_t count);

// The SHA-256 digest of secret as 64 lower-case hex characters.
std::string SecretDigest(std::string_view secret);

// a == b, taking the same time for every pair of equal-length texts.
bool EqualInConstantTime(std::string_view a, std::string_view b);

} // namespace standin
