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

// `flush_to_disk` false leaves the flushes of the file and its folder to a
// later flush_file_to_disk(): the replacement is still whole for readers and
// a killed process, but may be lost to a power cut until then.
bool replace_file_safely(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                         std::string* error, bool flush_to_disk = true);

// Flushes a plain file (never through a link) and its folder to the disk.
bool flush_file_to_disk(const std::filesystem::path& target, std::string* error);

// Removes one leftover temporary without following it, whatever it is
// (file, link, pipe); folders are left alone, as no writer makes them.
bool remove_leftover_temporary(const std::filesystem::path& path);

}  // namespace kc
