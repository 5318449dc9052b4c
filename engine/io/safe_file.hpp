#pragma once
// Whole-file replacement that never follows a link: the bytes go to a fresh
// temporary beside the target (created exclusively, never through a link),
// are flushed, and the temporary is renamed over the target. A target that
// is a link or not a plain file is refused, so a planted link can neither
// receive the bytes nor be left pointing somewhere else.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace kc {

// Every temporary this writes ends so; start-up clean-up looks for it.
inline constexpr std::string_view kTemporarySuffix = ".tmp";

bool replace_file_safely(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                         std::string* error);

// Removes one leftover temporary without following it, whatever it is
// (file, link, pipe); folders are left alone, as no writer makes them.
bool remove_leftover_temporary(const std::filesystem::path& path);

}  // namespace kc
