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

// Answers every whole line that has arrived, in order, without waiting for
// more; a window's loop calls it once before each frame it plays. False once
// the run should end: `quit` was answered, or the input ended (lines after a
// `quit` are not read).
bool serve_waiting_lines(Console& console, LineReader& lines, std::FILE* out);

}  // namespace kc
