// Sends standard error (fd 2) to a temporary file for a while and hands back what was written.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

namespace numora::e2e {

class StderrCapture {
 public:
  StderrCapture() = default;
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;
  ~StderrCapture() { stop(); }

  bool start() {
    if (file_ != nullptr) return true;
    file_ = std::tmpfile();
    if (file_ == nullptr) return false;
    std::cerr.flush();
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    if (saved_ < 0 || dup2(fileno(file_), STDERR_FILENO) < 0) {
      std::fclose(file_);
      file_ = nullptr;
      return false;
    }
    return true;
  }

  // Restores fd 2; processes started meanwhile keep writing to the file, which is then dropped.
  std::string stop() {
    if (file_ == nullptr) return {};
    std::cerr.flush();
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
    std::string text;
    std::rewind(file_);
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;) text.append(buffer, n);
    std::fclose(file_);
    file_ = nullptr;
    return text;
  }

 private:
  std::FILE* file_ = nullptr;
  int saved_ = -1;
};

}  // namespace numora::e2e
