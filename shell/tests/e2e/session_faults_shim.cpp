// A preload shim that plays two faults of a hostile session on the program it is loaded into,
// from outside its code:
//   NUMORA_FAULT_SIGNAL=NAME:MS   sends the signal NAME (TERM, HUP, INT) MS milliseconds after the
//                                 libraries are loaded, right before main begins;
//   NUMORA_FAULT_SILENT_NAME=HOST getaddrinfo of HOST waits 30 s, as a resolver that never
//                                 answers makes it, then fails.
//   LD_PRELOAD=libsession_faults_shim.so NUMORA_FAULT_...=... PROGRAM
// The variables and LD_PRELOAD itself are taken out of the environment at load, so that the
// processes the program starts run without the shim.
#include <dlfcn.h>
#include <netdb.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Plain data: set by the load constructor, which may run before any dynamic initialisation.
const char* silent_name = nullptr;

int signal_named(const std::string& name) {
  if (name == "TERM") return SIGTERM;
  if (name == "HUP") return SIGHUP;
  if (name == "INT") return SIGINT;
  return 0;
}

__attribute__((constructor)) void on_loaded() {
  if (const char* name = std::getenv("NUMORA_FAULT_SILENT_NAME")) silent_name = strdup(name);
  if (const char* fault = std::getenv("NUMORA_FAULT_SIGNAL")) {
    const std::string text = fault;
    const size_t colon = text.find(':');
    const int signal_number = signal_named(text.substr(0, colon));
    const long ms =
        colon == std::string::npos ? 0 : std::strtol(text.c_str() + colon + 1, nullptr, 10);
    if (signal_number != 0) {
      const pid_t self = getpid();
      std::thread([self, signal_number, ms] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        kill(self, signal_number);
      }).detach();
    }
  }
  unsetenv("NUMORA_FAULT_SIGNAL");
  unsetenv("NUMORA_FAULT_SILENT_NAME");
  unsetenv("LD_PRELOAD");
}

}  // namespace

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints,
                           addrinfo** result) {
  if (node != nullptr && silent_name != nullptr && std::strcmp(silent_name, node) == 0) {
    std::this_thread::sleep_for(std::chrono::seconds(30));
    return EAI_AGAIN;
  }
  using Real = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
  static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "getaddrinfo"));
  return real(node, service, hints, result);
}
