#pragma once
// Runs a shell command line and gives back its exit code and everything it
// printed (standard output and error together).
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace kc::test {

struct CommandResult {
  int code = -1;
  std::string output;
};

inline CommandResult run_command(const std::string& line) {
  CommandResult r;
  std::FILE* p = ::popen((line + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.output.append(buf, n);
  const int status = ::pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// A path as one shell word.
inline std::string shell_word(const std::filesystem::path& p) {
  std::string out = "'";
  for (char c : p.string()) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace kc::test
