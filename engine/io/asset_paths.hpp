#pragma once
// Where the files a scene names (pictures, sounds) are found.
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace kc {

// The asset folder (none when it cannot be found): $KEYCUBE_ASSETS, else
// the installed tree's, else the build tree's (see data_locations.hpp).
std::vector<std::filesystem::path> asset_dirs();
// A relative name inside one of them; nothing for a missing file or a name
// that would leave the folders.
std::optional<std::filesystem::path> find_asset(std::string_view name);

}  // namespace kc
