/*
 * Wraps a few C library and system calls: the date, file time, heap trimming and opening web
 * addresses. launch_url_opener starts a child process and keeps its pid in children(). A later
 * reap_children call collects it, so it does not linger as a zombie.
 */
#include "engine/core/services.hpp"

#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <vector>

extern char** environ;

namespace kc {

LocalDate local_date() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

std::int64_t file_time_now() {
  using namespace std::chrono;
  // Seconds from 1601-01-01 to 1970-01-01.
  constexpr std::int64_t kEpochGap = 11644473600LL;
  // Microseconds times 10 give 100-nanosecond ticks; the Unix epoch itself comes out as
  // 116444736000000000.
  auto since_unix = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
  return (kEpochGap * 1000000LL + since_unix) * 10LL;
}

void collect_unused_memory() { malloc_trim(0); }

bool is_openable_url(std::string_view url) {
  auto starts = [&](std::string_view p) { return url.size() > p.size() && url.substr(0, p.size()) == p; };
  if (!starts("http://") && !starts("https://")) return false;
  if (url.size() > 2048) return false;
  // Unsigned matters: as negative chars, UTF-8 bytes from 0x80 up would be caught by the <= 0x20
  // test.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

namespace {
std::vector<pid_t>& children() {
  static std::vector<pid_t> c;
  return c;
}
}  // namespace

int launch_url_opener(const std::string& url) {
  if (!is_openable_url(url)) return -1;
  // The address is one argument of xdg-open: nothing in it is read by a shell.
  const char* argv[] = {"xdg-open", url.c_str(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return -1;
  children().push_back(pid);
  return static_cast<int>(pid);
}

int reap_children() {
  auto& c = children();
  int failed = 0;
  for (size_t i = 0; i < c.size();) {
    int status = 0;
    const pid_t r = waitpid(c[i], &status, WNOHANG);
    // Zero means still running, so the pid stays. A negative result drops the pid without counting
    // a failure; exit code 1 or death by a signal counts.
    if (r != 0) {
      if (r > 0 && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) ++failed;
      c.erase(c.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  return failed;
}

}  // namespace kc
