# Sanitized builds, each in a build folder of its own (their objects cannot mix with the plain
# build's):
#
#   SARN_SANITIZE=address,undefined   every target built and linked with those sanitizers (GCC or
#                                     Clang), for running the unit tests (scripts/test-sanitized)
#   SARN_FUZZ=ON                      Clang only: the libraries instrumented for libFuzzer with
#                                     AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz
#                                     targets of fuzz/ (scripts/fuzz)
#
# Undefined behaviour stops the program instead of printing and going on, so a test or a fuzzing
# run cannot pass over it.

set(SARN_SANITIZE "" CACHE STRING
    "Sanitizers every target is built with, as -fsanitize takes them (e.g. address,undefined)")
option(SARN_FUZZ "Build the fuzz targets (Clang, libFuzzer, ASan and UBSan)" OFF)

if(SARN_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "SARN_FUZZ needs Clang (configure with -DCMAKE_CXX_COMPILER=clang++)")
    endif()
    if(SARN_SANITIZE STREQUAL "")
        set(SARN_SANITIZE address,undefined)
    endif()
endif()

if(NOT SARN_SANITIZE STREQUAL "")
    add_compile_options(-fsanitize=${SARN_SANITIZE} -fno-sanitize-recover=all
        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${SARN_SANITIZE} -fno-sanitize-recover=all)
    # GCC's flow analysis sees the sanitizers' checks as paths on which a std::optional member
    # may be read before it is set; those warnings are false under sanitizers only.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        add_compile_options(-Wno-maybe-uninitialized)
    endif()
endif()

if(SARN_FUZZ)
    # Coverage for the fuzzer in every library; only the fuzz targets link its main().
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
