#pragma once
// Where the program's read-only data lives: scene descriptions and the
// generated assets (key faces, sound clips, fonts if shipped). Looked up
// from the running executable, never from where the tree was built, so a
// copied install tree runs anywhere:
//   1. the folder an environment variable names (KEYCUBE_SCENES, KEYCUBE_ASSETS);
//   2. <exe>/../share/keycube/<kind>   an installed tree (bin/ beside share/);
//   3. <exe>/<kind>                    the build tree (development).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kc {

enum class DataKind { Scenes, Assets };

struct DataLocation {
  std::optional<std::filesystem::path> dir;    // the first folder that exists
  std::vector<std::filesystem::path> tried;    // in order, for the error
  // "no scenes folder: tried A, B, C" (empty when found).
  std::string error;
};

// The variable that overrides a kind's folder, and the folder's own name.
const char* data_env_var(DataKind kind);
const char* data_folder_name(DataKind kind);

// The lookup itself: `env_value` is the variable's value (null or empty:
// not set), `exe` the running program's path.
DataLocation locate_data(DataKind kind, const char* env_value, const std::filesystem::path& exe);

// The running program (/proc/self/exe); empty when it cannot be told.
std::filesystem::path running_executable();
// locate_data for this process: its environment and its executable.
DataLocation locate_data(DataKind kind);

}  // namespace kc
