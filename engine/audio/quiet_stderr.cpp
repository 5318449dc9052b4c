/*
 * Points the standard error descriptor at an already unlinked temporary file, then puts the saved
 * one back and reads the file from its start.
 */
#include "engine/audio/quiet_stderr.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace kc {

QuietStderr::QuietStderr() {
  // Flushed first so that text buffered earlier still reaches the real standard error.
  std::fflush(stderr);
  std::error_code ec;
  std::string name = (std::filesystem::temp_directory_path(ec) / "keycube-stderr-XXXXXX").string();
  held_ = ::mkstemp(name.data());
  if (held_ < 0) return;  // nowhere to hold it: leave standard error alone
  ::unlink(name.c_str());
  saved_ = ::dup(STDERR_FILENO);
  if (saved_ < 0 || ::dup2(held_, STDERR_FILENO) < 0) {
    if (saved_ >= 0) ::close(saved_);
    ::close(held_);
    saved_ = held_ = -1;
  }
}

QuietStderr::~QuietStderr() { release(); }

std::string QuietStderr::release() {
  std::string text;
  // Below zero when setup failed or release() already ran, which makes the destructor's second
  // call do nothing.
  if (saved_ < 0) return text;
  std::fflush(stderr);
  ::dup2(saved_, STDERR_FILENO);
  ::close(saved_);
  saved_ = -1;
  if (::lseek(held_, 0, SEEK_SET) == 0) {
    char buf[4096];
    for (ssize_t n; (n = ::read(held_, buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  }
  ::close(held_);
  held_ = -1;
  return text;
}

}  // namespace kc
