#pragma once
// Outside-world services: outside addresses, the local date, file time.
#include <cstdint>
#include <string>
#include <string_view>

namespace kc {

struct LocalDate {
  int year = 1970, month = 1, day = 1;
};

LocalDate local_date();
// 100-nanosecond ticks since the start of 1601, UTC.
std::int64_t file_time_now();

// Asks the C library to hand freed memory back (the games call it after big scene work).
void collect_unused_memory();

// Only http and https addresses with no control characters or spaces pass.
bool is_openable_url(std::string_view url);
// Hands the address to the desktop's opener without a shell; the child's pid,
// or -1 if it could not start. reap_children() collects finished openers.
int launch_url_opener(const std::string& url);
// Returns how many of the collected openers failed (a non-zero exit: no
// browser, no handler).
int reap_children();

}  // namespace kc
