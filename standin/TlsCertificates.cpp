/*
 * Builds a throwaway certificate authority and a server certificate signed by it, then writes both
 * and the server key as PEM files. Each certificate passes through two steps: MakeCertificate
 * fills in names, dates and public key, and Issue adds the issuer and extensions and signs. The
 * authority must be issued first, because the server certificate takes its issuer name and key
 * identifier from it. OpenSSL failures become exceptions through Check, and the owning pointers
 * release whatever was built so far.
 */
#include "standin/TlsCertificates.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

namespace standin {
namespace {

// Takes the free function as a template argument, so the deleter holds no state and each alias
// below releases its object with the matching OpenSSL call.
template <auto Free>
struct Deleter {
    template <typename T>
    void operator()(T* object) const { Free(object); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Deleter<X509_free>>;
using Extension = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO_free_all>>;
using BigNumber = std::unique_ptr<BIGNUM, Deleter<BN_free>>;

constexpr long ValiditySeconds = 365L * 24 * 60 * 60;
constexpr long BackdateSeconds = 60L * 60;  // tolerates a client clock a little behind

// Throws with what was being done and OpenSSL's oldest queued reason, and clears the queue.
[[noreturn]] void Fail(const std::string& doing) {
    // ERR_get_error takes the oldest entry, usually the root cause. The rest are discarded so that
    // a later failure on this thread does not report a stale reason.
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    char reason[256] = "no further detail";
    if (code != 0) ERR_error_string_n(code, reason, sizeof reason);
    throw std::runtime_error("cannot " + doing + ": " + reason);
}

void Check(bool ok, const std::string& doing) {
    if (!ok) Fail(doing);
}

Key MakeKey() {
    Key key(EVP_EC_gen("P-256"));
    Check(key != nullptr, "generate a P-256 key");
    return key;
}

// A version 3 certificate for subject, valid from a little in the past for about a year, with a random
// serial number, carrying key's public half. Signing and extensions are the caller's.
Certificate MakeCertificate(const EVP_PKEY* key, const std::string& commonName) {
    Certificate certificate(X509_new());
    Check(certificate != nullptr, "create a certificate");
    X509* x = certificate.get();

    BigNumber serial(BN_new());
    // At most 127 random bits fit in 16 bytes with the sign bit clear, so the encoded serial is
    // never negative.
    Check(serial && BN_rand(serial.get(), 127, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1 &&
              BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(x)) != nullptr,
          "pick a serial number");

    // This points into the certificate, which keeps ownership: entries are added in place and the
    // name must not be freed here.
    X509_NAME* subject = X509_get_subject_name(x);
    // Both dates are offsets from the current time, so the certificate spans 365 days plus the
    // backdated hour.
    Check(X509_set_version(x, X509_VERSION_3) == 1 &&
              X509_gmtime_adj(X509_getm_notBefore(x), -BackdateSeconds) != nullptr &&
              X509_gmtime_adj(X509_getm_notAfter(x), ValiditySeconds) != nullptr &&
              X509_NAME_add_entry_by_txt(subject, "O", MBSTRING_UTF8,
                                         reinterpret_cast<const unsigned char*>("Vantrel loopback"), -1, -1, 0) == 1 &&
              X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_UTF8,
                                         reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0) == 1 &&
              X509_set_pubkey(x, const_cast<EVP_PKEY*>(key)) == 1,
          "fill in a certificate");
    return certificate;
}

// Adds extensions ("name", "value" in OpenSSL's configuration syntax) to subject as issued by issuer,
// then signs it with issuerKey.
void Issue(X509* subject, const X509* issuer, EVP_PKEY* issuerKey,
           std::initializer_list<std::pair<const char*, const char*>> extensions) {
    Check(X509_set_issuer_name(subject, X509_get_subject_name(issuer)) == 1, "set the issuer");
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The extensions are worked out from these two certificates: "hash" digests the subject's
    // public key, and "keyid" copies the issuer's key identifier. The subject's key must therefore
    // be set already, and the issuer must already carry its own identifier.
    X509V3_set_ctx(&context, const_cast<X509*>(issuer), subject, nullptr, nullptr, 0);
    for (const auto& [name, value] : extensions) {
        // X509_add_ext stores a copy, so this object is still ours and is freed on each pass.
        Extension extension(X509V3_EXT_nconf(nullptr, &context, name, value));
        Check(extension && X509_add_ext(subject, extension.get(), -1) == 1, std::string("add the extension ") + name);
    }
    // The signature covers the issuer and all extensions, so it comes last; a change after it
    // would invalidate the certificate. X509_sign returns the signature's size, hence the test for
    // more than 0 instead of 1.
    Check(X509_sign(subject, issuerKey, EVP_sha256()) > 0, "sign a certificate");
}

// Writes text to path with the given permission bits, replacing the file (and its old bits) if present.
void WriteFile(const std::string& path, const std::string& text, mode_t mode) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot write " + path);
    // The mode given to open counts only for a new file and is narrowed by the umask. Setting it
    // here, before the first byte is written, gives an existing file the right bits too.
    int error = ::fchmod(fd, mode) == 0 ? 0 : errno;
    // write may take only part of the text: if 600 of 1000 bytes go out, the next pass sends the
    // remaining 400 from offset 600. An interrupted call is simply repeated.
    for (std::size_t done = 0; error == 0 && done < text.size();) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written >= 0) {
            done += static_cast<std::size_t>(written);
        } else if (errno != EINTR) {
            error = errno;
        }
    }
    // The descriptor is closed on failure as well, and an earlier error is kept over one from
    // close.
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) throw std::system_error(error, std::generic_category(), "cannot write " + path);
}

// PEM text produced by write into a memory buffer.
template <typename Write>
std::string Pem(Write write, const std::string& what) {
    Bio memory(BIO_new(BIO_s_mem()));
    Check(memory && write(memory.get()) == 1, "encode " + what);
    char* data = nullptr;
    // data points into the BIO's own buffer, so the text is copied out before memory is destroyed.
    const long size = BIO_get_mem_data(memory.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

} // namespace

TlsFiles MakeLoopbackCertificates(const std::string& folder) {
    std::filesystem::create_directories(folder);
    const std::filesystem::path base(folder);
    TlsFiles files{(base / "ca.pem").string(), (base / "server.pem").string(), (base / "server-key.pem").string()};

    // The authority's key signs the server certificate and is then dropped: nothing else can be issued.
    const Key caKey = MakeKey();
    const Certificate ca = MakeCertificate(caKey.get(), "Vantrel loopback authority");
    // Subject and issuer are the same certificate, which makes the authority self-signed. With
    // pathlen:0 it can sign server certificates but no further authority beneath it.
    Issue(ca.get(), ca.get(), caKey.get(),
          {{"basicConstraints", "critical,CA:TRUE,pathlen:0"},
           {"keyUsage", "critical,keyCertSign,cRLSign"},
           {"subjectKeyIdentifier", "hash"}});

    const Key serverKey = MakeKey();
    const Certificate server = MakeCertificate(serverKey.get(), "localhost");
    // Clients match the host they dialled against subjectAltName, with DNS names and IP addresses
    // compared separately, so both forms are listed.
    Issue(server.get(), ca.get(), caKey.get(),
          {{"basicConstraints", "critical,CA:FALSE"},
           {"keyUsage", "critical,digitalSignature"},
           {"extendedKeyUsage", "serverAuth"},
           {"subjectAltName", "DNS:localhost,IP:127.0.0.1"},
           {"subjectKeyIdentifier", "hash"},
           {"authorityKeyIdentifier", "keyid:always"}});

    const auto certificatePem = [](const X509* certificate) {
        return Pem([&](BIO* out) { return PEM_write_bio_X509(out, const_cast<X509*>(certificate)); }, "a certificate");
    };
    // Writing starts only after both certificates are signed, so a failure in generating or
    // signing leaves an earlier run's files untouched.
    WriteFile(files.caCertPath, certificatePem(ca.get()), 0644);
    WriteFile(files.certPath, certificatePem(server.get()), 0644);
    // No cipher or passphrase is given, so the key is stored unencrypted and the file mode is what
    // keeps other users out.
    WriteFile(files.keyPath,
              Pem([&](BIO* out) {
                  return PEM_write_bio_PrivateKey(out, serverKey.get(), nullptr, nullptr, 0, nullptr, nullptr);
              }, "the server key"),
              0600);
    return files;
}

} // namespace standin
