#pragma once
// Where the files a scene names (pictures, sounds) are found.
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace kc {

// Asset folders, first match wins: $KEYCUBE_ASSETS, the build's generated
// assets, the source tree's assets.
std::vector<std::filesystem::path> asset_dirs();
// A relative name inside one of them; nothing for a missing file or a name
// that would leave the folders.
std::optional<std::filesystem::path> find_asset(std::string_view name);

}  // namespace kc
