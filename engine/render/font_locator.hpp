#pragma once
// Finds an installed font file that covers a piece of text, the way desktop
// programs do: fontconfig with the text's characters and a language hint.
#include <optional>
#include <string>
#include <string_view>

namespace kc {

struct FontFile {
  std::string path;
  int index = 0;  // face index inside a .ttc collection
};

// First font in fontconfig's order that covers every character of `text`
// (UTF-8); with none covering all, the best partial match; empty when
// fontconfig knows no fonts at all.
std::optional<FontFile> find_font_for_text(std::string_view utf8, const char* language = "zh-cn");

}  // namespace kc
