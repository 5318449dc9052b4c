#pragma once
// An engine on a scene description given as text, headless, fixed frame time.
#include "keycube/build_paths.hpp"
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/app/install.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/ui/ui_system.hpp"
#include "tests/engine/core/probes.hpp"

namespace kc::test {

// An engine put together as the executable does it, without drawing or sound.
inline std::unique_ptr<Engine> make_engine(const EngineOptions& o) {
  auto e = std::make_unique<Engine>(o);
  install_scene_builder(*e);
  install_ui(*e);
  return e;
}

inline std::unique_ptr<Engine> make_engine() {
  EngineOptions o;
  o.scene_dirs = {std::filesystem::path(KEYCUBE_SOURCE_DIR) / "tests/fixtures/scenes"};
  return make_engine(o);
}

// Loads a description from text and makes it the running scene.
inline Scene& load_text(Engine& e, const std::string& json) {
  std::string err;
  auto dir = std::filesystem::path(e.files().root()) / "scenes";
  std::filesystem::create_directories(dir);
  {
    std::FILE* f = std::fopen((dir / "inline.json").c_str(), "wb");
    std::fwrite(json.data(), 1, json.size(), f);
    std::fclose(f);
  }
  auto& dirs = e.scene_dirs();
  dirs.insert(dirs.begin(), dir);
  bool ok = e.load_scene_now("inline", &err);
  EXPECT_TRUE(ok) << err;
  dirs.erase(dirs.begin());
  return *e.scene();
}

}  // namespace kc::test
