#pragma once
// Scene descriptions (JSON) into scenes. A description that names an unknown
// class, field, path or operation, or holds a wrongly typed value, fails with
// one error naming the file, the object path and the field. Includes may
// override values of the objects they bring (docs/scenes.md); object nesting
// and include nesting are bounded, so no description can exhaust the stack.
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace kc {

class Engine;
class Scene;

std::unique_ptr<Scene> build_scene_from_file(Engine& engine, const std::filesystem::path& file,
                                             const std::string& name, std::string* error);
// The same from text already read (tests, tools); `file` only names it in errors.
std::unique_ptr<Scene> build_scene_from_text(Engine& engine, const std::string& text, const std::string& file,
                                             const std::string& name, std::string* error);

}  // namespace kc
