#pragma once
// Driving a game through the automation console as a script does: every line
// must be answered, and answered ok.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>

#include "engine/app/console.hpp"
#include "engine/core/math.hpp"

namespace kc::test {

inline nlohmann::json console_cmd(Console& console, const std::string& line) {
  auto answer = console.handle(line);
  EXPECT_TRUE(answer.has_value()) << line;
  if (!answer) return nlohmann::json::object();
  nlohmann::json j = nlohmann::json::parse(*answer);
  EXPECT_TRUE(j.value("ok", false)) << line << " -> " << *answer;
  return j;
}

inline nlohmann::json console_get(Console& console, const std::string& field) {
  return console_cmd(console, "get " + field)["value"];
}

inline Vec3 console_pos(Console& console, const std::string& path) {
  nlohmann::json p = console_cmd(console, "find " + path)["position"];
  return Vec3(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
}

// Frames until `cond` holds; false if it did not within `max_frames`.
inline bool console_step_until(Console& console, const std::function<bool()>& cond, int max_frames) {
  for (int i = 0; i < max_frames; ++i) {
    if (cond()) return true;
    console_cmd(console, "step");
  }
  return cond();
}

}  // namespace kc::test
