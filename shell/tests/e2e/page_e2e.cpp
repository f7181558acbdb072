// The page in the real window, driven from the main loop of a program built on the same shell
// library as numora. The shell starts once; its window's main loop runs every test, each one
// waiting inside it with nested iterations. Run it under a private X server (page_e2e_test.sh).
// Listing the tests (--gtest_list_tests) needs no display: the shell is not started for it.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "gtk/gtk_window_shell.h"
#include "menu.h"
#include "page_probe.h"
#include "page_session.h"
#include "product.h"

namespace numora::e2e {
namespace {

Session* current_session = nullptr;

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

// Waits for the first load before any test runs and keeps what it showed; closes the window,
// and so ends the application, once every test has run.
class ShellEnvironment : public ::testing::Environment {
 public:
  explicit ShellEnvironment(Session& session) : session_(session) {}

  void SetUp() override {
    PageDriver& page = session_.page;
    FirstLoad& first = session_.first_load;
    first.loaded = page.wait_for_load(0) && page.wait_for_resources();
    first.standard_error = session_.capture.stop();
    if (!first.loaded) return;
    first.uri = page.uri();
    first.jquery = page.run(
        "[typeof jQuery, typeof jQuery === 'function' ? jQuery.fn.jquery : '',"
        " String(document.querySelector('script[src=\"vendor/jquery-3.7.1.min.js\"]') !== null)]");
    first.state = page.run("__numoraProbe.state()").text;
    first.differences = page.run("__numoraProbe.differencesFromLoad()");
  }

  void TearDown() override { session_.page.close_window(); }

 private:
  Session& session_;
};

struct Program {
  StderrCapture capture;
  std::unique_ptr<PageDriver> page;
  std::unique_ptr<Session> session;
  int tests_status = -1;  // until the tests have run
};

// Runs from the main loop once it turns.
gboolean run_tests(gpointer data) {
  auto& program = *static_cast<Program*>(data);
  ::testing::AddGlobalTestEnvironment(new ShellEnvironment(*program.session));
  program.tests_status = RUN_ALL_TESTS();
  return G_SOURCE_REMOVE;
}

}  // namespace

Session& session() { return *current_session; }

}  // namespace numora::e2e

int main(int argc, char** argv) {
  using namespace numora::e2e;
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

  ClosedPort closed;
  if (closed.port() == 0) {
    std::cerr << "page_e2e: no loopback port to refuse connections with\n";
    return 2;
  }
  std::string probe;
  try {
    probe = page_reader_script() + kPageProbe;
  } catch (const std::exception& e) {
    std::cerr << "page_e2e: " << e.what() << '\n';
    return 2;
  }
  Program program;
  numora::ApplicationContext context = numora::numora_application_context();
  const std::string address = numora::scheme_origin(context);
  // Waits short enough for a test to sit through the first, doubling to long ones within a few.
  const numora::RestartPolicy restarts{.first_wait = std::chrono::seconds(4),
                                       .longest_wait = std::chrono::minutes(10)};
  auto on_window_created = [&](const numora::CreatedWindow& created) {
    program.page = std::make_unique<PageDriver>(created.window, created.view, address, probe);
    program.page->refuse_remote_loads(closed.port());
    program.session =
        std::make_unique<Session>(Session{*program.page, program.capture, {}, restarts});
    current_session = program.session.get();
    if (!program.capture.start()) std::cout << "# standard error cannot be captured\n";
    g_idle_add(run_tests, &program);
  };
  int status = 0;
  try {
    status = numora::run_gtk_window_shell(
        numora::build_application_menu(), std::move(context),
        {.restarts = restarts, .on_window_created = on_window_created});
  } catch (const std::exception& e) {
    program.capture.stop();
    std::cerr << "page_e2e: " << e.what() << '\n';
    return 2;
  }
  program.capture.stop();
  // Status 2: the run itself failed, whatever the tests found.
  if (program.tests_status < 0) {
    std::cerr << "page_e2e: the application ended before the tests ran\n";
    return 2;
  }
  if (status != 0) {
    std::cerr << "page_e2e: the application ended with status " << status << ", not 0\n";
    return 2;
  }
  return program.tests_status;
}
