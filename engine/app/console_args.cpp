#include "engine/app/console_args.hpp"

#include <cmath>

#include "engine/app/console.hpp"

namespace kc::console_args {

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

std::string after_words(const std::string& s, int n) {
  size_t i = 0;
  for (int w = 0; w < n; ++w) {
    i = s.find_first_not_of(" \t", i);
    if (i == std::string::npos) return "";
    i = s.find_first_of(" \t", i);
    if (i == std::string::npos) return "";
  }
  return trim(s.substr(i));
}

double to_number(const std::string& s, const char* what) {
  try {
    size_t used = 0;
    double d = std::stod(s, &used);
    if (used != s.size() || !std::isfinite(d)) throw 0;
    return d;
  } catch (...) {
    throw Console::Error(std::string(what) + " must be a number, got \"" + s + "\"");
  }
}

int to_int(const std::string& s, const char* what) {
  double d = to_number(s, what);
  if (d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0) throw Console::Error(std::string(what) + " must be a whole number");
  return static_cast<int>(d);
}

void need(const std::vector<std::string>& args, std::size_t n) {
  if (args.size() < n) throw Console::Usage{};
}

nlohmann::json parse_value(const std::string& text) {
  if (text.empty()) return nullptr;
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) return nlohmann::json(text);
  return j;
}

}  // namespace kc::console_args
