/*
 * Checks the open-files limit, then the address-space limit, and returns a clause about the first
 * that falls short. A limit that cannot be read is passed over.
 */
#include "linux/resource_limits.h"

#include <algorithm>

namespace numora {
namespace {

// Whole mebibytes, rounded down: 5 GiB reads "5120 MiB".
std::string mebibytes(rlim_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

}  // namespace

// With 1024 wanted, soft 256 under hard 512 gives 512, under hard 4096 gives 1024; soft 2048 stays
// 2048.
rlim_t raised_soft_limit(const rlimit& current, rlim_t wanted) {
  if (current.rlim_cur == RLIM_INFINITY || current.rlim_cur >= wanted) return current.rlim_cur;
  return current.rlim_max == RLIM_INFINITY ? wanted : std::min(current.rlim_max, wanted);
}

std::optional<std::string> settle_resource_limits() {
  rlimit files = {};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
    const rlim_t soft = raised_soft_limit(files, kOpenFilesWanted);
    if (soft != files.rlim_cur) {
      files.rlim_cur = soft;
      setrlimit(RLIMIT_NOFILE, &files);
    }
    // As 1024 was asked for, this holds only where the hard limit itself is below 64.
    if (soft < kOpenFilesNeeded) {
      return "the limit on open files (ulimit -n) is " + std::to_string(soft) + ", below the " +
             std::to_string(kOpenFilesNeeded) + " it needs";
    }
  }
  // A cap on address space is the user's to lift: only said.
  rlimit space = {};
  if (getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY &&
      space.rlim_cur < kAddressSpaceNeeded) {
    return "the limit on address space (ulimit -v) is " + mebibytes(space.rlim_cur) +
           ", below the " + mebibytes(kAddressSpaceNeeded) + " its web engine reserves";
  }
  return std::nullopt;
}

}  // namespace numora
