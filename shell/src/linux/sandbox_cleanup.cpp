/*
 * Ties two sweeps of the runtime folder to one object's lifetime, the first at construction, the
 * second at destruction.
 */
#include "linux/sandbox_cleanup.h"

#include <unistd.h>

#include "linux/sandbox_records.h"

namespace numora {

SandboxRecordsRemoval::SandboxRecordsRemoval(const PrivateRuntimeFolder& runtime_folder) noexcept
    : runtime_folder_(runtime_folder) {
  remove_ended_programs_sandbox_records(runtime_folder_.path().c_str());
}

SandboxRecordsRemoval::~SandboxRecordsRemoval() {
  // The pid is the destroying process's.
  remove_own_sandbox_records(runtime_folder_.path().c_str(), static_cast<long>(getpid()));
}

}  // namespace numora
