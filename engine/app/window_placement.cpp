/*
 * Turns a window rectangle into JSON and back, and keeps it in the data folder. Loading passes
 * through three gates: the file must be readable within the size cap, parse into whole numbers in
 * range, and fit a display that is present now. A failure at any of them gives the same empty
 * result.
 */
#include "engine/app/window_placement.hpp"

#include <nlohmann/json.hpp>

#include "engine/io/data_folder.hpp"

namespace kc {

namespace {
// The same bounds the command line puts on a window size.
constexpr int kMinSide = 16, kMaxSide = 8192;
// Coordinates well past any desktop are a damaged file, not a place.
constexpr int kMaxCoordinate = 1 << 20;
constexpr std::uintmax_t kMaxFileBytes = 4096;

// The value is held as a long long until its range is checked, so narrowing it to int cannot
// change it. A number written 540.0 is refused, since JSON parsing makes it a float.
std::optional<int> whole_number(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number_integer()) return std::nullopt;
  const auto v = it->get<long long>();
  if (v < -kMaxCoordinate || v > kMaxCoordinate) return std::nullopt;
  return static_cast<int>(v);
}
}  // namespace

std::optional<WindowRect> parse_window_placement(std::span<const std::uint8_t> bytes) {
  // The last argument turns exceptions off, so bad JSON comes back as a discarded value.
  const nlohmann::json j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  auto x = whole_number(j, "x"), y = whole_number(j, "y");
  auto w = whole_number(j, "width"), h = whole_number(j, "height");
  if (!x || !y || !w || !h) return std::nullopt;
  if (*w < kMinSide || *h < kMinSide || *w > kMaxSide || *h > kMaxSide) return std::nullopt;
  return WindowRect{*x, *y, *w, *h};
}

std::string window_placement_json(const WindowRect& r) {
  return nlohmann::json{{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}}.dump() + "\n";
}

bool fits_a_display(const WindowRect& r, const std::vector<WindowRect>& displays) {
  for (const WindowRect& d : displays) {
    // Edges may touch but not pass: on a display 1920 wide at x = 0, a window at 1380 with width
    // 540 ends at 1920 and fits, and one at 1381 does not.
    const long long right = static_cast<long long>(r.x) + r.width, bottom = static_cast<long long>(r.y) + r.height;
    if (r.x >= d.x && r.y >= d.y && right <= static_cast<long long>(d.x) + d.width &&
        bottom <= static_cast<long long>(d.y) + d.height)
      return true;
  }
  return false;
}

std::optional<WindowRect> load_window_placement(const DataFolder& files, const std::vector<WindowRect>& displays) {
  auto bytes = files.read_all(kWindowPlacementFile, kMaxFileBytes);
  if (!bytes) return std::nullopt;
  auto r = parse_window_placement(*bytes);
  if (!r || !fits_a_display(*r, displays)) return std::nullopt;
  return r;
}

bool save_window_placement(DataFolder& files, const WindowRect& r, std::string* error) {
  const std::string text = window_placement_json(r);
  return files.write_all(kWindowPlacementFile,
                         std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), error);
}

}  // namespace kc
