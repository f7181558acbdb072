// Child processes for a test, which go with it however it ends: killed and reaped when the
// Children go, and killed by the kernel should the test's own process die first. A failing test
// leaves none behind to hold the test runner's output open.
#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace numora::testing {

class Children {
 public:
  Children() = default;
  Children(const Children&) = delete;
  Children& operator=(const Children&) = delete;
  ~Children() {
    // Only one not reaped yet is still this process's child: its pid cannot be another's.
    for (const pid_t child : started_) {
      if (waitpid(child, nullptr, WNOHANG) == 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
      }
    }
  }

  // A child that waits until it is ended, running by the time this returns; one that
  // `ignores_termination` stays for SIGKILL. -1 when none could start.
  pid_t start(bool ignores_termination = false) {
    const pid_t parent = getpid();
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) _exit(1);
      if (ignores_termination) signal(SIGTERM, SIG_IGN);
      close(ready[0]);
      if (write(ready[1], "x", 1) != 1) _exit(1);
      while (true) pause();
    }
    close(ready[1]);
    if (child > 0) started_.push_back(child);
    char byte = 0;
    const bool started = child > 0 && read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    return started ? child : -1;
  }

 private:
  std::vector<pid_t> started_;
};

}  // namespace numora::testing
