#include "keycube/build_paths.hpp"
#include "engine/io/asset_paths.hpp"

#include <cstdlib>
#include <string>

namespace kc {

namespace {

bool safe_asset_name(std::string_view n) {
  return !n.empty() && n.front() != '/' && n.find("..") == std::string_view::npos && n.find('\\') == std::string_view::npos;
}

}  // namespace

std::vector<std::filesystem::path> asset_dirs() {
  std::vector<std::filesystem::path> dirs;
  if (const char* env = std::getenv("KEYCUBE_ASSETS")) dirs.emplace_back(env);
  dirs.emplace_back(std::filesystem::path(KEYCUBE_BUILD_DIR) / "assets");
  dirs.emplace_back(std::filesystem::path(KEYCUBE_SOURCE_DIR) / "assets");
  return dirs;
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
