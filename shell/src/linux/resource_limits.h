// The process's resource limits against what WebKitGTK needs to start: below them it ends with
// SIGTRAP (open files) or SIGABRT (address space) and no word of why.
#pragma once

#include <sys/resource.h>

#include <optional>
#include <string>

namespace numora {

// Open files WebKitGTK 2.50 needs at start with its sandbox (it fails at 32, starts at 40), with
// room; and the soft limit it is raised to where lower, as far as the hard limit allows.
inline constexpr rlim_t kOpenFilesNeeded = 64;
inline constexpr rlim_t kOpenFilesWanted = 1024;
// Address space WebKitGTK 2.50's JavaScriptCore reserves at start (it aborts at 5 GiB, starts at
// 6), with room.
inline constexpr rlim_t kAddressSpaceNeeded = rlim_t{8} << 30;

// The soft limit to set for a limit now at `current`: raised towards `wanted` as far as the hard
// limit allows, or kept where it is already at least that. Nothing to change: `current.rlim_cur`.
rlim_t raised_soft_limit(const rlimit& current, rlim_t wanted);

// Raises the soft limit of open files where it is below what WebKitGTK needs, as far as the hard
// limit allows; returns why the program cannot start where that is still too low, or where the
// address space is capped below what WebKitGTK reserves.
std::optional<std::string> settle_resource_limits();

}  // namespace numora
