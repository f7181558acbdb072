# numora_hardening: the compiler and linker protections a Debian build gets with
# DEB_BUILD_MAINT_OPTIONS=hardening=+all, with stack clash protection and control-flow protection
# (dpkg's "branch" feature), which Debian 13's dpkg adds to that set. One INTERFACE target carries
# them, so whatever links it, and whatever links that, is built the same way.
#
# Off (an empty target) with NUMORA_HARDENING=OFF: the sanitizer build turns it off, because
# _FORTIFY_SOURCE's checked copies hide overflows from AddressSanitizer's own interceptors.
include_guard(GLOBAL)
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)

option(NUMORA_HARDENING "Build with stack protector, FORTIFY_SOURCE, full RELRO, PIE, control-flow and stack clash protection" ON)

add_library(numora_hardening INTERFACE)

if(NUMORA_HARDENING)
  # Every flag is required where the architecture has it; a compiler without it fails here,
  # never silently ships a weaker binary. Control-flow protection as dpkg's "branch" feature
  # gives it: CET on x86, branch target identification and pointer authentication on arm64.
  set(numora_hardening_compile -fstack-protector-strong -fstack-clash-protection -Wformat -Werror=format-security)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i[3-6]86)$")
    list(APPEND numora_hardening_compile -fcf-protection)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64|ARM64)$")
    list(APPEND numora_hardening_compile -mbranch-protection=standard)
  endif()
  # Checked together: -Werror=format-security alone is a warning about the missing -Wformat.
  list(JOIN numora_hardening_compile " " all_flags)
  check_cxx_compiler_flag("${all_flags}" NUMORA_CXX_TAKES_HARDENING)
  if(NOT NUMORA_CXX_TAKES_HARDENING)
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not take ${all_flags}; configure with -DNUMORA_HARDENING=OFF for a build that is not shipped")
  endif()
  check_linker_flag(CXX "LINKER:-z,relro,-z,now" NUMORA_LINKER_HAS_BIND_NOW)
  if(NOT NUMORA_LINKER_HAS_BIND_NOW)
    message(FATAL_ERROR "the linker does not take -z relro -z now")
  endif()

  target_compile_options(numora_hardening INTERFACE ${numora_hardening_compile} -fPIE)
  # glibc's checked functions need the optimiser; an unoptimised build only gets a warning.
  target_compile_definitions(numora_hardening INTERFACE $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  target_link_options(numora_hardening INTERFACE -pie "LINKER:-z,relro,-z,now")
endif()
