#pragma once
// The window's last windowed size and position, kept in a file of its own in
// the data folder so a restart opens where the player left it. A file that
// is damaged, or a place no display shows any more (a monitor unplugged),
// is ignored and the window opens at its default.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kc {

class DataFolder;

struct WindowRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const WindowRect&) const = default;
};

inline constexpr const char* kWindowPlacementFile = "window.json";

// {"x": .., "y": .., "width": .., "height": ..}; null when the bytes are not
// that (bad JSON, missing or non-integer fields, a size the window cannot take).
std::optional<WindowRect> parse_window_placement(std::span<const std::uint8_t> bytes);
std::string window_placement_json(const WindowRect& r);

// True when the whole rectangle lies on one display.
bool fits_a_display(const WindowRect& r, const std::vector<WindowRect>& displays);

// The stored placement when it is readable and still fits a display.
std::optional<WindowRect> load_window_placement(const DataFolder& files, const std::vector<WindowRect>& displays);
bool save_window_placement(DataFolder& files, const WindowRect& r, std::string* error);

}  // namespace kc
