/*
 * Collects the names of the .json files that lie directly in the engine's scene folders, and adds
 * that list to the error when a load fails because no scene file has the name.
 */
#include "engine/app/scene_names.hpp"

#include <algorithm>
#include <filesystem>

#include "engine/core/engine.hpp"

namespace kc {

std::vector<std::string> scene_names(const Engine& engine) {
  std::vector<std::string> names;
  for (const auto& dir : engine.options().scene_dirs) {
    std::error_code ec;
    // With an error code, a folder that cannot be opened gives an empty range instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
      const auto& p = entry.path();
      if (p.extension() == ".json" && entry.is_regular_file(ec)) names.push_back(p.stem().string());
    }
  }
  std::sort(names.begin(), names.end());
  // unique drops only neighbouring repeats, so the sort has to come first.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

bool load_named_scene(Engine& engine, const std::string& name, std::string& error) {
  if (engine.load_scene_now(name, &error)) return true;
  if (!engine.find_scene_file(name)) {
    std::string list;
    for (const std::string& n : scene_names(engine)) list += (list.empty() ? "" : ", ") + n;
    error += "; the scenes are: " + list;
  }
  return false;
}

}  // namespace kc
