/*
 * Feeds the console from a file descriptor without waiting for input. take_lines drains what is
 * ready and keeps an unfinished line for the next call, while serve_waiting_lines answers the
 * complete ones and tells the caller's loop whether to go on.
 */
#include "engine/app/console_stdin.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "engine/app/console.hpp"

namespace kc {

std::vector<std::string> LineReader::take_lines() {
  std::vector<std::string> lines;
  while (!ended_) {
    pollfd p{fd_, POLLIN, 0};
    // A timeout of 0 returns at once, so read() is called only when there is something to report.
    const int ready = ::poll(&p, 1, 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buf[4096];
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) {
      ended_ = true;  // end of input, or a stream that can no longer be read
      break;
    }
    pending_.append(buf, static_cast<size_t>(n));
  }
  size_t start = 0;
  // Whatever follows the last newline stays pending: "step 5\nste" yields "step 5" and keeps
  // "ste".
  for (size_t nl; (nl = pending_.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(pending_.substr(start, nl - start));
  pending_.erase(0, start);
  // A last line without its newline still counts once the stream ends.
  if (ended_ && !pending_.empty()) {
    lines.push_back(pending_);
    pending_.clear();
  }
  return lines;
}

void serve_line(Console& console, const std::string& line, std::FILE* out) {
  if (auto answer = console.handle(line)) {
    std::fwrite(answer->data(), 1, answer->size(), out);
    std::fputc('\n', out);
    // Without the flush an answer could sit in the buffer while the sender waits for it.
    std::fflush(out);
  }
}

bool serve_waiting_lines(Console& console, LineReader& lines, std::FILE* out) {
  for (const std::string& line : lines.take_lines()) {
    // Tested before each line, so lines that came in the same batch as `quit` are dropped.
    if (console.quit_requested()) break;
    serve_line(console, line, out);
  }
  return !console.quit_requested() && !lines.ended();
}

}  // namespace kc
