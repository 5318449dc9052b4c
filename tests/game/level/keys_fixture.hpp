#pragma once
// A level scene made of the real key and bird fragments around a bare level
// controller and cube, headless with fixed 1/60 s frames.
#include "keycube/build_paths.hpp"
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/io/png_codec.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/keyboard_game/level/key_action.hpp"
#include "game/keyboard_game/level/keys_group.hpp"
#include "game/keyboard_game/level/pird_and_heart_manager.hpp"
#include "game/keyboard_game/faces/tex_collector.hpp"
#include "game/keyboard_game/level/touch_ctrl.hpp"
#include "tests/game/game_scene_fixture.hpp"

namespace kc::test {

inline const char* kLevelFragmentsScene = R"({
  "objects": [
    {"name": "Cube", "components": [{"class": "MeshRenderer", "mesh": "cube"}]},
    {"name": "Ctrl", "components": [{"class": "Touch_Ctrl", "cube_trans": "/Cube"}]},
    {"include": "level/keys.json"},
    {"include": "level/birds.json"},
    {"name": "Ads_Page", "active": false}
  ]})";

class LevelFragments : public ::testing::Test {
 protected:
  // Prefs and files a case needs are written before the scene loads.
  void SetUp() override { engine_ = make_game_engine(); }
  // A fresh engine for the next case of a table.
  void restart() {
    engine_.reset();
    engine_ = make_game_engine();
  }

  Scene& load(const std::string& json = kLevelFragmentsScene) {
    // The scene text is written under the data folder; its includes are
    // looked up beside it, so the real fragments are linked in.
    auto dir = std::filesystem::path(engine_->files().root()) / "scenes";
    std::filesystem::create_directories(dir);
    std::error_code ec;
    std::filesystem::create_directory_symlink(std::filesystem::path(KEYCUBE_SOURCE_DIR) / "scenes/level", dir / "level", ec);
    Scene& s = load_text(*engine_, json);
    tc = s.find_instance<game::Touch_Ctrl>();
    group = s.find_instance<game::Keys_Group>();
    birds = s.find_instance<game::Pird_And_Heart_Manager>();
    texs = s.find_instance<game::Tex_Collector>();
    return s;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_->frame();
  }

  game::Key_Action& key(int n) { return *tc->m_Key_Actions.at(static_cast<size_t>(n)); }
  MeshRenderer& rend_of(game::Key_Action& k) { return *k.object().get_component<MeshRenderer>(); }

  // Loads, lets the keys be made, and releases them into the swarm.
  void load_and_release() {
    load();
    frames(2);
    tc->can_keys_mag = true;
    frames(2);
  }

  std::unique_ptr<Engine> engine_;
  game::Touch_Ctrl* tc = nullptr;
  game::Keys_Group* group = nullptr;
  game::Pird_And_Heart_Manager* birds = nullptr;
  game::Tex_Collector* texs = nullptr;
};

// A solid-colour PNG file of w x h.
inline std::vector<std::uint8_t> solid_png(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  PngImage img;
  img.width = w;
  img.height = h;
  img.rgba.resize(static_cast<size_t>(w * h * 4));
  for (size_t i = 0; i < img.rgba.size(); i += 4) {
    img.rgba[i] = r;
    img.rgba[i + 1] = g;
    img.rgba[i + 2] = b;
    img.rgba[i + 3] = 255;
  }
  return png_encode(img);
}

}  // namespace kc::test
