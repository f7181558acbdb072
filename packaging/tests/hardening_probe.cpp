// Built with numora_hardening and nothing else, so that every protection has code to act on: a
// copy of run-time length into a buffer on the stack (FORTIFY_SOURCE's checked calls, the stack
// protector) whose size is known only at run time (stack clash probes, which hardening-check finds
// only in a growing allocation). The shipped executable may contain no such code; this shows what
// the flags give where there is.
#include <cstddef>
#include <cstdio>

int main(int argc, char** argv) {
  const std::size_t size = static_cast<std::size_t>(argc) * 64 * 1024;
  auto* frame = static_cast<char*>(__builtin_alloca(size));
  char name[64];
  std::snprintf(name, size, "%s", argv[0]);
  std::snprintf(frame, size, "%s", name);
  std::printf("%s\n", frame);
  return frame[0] == '\0';
}
