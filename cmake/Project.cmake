# Shared build rules: warnings as errors everywhere, optional sanitizers, and small helpers so that
# each folder's CMakeLists names only its sources and its dependencies.

add_compile_options(-Wall -Wextra -Werror)

# GCC 12 reports -Wrestrict inside libstdc++'s std::string concatenation when optimising (GCC bug
# 105329, fixed in GCC 13): a false positive about the library's own code that no source change
# avoids cleanly. Off for those compilers only; GCC 13 and clang keep the warning.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)
endif()

if(VR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
  # Conversions of floating-point values that do not fit the integer they become: part of clang's
  # undefined-behaviour checks, named so that it stays on. GCC has no such check.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options(-fsanitize=float-cast-overflow)
    add_link_options(-fsanitize=float-cast-overflow)
  endif()
endif()

# The fuzz targets need libFuzzer, which only clang has. Every library gets the engine's coverage
# instrumentation; the targets themselves link the engine (fuzz/CMakeLists.txt).
if(VR_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VR_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

find_package(PkgConfig REQUIRED)

# vr_library(<name> SOURCES ... [DEPS ...]): a static library whose include root is the repository root,
# so that headers are included by their path ("platform/core/Vec3.h").
function(vr_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# vr_test(<name> [SERIAL] SOURCES ... DEPS ...): one GoogleTest binary whose cases CTest runs one by one,
# each as its own process, named "<binary>.<Suite>.<Case>" so that a failure names the case. The cases
# are listed when the tests run rather than after each link, which keeps builds fast. SERIAL cases run
# with no other test beside them: they play a person at a window in real time.
find_package(GTest REQUIRED)
include(GoogleTest)
function(vr_test name)
  cmake_parse_arguments(ARG "SERIAL" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}."
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    DISCOVERY_MODE PRE_TEST
    # One variable per property: the discovery step drops escaped list separators, so the second
    # variable comes as a modification.
    PROPERTIES TIMEOUT 300 RUN_SERIAL ${ARG_SERIAL}
      ENVIRONMENT "VR_ASSETS=${PROJECT_SOURCE_DIR}/assets"
      ENVIRONMENT_MODIFICATION "VR_BUILD_DIR=set:${PROJECT_BINARY_DIR}")
endfunction()
