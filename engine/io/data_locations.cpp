/*
 * Finds the folder for one kind of data by listing candidates in order and taking the first that
 * is a directory. The one-argument locate_data passes this process's environment and executable
 * path to the three-argument form, which reads neither itself.
 */
#include "engine/io/data_locations.hpp"

#include <cstdlib>

namespace kc {

const char* data_env_var(DataKind kind) { return kind == DataKind::Scenes ? "KEYCUBE_SCENES" : "KEYCUBE_ASSETS"; }

const char* data_folder_name(DataKind kind) { return kind == DataKind::Scenes ? "scenes" : "assets"; }

DataLocation locate_data(DataKind kind, const char* env_value, const std::filesystem::path& exe) {
  namespace fs = std::filesystem;
  DataLocation out;
  std::vector<fs::path> candidates;
  if (env_value && *env_value) candidates.emplace_back(env_value);
  if (!exe.empty()) {
    const fs::path bin = exe.parent_path();
    // Normalised as text only: /opt/kc/bin/keycube gives /opt/kc/share/keycube/assets.
    candidates.push_back((bin / ".." / "share" / "keycube" / data_folder_name(kind)).lexically_normal());
    candidates.push_back(bin / data_folder_name(kind));
  }
  for (const fs::path& c : candidates) {
    out.tried.push_back(c);
    std::error_code ec;
    // A variable that names a missing folder does not end the search; the next candidate is still
    // tried, and the failed one stays in `tried`.
    if (fs::is_directory(c, ec)) {
      out.dir = c;
      return out;
    }
  }
  out.error = std::string("no ") + data_folder_name(kind) + " folder: tried ";
  for (size_t i = 0; i < out.tried.size(); ++i) out.error += (i ? ", " : "") + out.tried[i].string();
  if (out.tried.empty()) out.error += "nothing (the program's own path is unknown)";
  out.error += std::string(" (set ") + data_env_var(kind) + " to the folder)";
  return out;
}

std::filesystem::path running_executable() {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : p;
}

DataLocation locate_data(DataKind kind) {
  return locate_data(kind, std::getenv(data_env_var(kind)), running_executable());
}

}  // namespace kc
