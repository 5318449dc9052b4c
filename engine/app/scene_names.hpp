#pragma once
// The scenes an engine can load, for errors that name a scene it cannot.
#include <string>
#include <vector>

namespace kc {

class Engine;

// Every scene name in the engine's scene folders, sorted, each once.
std::vector<std::string> scene_names(const Engine& engine);
// Loads the scene now, or returns false with the error; a name with no
// scene file gets an error that lists the scenes there are.
bool load_named_scene(Engine& engine, const std::string& name, std::string& error);

}  // namespace kc
