# Loopback certificates (a private authority and a server certificate for localhost) for the stand-in
# and the HTTPS tests. Included from standin/CMakeLists.txt.
find_package(OpenSSL REQUIRED)
vr_library(standin_tls SOURCES ${CMAKE_CURRENT_LIST_DIR}/TlsCertificates.cpp
           PRIVATE_DEPS OpenSSL::SSL OpenSSL::Crypto)
