# Warnings and the checking builds, for the compilers that take each flag.

# lumiko_warnings(target): the warnings every target of ours is built with.
function(lumiko_warnings target)
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    elseif(MSVC)
        target_compile_options(${target} PRIVATE /W4 /utf-8)
    endif()
endfunction()

option(LUMIKO_SANITIZE "Build everything with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer" OFF)
option(LUMIKO_BUILD_FUZZERS "Build the libFuzzer targets (needs clang) instead of the test suite" OFF)

# lumiko_checks: the flags of the checking builds, on our own targets only.
# The core passes it on to everything built on it (the window, the program,
# the tests, the fuzz targets); a target of ours outside that links it itself.
add_library(lumiko_checks INTERFACE)

if(LUMIKO_SANITIZE)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        message(FATAL_ERROR "LUMIKO_SANITIZE needs GCC or Clang")
    endif()
    target_compile_options(lumiko_checks INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(lumiko_checks INTERFACE -fsanitize=address,undefined)
endif()

# lumiko_fuzz_coverage: coverage feedback for the fuzz targets from our own
# code, not only from the targets themselves: on the libraries they link
# (the core and the window's library), not passed on to the tests.
add_library(lumiko_fuzz_coverage INTERFACE)

if(LUMIKO_BUILD_FUZZERS)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "LUMIKO_BUILD_FUZZERS needs clang (CXX=clang++)")
    endif()
    target_compile_options(lumiko_fuzz_coverage INTERFACE -fsanitize=fuzzer-no-link)
endif()

# lumiko_precompile(target header...): headers nearly every file of a target
# includes, and most of its compile time, parsed once for the target rather
# than once a file. With clang only: GCC's precompiled header is ten times
# the size and takes longer to load than the headers take to parse. Clang is
# kept from writing the headers' times into it, so that ccache can reuse it
# (cmake/ccache-launcher.sh sets the matching sloppiness).
function(lumiko_precompile target)
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        target_precompile_headers(${target} PRIVATE ${ARGN})
        target_compile_options(${target} PRIVATE -Xclang -fno-pch-timestamp)
    endif()
endfunction()
