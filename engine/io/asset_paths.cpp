#include "engine/io/asset_paths.hpp"

#include <string>

#include "engine/io/data_locations.hpp"

namespace kc {

namespace {

bool safe_asset_name(std::string_view n) {
  return !n.empty() && n.front() != '/' && n.find("..") == std::string_view::npos && n.find('\\') == std::string_view::npos;
}

}  // namespace

std::vector<std::filesystem::path> asset_dirs() {
  // Looked up each time: a test or a player may point KEYCUBE_ASSETS elsewhere.
  DataLocation found = locate_data(DataKind::Assets);
  if (!found.dir) return {};
  return {*found.dir};
}

std::optional<std::filesystem::path> find_asset(std::string_view name) {
  if (!safe_asset_name(name)) return std::nullopt;
  for (auto& d : asset_dirs()) {
    std::error_code ec;
    auto p = d / std::string(name);
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return std::nullopt;
}

}  // namespace kc
