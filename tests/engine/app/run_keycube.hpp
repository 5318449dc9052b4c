#pragma once
// Runs the built executable as a user or a script would: arguments, lines on
// standard input, an environment change; gives back its exit code, its
// answer lines and what it logged.
#include "keycube/build_paths.hpp"
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kc::test {

struct Launch {
  int exit_code = -1;
  std::vector<nlohmann::json> answers;  // one per line of standard output
  std::string log;                      // standard error
};

// A folder of its own under the system's temporary folder, removed on destruction.
class TempFolder {
 public:
  explicit TempFolder(const std::string& name)
      : path_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// `env` is put before the executable (`env -u DISPLAY`, `SDL_VIDEODRIVER=dummy`).
inline Launch run_keycube(const std::string& args, const std::string& input, const std::string& env = "") {
  static int serial = 0;
  TempFolder io("kc-launch-" + std::to_string(serial++));
  const auto in = io.path() / "in.txt";
  const auto err = io.path() / "err.txt";
  std::ofstream(in) << input;
  // The outer timeout only turns a run that never ends into a failure with a log.
  const std::string cmd = "timeout 120 " + (env.empty() ? std::string() : "env " + env + " ") + KEYCUBE_BINARY +
                          " " + args + " < '" + in.string() + "' 2> '" + err.string() + "'";
  Launch l;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) {
    ADD_FAILURE() << "cannot start " << cmd;
    return l;
  }
  std::string out;
  std::array<char, 4096> buf{};
  for (size_t n; (n = std::fread(buf.data(), 1, buf.size(), p)) > 0;) out.append(buf.data(), n);
  const int status = pclose(p);
  l.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << "not a JSON line on standard output: " << line;
    l.answers.push_back(j);
  }
  std::ifstream e(err);
  l.log.assign(std::istreambuf_iterator<char>(e), std::istreambuf_iterator<char>());
  return l;
}

}  // namespace kc::test
