#pragma once
// The console on a stream: lines read without ever blocking the caller (so a
// window's loop keeps playing between commands), and one answer line each.
#include <cstdio>
#include <string>
#include <vector>

namespace kc {

class Console;

class LineReader {
 public:
  explicit LineReader(int fd) : fd_(fd) {}
  // The whole lines that have arrived since the last call; never waits.
  std::vector<std::string> take_lines();
  // True once the stream has ended and every line was taken.
  bool ended() const { return ended_ && pending_.empty(); }

 private:
  int fd_;
  std::string pending_;
  bool ended_ = false;
};

// Answers one input line on `out` (nothing for a blank or comment line).
void serve_line(Console& console, const std::string& line, std::FILE* out);

}  // namespace kc
