// The page in the real window, driven from the main loop of a program built on the same shell
// library as numora. Prints one line per check and "N passed, M failed"; exits non-zero on any
// failure. Run it under a private X server (page_e2e_test.sh).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "gtk/gtk_window_shell.h"
#include "menu.h"
#include "page_checks.h"
#include "page_probe.h"
#include "product.h"

namespace {

using numora::e2e::CheckRunner;
using numora::e2e::PageDriver;
using numora::e2e::Session;
using numora::e2e::StderrCapture;

// A loopback port that is bound but never listens: every connection to it is refused at once.
class ClosedPort {
 public:
  ClosedPort() : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return;
    }
    port_ = ntohs(address.sin_port);
  }
  ~ClosedPort() {
    if (fd_ >= 0) close(fd_);
  }
  ClosedPort(const ClosedPort&) = delete;
  ClosedPort& operator=(const ClosedPort&) = delete;
  int port() const { return port_; }

 private:
  int fd_;
  int port_ = 0;
};

// Every remote load of the test's web view goes to a proxy that refuses it: no network at all.
void refuse_remote_loads(WebKitWebView* view, int closed_port) {
  const std::string proxy = "http://127.0.0.1:" + std::to_string(closed_port);
  numora::webkit_compat::set_proxy(view, proxy.c_str());
}

using CheckGroup = void (*)(Session&);
constexpr CheckGroup kGroups[] = {
    numora::e2e::check_first_load,          // first: it reads the first load
    numora::e2e::check_window,
    numora::e2e::check_letter_calculator,
    numora::e2e::check_birth_date_calculator,
    numora::e2e::check_buttons,
    numora::e2e::check_title,
    numora::e2e::check_refused_navigations,
    numora::e2e::check_clear,
};

struct Program {
  CheckRunner checks;
  StderrCapture capture;
  std::unique_ptr<PageDriver> page;
  std::unique_ptr<Session> session;
};

// Runs from the main loop once it turns; the checks wait inside it with nested iterations.
gboolean run_groups(gpointer data) {
  auto& program = *static_cast<Program*>(data);
  for (CheckGroup group : kGroups) group(*program.session);
  numora::gtk_compat::destroy_window(program.page->window());  // the last window: the application ends
  return G_SOURCE_REMOVE;
}

}  // namespace

int main() {
  ClosedPort closed;
  if (closed.port() == 0) {
    std::cerr << "page_e2e: no loopback port to refuse connections with\n";
    return 1;
  }
  Program program;
  numora::ApplicationContext context = numora::numora_application_context();
  const std::string address = numora::scheme_origin(context);
  auto on_window_created = [&](GtkApplication*, GtkWindow* window, WebKitWebView* view) {
    refuse_remote_loads(view, closed.port());
    program.page = std::make_unique<PageDriver>(window, view, address, numora::e2e::kPageProbe);
    program.session = std::make_unique<Session>(
        Session{*program.page, program.checks, program.capture, {}});
    if (!program.capture.start()) CheckRunner::note("standard error cannot be captured");
    g_idle_add(run_groups, &program);
  };
  int status = 0;
  try {
    status = numora::run_gtk_window_shell(numora::build_application_menu(), std::move(context),
                                          on_window_created);
  } catch (const std::exception& e) {
    program.capture.stop();
    std::cerr << "page_e2e: " << e.what() << '\n';
    return 1;
  }
  program.capture.stop();
  program.checks.expect_eq("the application ends with status 0", "0", std::to_string(status));
  program.checks.print_summary();
  return program.checks.failed() == 0 ? 0 : 1;
}
