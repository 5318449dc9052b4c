#pragma once
// Reading a console line's words: numbers, JSON values, the text after words.
// A word is a JSON string ("Main Camera", for names with spaces), a JSON array
// or object ([1, 2, 3]), or a run of characters up to the next space.
#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kc::console_args {

struct Word {
  std::string text;  // a JSON string decoded; any other word as written
  std::string raw;   // as written
};

std::string trim(const std::string& s);
// The words of a line; throws Console::Error for an unclosed or badly escaped quote.
std::vector<Word> split_words(const std::string& s);
// The text after the first `n` words.
std::string after_words(const std::string& s, int n);
// The text as given, or the one JSON string it is written as ("" for empty).
std::string unquoted(const std::string& text);
// Throws Console::Error naming `what` when the word is not a finite number.
double to_number(const std::string& s, const char* what);
int to_int(const std::string& s, const char* what);
// Throws Console::Usage when fewer than `n` words were given.
void need(const std::vector<std::string>& args, std::size_t n);
// A value: JSON when it parses, else the bare text as a string.
nlohmann::json parse_value(const std::string& text);

}  // namespace kc::console_args
