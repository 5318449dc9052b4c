#pragma once
// Reading a console line's words: numbers, JSON values, the text after words.
#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kc::console_args {

std::string trim(const std::string& s);
// The text after the first `n` words.
std::string after_words(const std::string& s, int n);
// Throws Console::Error naming `what` when the word is not a finite number.
double to_number(const std::string& s, const char* what);
int to_int(const std::string& s, const char* what);
// Throws Console::Usage when fewer than `n` words were given.
void need(const std::vector<std::string>& args, std::size_t n);
// A value: JSON when it parses, else the bare text as a string.
nlohmann::json parse_value(const std::string& text);

}  // namespace kc::console_args
