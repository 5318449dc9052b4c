#pragma once
// UTF-8 decoding that never fails: bad bytes become U+FFFD.
#include <string>
#include <string_view>

namespace kc {

std::u32string decode_utf8(std::string_view text);

}  // namespace kc
