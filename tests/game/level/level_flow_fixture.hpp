#pragma once
// The real keyboard level scene "1" on a headless engine, with stand-in hub
// and painter scenes so that leaving the level can be watched.
#include "keycube/build_paths.hpp"
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/engine.hpp"
#include "game/keyboard_game/level/touch_ctrl.hpp"
#include "tests/game/game_scene_fixture.hpp"

namespace kc::test {

class LevelRun {
 public:
  // `before_load` writes the stored progress the level starts from.
  explicit LevelRun(const std::function<void(PreferenceStore&)>& before_load = {}) {
    e_ = make_game_engine();
    const auto stubs = std::filesystem::path(e_->files().root()) / "stub_scenes";
    std::filesystem::create_directories(stubs);
    for (const char* name : {"0", "2"}) {
      std::ofstream(stubs / (std::string(name) + ".json")) << R"({"objects": [{"name": "Stand_In"}]})";
    }
    e_->scene_dirs() = {stubs, std::filesystem::path(KEYCUBE_SOURCE_DIR) / "scenes"};
    if (before_load) before_load(e_->prefs());
    std::string err;
    loaded_ = e_->load_scene_now("1", &err);
    EXPECT_TRUE(loaded_) << err;
  }

  bool loaded() const { return loaded_; }
  Engine& engine() { return *e_; }
  Scene& scene() { return *e_->scene(); }
  game::Touch_Ctrl& tc() { return *scene().find_instance<game::Touch_Ctrl>(); }
  Object& obj(const std::string& path) {
    Object* o = scene().find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) e_->frame();
  }
  void run(float seconds) { frames(static_cast<int>(std::ceil(seconds * 60.0f))); }
  bool run_until(const std::function<bool()>& cond, int max_frames = 600) { return run_frames_until(*e_, cond, max_frames); }

  // Start button, intro and the start-judging button: judging is open.
  void start_judging() {
    ASSERT_TRUE(run_until([&] { return tc().can_wait_first_touch; }));
    tc().Start_Btn();
    ASSERT_TRUE(run_until([&] { return obj("/Canvas/Start_Judge_Btn").active_self(); }, 400));
    tc().Start_Judge_Game();
    frames(2);
  }

  bool same_now() { return tc().cube_answer_num == tc().key_answer_num; }

  // One right answer, run until its roll is over.
  void right_answer_and_roll() {
    const int before = tc().step_num;
    tc().Judge_Answer(same_now());
    ASSERT_TRUE(run_until([&] { return tc().step_num == before - 1 && !tc().is_cube_roting; }, 120));
  }

 private:
  std::unique_ptr<Engine> e_;
  bool loaded_ = false;
};

}  // namespace kc::test
