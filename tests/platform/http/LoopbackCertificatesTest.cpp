#include "standin/TlsCertificates.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

// The certificates' use for TLS is shown by the HTTP client's tests; these check the files themselves.
namespace {

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

mode_t Permissions(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 0777;
}

TEST(LoopbackCertificatesTest, WritesPemFilesIntoANewFolderWithAPrivateKey) {
    const testing_support::TempDir temp;
    const standin::TlsFiles files = standin::MakeLoopbackCertificates(temp.File("a/b"));

    EXPECT_EQ(Read(files.caCertPath).rfind("-----BEGIN CERTIFICATE-----\n", 0), 0u);
    EXPECT_EQ(Read(files.certPath).rfind("-----BEGIN CERTIFICATE-----\n", 0), 0u);
    EXPECT_EQ(Read(files.keyPath).rfind("-----BEGIN PRIVATE KEY-----\n", 0), 0u);
    EXPECT_EQ(Permissions(files.keyPath), 0600u);
    EXPECT_NE(Read(files.caCertPath), Read(files.certPath));
}

TEST(LoopbackCertificatesTest, RenewingReplacesEverythingAndTightensAnExposedKey) {
    const testing_support::TempDir temp;
    const standin::TlsFiles first = standin::MakeLoopbackCertificates(temp.Path().string());
    const std::string firstCa = Read(first.caCertPath);
    const std::string firstKey = Read(first.keyPath);
    ASSERT_EQ(::chmod(first.keyPath.c_str(), 0644), 0);

    const standin::TlsFiles second = standin::MakeLoopbackCertificates(temp.Path().string());
    EXPECT_EQ(second.keyPath, first.keyPath);
    EXPECT_NE(Read(second.caCertPath), firstCa);
    EXPECT_NE(Read(second.keyPath), firstKey);
    EXPECT_EQ(Permissions(second.keyPath), 0600u);
}

TEST(LoopbackCertificatesTest, UnwritableFolderIsAReadableError) {
    const testing_support::TempDir temp;
    std::ofstream(temp.File("file")) << "not a folder";
    try {
        standin::MakeLoopbackCertificates(temp.File("file/inside"));
        FAIL() << "expected an error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("file/inside"), std::string::npos) << error.what();
    }
}

} // namespace
