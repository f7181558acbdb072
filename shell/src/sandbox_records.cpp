#include "sandbox_records.h"

#include <string>
#include <system_error>

namespace numora {

bool is_own_sandbox_record(std::string_view name, long pid) {
  const std::string prefix = "webkit-" + std::to_string(pid) + "-";
  if (!name.starts_with(prefix)) return false;
  const std::string_view instance = name.substr(prefix.size());
  return !instance.empty() && instance.find_first_not_of("0123456789") == std::string_view::npos;
}

void remove_own_sandbox_records(const std::filesystem::path& folder, long pid) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    // remove_all never follows a symbolic link: a link of that name goes, not what it names.
    if (is_own_sandbox_record(entry.path().filename().string(), pid)) {
      std::filesystem::remove_all(entry.path(), error);
    }
  }
  if (!error) std::filesystem::remove(folder, error);  // only when empty
}

}  // namespace numora
