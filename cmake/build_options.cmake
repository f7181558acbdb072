# The compile and link options every target of the project uses, as one INTERFACE target:
# warnings always; with NUMORA_SANITIZERS, AddressSanitizer and UndefinedBehaviorSanitizer
# (clang or gcc); with NUMORA_FUZZERS, libFuzzer's coverage instrumentation (clang), so that the
# fuzzers see into every library they call. The fuzzers add libFuzzer's own entry point on top.
option(NUMORA_SANITIZERS "Build every target with ASan and UBSan" OFF)

add_library(numora_options INTERFACE)
target_compile_options(numora_options INTERFACE -Wall -Wextra -Wpedantic)
# GCC 12 reports overlapping copies inside std::string's own operator+ that cannot happen (its
# bug 105651, fixed in GCC 13); the warning stays on everywhere else.
target_compile_options(numora_options INTERFACE
  $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>)

if(NUMORA_SANITIZERS)
  # Any report ends the program, so that a test sees it fail.
  set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all)
  target_compile_options(numora_options INTERFACE ${sanitizers} -fno-omit-frame-pointer)
  target_link_options(numora_options INTERFACE ${sanitizers})
endif()

if(NUMORA_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "NUMORA_FUZZERS needs clang (libFuzzer)")
  endif()
  target_compile_options(numora_options INTERFACE -fsanitize=fuzzer-no-link)
  target_link_options(numora_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
