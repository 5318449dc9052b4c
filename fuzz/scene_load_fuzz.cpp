// A scene description from bytes through the real loader: it either builds a
// scene or answers with an error, whatever the bytes.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/install.hpp"
#include "engine/core/engine.hpp"
#include "engine/scene/scene_loader.hpp"
#include "keycube/build_paths.hpp"

namespace {

kc::Engine& fuzz_engine() {
  static kc::Engine* engine = [] {
    kc::EngineOptions o;
    o.scene_dirs = {std::filesystem::path(KEYCUBE_SOURCE_DIR) / "scenes"};  // includes resolve as in the game
    auto* e = new kc::Engine(o);  // kept for the whole run, as the game keeps its engine
    kc::install_scene_builder(*e);
    kc::install_ui(*e);
    return e;
  }();
  return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kc::Engine& e = fuzz_engine();
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  std::unique_ptr<kc::Scene> scene = kc::build_scene_from_text(e, text, "fuzz.json", "fuzz", &error);
  if (!scene && error.empty()) std::abort();  // a refusal always says why
  return 0;
}
