/*
 * Cuts a console line into words and converts words into numbers and JSON values. The scanners
 * take a start index and return the index one past the word's end; split_words and after_words
 * share word_end, so they agree on where each word stops and a handler can mix numbered words with
 * the raw remainder. Bad input is thrown as Console::Error, too few words as Console::Usage.
 */
#include "engine/app/console_args.hpp"

#include <algorithm>
#include <cmath>

#include "engine/app/console.hpp"

namespace kc::console_args {

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// One past the end of a quoted word starting at `i`; npos when it never closes.
size_t quoted_end(const std::string& s, size_t i) {
  for (size_t j = i + 1; j < s.size(); ++j) {
    if (s[j] == '\\') ++j;
    else if (s[j] == '"') return j + 1;
  }
  return std::string::npos;
}

// One past the end of a bracketed word starting at `i`; npos when it never closes.
size_t bracketed_end(const std::string& s, size_t i) {
  // Both bracket kinds share one depth: "[1, {2}]" goes 1, 2, 1, 0 and ends there. Whether the
  // kinds match is left to the JSON parser.
  int depth = 0;
  for (size_t j = i; j < s.size(); ++j) {
    const char ch = s[j];
    if (ch == '"') {
      j = quoted_end(s, j);
      if (j == std::string::npos) return j;
      // quoted_end returns one past the quote and the loop adds one more; without this step the
      // character after a string, perhaps the closing bracket, would be missed.
      --j;
    } else if (ch == '[' || ch == '{') {
      ++depth;
    } else if (ch == ']' || ch == '}') {
      if (--depth == 0) return j + 1;
    }
  }
  return std::string::npos;
}

size_t bare_end(const std::string& s, size_t i) {
  while (i < s.size() && !is_space(s[i])) ++i;
  return i;
}

// The end of the word starting at `i` (a non-space character).
size_t word_end(const std::string& s, size_t i) {
  if (s[i] == '"') {
    size_t e = quoted_end(s, i);
    if (e == std::string::npos) throw Console::Error("unclosed quote: " + s.substr(i));
    if (e < s.size() && !is_space(s[e])) throw Console::Error("a quoted argument must end at a space: " + s.substr(i));
    return e;
  }
  if (s[i] == '[' || s[i] == '{') {
    size_t e = bracketed_end(s, i);
    // A bracket that never closes, or closes against more text as in "[a]b", is no error: the word
    // is then read as a bare run up to the next space.
    if (e != std::string::npos && (e == s.size() || is_space(s[e]))) return e;
  }
  return bare_end(s, i);
}

size_t skip_spaces(const std::string& s, size_t i) {
  while (i < s.size() && is_space(s[i])) ++i;
  return i;
}

}  // namespace

std::vector<Word> split_words(const std::string& s) {
  std::vector<Word> words;
  for (size_t i = skip_spaces(s, 0); i < s.size(); i = skip_spaces(s, i)) {
    const size_t e = word_end(s, i);
    Word w;
    w.raw = s.substr(i, e - i);
    w.text = w.raw;
    if (w.raw[0] == '"') {
      // The false argument turns parse exceptions off; a bad escape gives a discarded value, which
      // is not a string and is refused below.
      nlohmann::json j = nlohmann::json::parse(w.raw, nullptr, false);
      if (!j.is_string()) throw Console::Error("not a valid JSON string: " + w.raw);
      w.text = j.get<std::string>();
    }
    words.push_back(std::move(w));
    i = e;
  }
  return words;
}

std::string after_words(const std::string& s, int n) {
  size_t i = skip_spaces(s, 0);
  // Counts words by the same rules as split_words, so a quoted name with spaces is one word: after
  // `find "Main Camera" x`, skipping two leaves "x".
  for (int w = 0; w < n; ++w) {
    if (i >= s.size()) return "";
    i = skip_spaces(s, word_end(s, i));
  }
  return trim(s.substr(std::min(i, s.size())));
}

std::string unquoted(const std::string& text) {
  const std::string t = trim(text);
  // The opening quote must close at the very last character. Text such as "a" and "b" starts and
  // ends with quotes but is not one string, so it is returned as written.
  if (t.size() >= 2 && t.front() == '"' && quoted_end(t, 0) == t.size()) {
    nlohmann::json j = nlohmann::json::parse(t, nullptr, false);
    if (j.is_string()) return j.get<std::string>();
  }
  return t;
}

double to_number(const std::string& s, const char* what) {
  try {
    size_t used = 0;
    double d = std::stod(s, &used);
    // `used` catches trailing text as in "12abc", and isfinite refuses the "inf" and "nan" that
    // stod accepts. The thrown 0 only jumps to the catch below, so every failure gets the same
    // message.
    if (used != s.size() || !std::isfinite(d)) throw 0;
    return d;
  } catch (...) {
    throw Console::Error(std::string(what) + " must be a number, got \"" + s + "\"");
  }
}

int to_int(const std::string& s, const char* what) {
  double d = to_number(s, what);
  // The range is tested before the cast because converting an out-of-range double to int is
  // undefined. Whole values in other spellings pass: "1e3" is 1000.
  if (d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0) throw Console::Error(std::string(what) + " must be a whole number");
  return static_cast<int>(d);
}

void need(const std::vector<std::string>& args, std::size_t n) {
  if (args.size() < n) throw Console::Usage{};
}

nlohmann::json parse_value(const std::string& text) {
  if (text.empty()) return nullptr;
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  // Text that is not JSON becomes a string, so hello needs no quotes, while 5, true and null keep
  // their JSON types and "5" in quotes stays a string.
  if (j.is_discarded()) return nlohmann::json(text);
  return j;
}

}  // namespace kc::console_args
