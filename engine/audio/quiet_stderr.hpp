#pragma once
// Standard error set aside for a moment: a sound library probing for a
// device that is not there prints a screen of errors of its own, which a
// player without a sound card should never see. What was written meanwhile
// is kept, so a caller can still pass it on when it matters.
#include <string>

namespace kc {

class QuietStderr {
 public:
  QuietStderr();   // from here on, writes to standard error are held
  ~QuietStderr();  // restores standard error (dropping what was held)
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

  // Restores standard error and returns what was written while it was held.
  std::string release();

 private:
  int saved_ = -1;
  int held_ = -1;
};

}  // namespace kc
