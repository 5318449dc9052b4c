/*
 * Checks which addresses may be handed to the system's opener, and compares the engine's time and
 * date with the C library's.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "engine/core/services.hpp"

using namespace kc;

TEST(Services, OnlyWebAddressesMayBeOpened) {
  struct Case { const char* url; bool ok; };
  // The web scheme must stand at the very start and be followed by something without spaces or
  // line breaks.
  const Case cases[] = {{"https://example.org/a?b=1", true}, {"http://example.org", true},
                        {"file:///etc/passwd", false},       {"javascript:alert(1)", false},
                        {"https://", false},                 {"https://a b", false},
                        {"https://x\n--help", false},        {"-https://x", false},
                        {"", false}};
  for (const auto& c : cases) EXPECT_EQ(is_openable_url(c.url), c.ok) << c.url;
  EXPECT_LT(launch_url_opener("file:///etc/passwd"), 0);
}

TEST(Services, FileTimeCountsTicksSince1601AndTheDateIsToday) {
  std::int64_t ft = file_time_now();
  std::int64_t unix_secs = static_cast<std::int64_t>(std::time(nullptr));
  // Ten million ticks make a second, and 11644473600 seconds lie between the starts of 1601 and
  // 1970. Two seconds of slack cover the separate clock reads.
  EXPECT_NEAR(static_cast<double>(ft / 10000000 - 11644473600LL), static_cast<double>(unix_secs), 2.0);
  LocalDate d = local_date();
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // The C library counts years from 1900 and months from 0.
  EXPECT_EQ(d.year, tm.tm_year + 1900);
  EXPECT_EQ(d.month, tm.tm_mon + 1);
  EXPECT_EQ(d.day, tm.tm_mday);
}
