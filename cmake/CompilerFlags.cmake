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

if(LUMIKO_SANITIZE)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        message(FATAL_ERROR "LUMIKO_SANITIZE needs GCC or Clang")
    endif()
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

if(LUMIKO_BUILD_FUZZERS)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "LUMIKO_BUILD_FUZZERS needs clang (CXX=clang++)")
    endif()
    # Coverage feedback from our own code, not only from the fuzz targets.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
