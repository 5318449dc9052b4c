#pragma once
// The real platformer scene "lit0" on a headless engine (fixed frame time,
// seeded), with a stand-in hub so that leaving the scene can be watched.
#include "keycube/build_paths.hpp"
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/ui/ui_system.hpp"
#include "tests/game/game_scene_fixture.hpp"
#include "game/platformer/core/lit_cam_ctrl.hpp"
#include "game/platformer/core/platform_value_fix.hpp"
#include "game/platformer/core/robot_ctrl.hpp"
#include "game/platformer/core/robot_shot.hpp"
#include "game/platformer/core/user_info_canvas.hpp"

namespace kc::test {

class LitRun {
 public:
  explicit LitRun(const std::function<void(PreferenceStore&)>& before_load = {}, std::uint64_t seed = 3) {
    e_ = make_game_engine(seed);
    const auto stubs = std::filesystem::path(e_->files().root()) / "stub_scenes";
    std::filesystem::create_directories(stubs);
    std::ofstream(stubs / "0.json") << R"({"objects": [{"name": "Stand_In"}]})";
    e_->scene_dirs() = {stubs, std::filesystem::path(KEYCUBE_SOURCE_DIR) / "scenes"};
    if (before_load) before_load(e_->prefs());
    std::string err;
    loaded_ = e_->load_scene_now("lit0", &err);
    EXPECT_TRUE(loaded_) << err;
  }

  bool loaded() const { return loaded_; }
  Engine& engine() { return *e_; }
  Scene& scene() { return *e_->scene(); }
  std::string scene_name() { return e_->scene() ? e_->scene()->name() : ""; }
  game::Robot_Ctrl& robot() { return *scene().find_instance<game::Robot_Ctrl>(); }
  game::Robot_Shot& gun() { return *scene().find_instance<game::Robot_Shot>(); }
  game::Lit_Cam_Ctrl& cam() { return *scene().find_instance<game::Lit_Cam_Ctrl>(); }
  game::User_Info_Canvas& hud() { return *scene().find_instance<game::User_Info_Canvas>(); }
  Rigidbody& body() { return *robot().rig; }
  Object& obj(const std::string& path) {
    Object* o = scene().find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  game::Platform_Value_Fix& platform(const std::string& name) {
    return *obj("/Course/" + name).get_component<game::Platform_Value_Fix>();
  }
  Vec3 robot_pos() { return robot().transform().position(); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) e_->frame();
  }
  void run(float seconds) { frames(static_cast<int>(std::ceil(seconds * 60.0f))); }
  bool run_until(const std::function<bool()>& cond, int max_frames = 600) { return run_frames_until(*e_, cond, max_frames); }
  // The opening light-up has shown the controls and the robot stands.
  void settle() {
    ASSERT_TRUE(run_until([&] { return obj("/Canvas/Controls").active_self() && robot().is_on_platform; }, 300));
  }
  // Puts the robot at rest above a platform and lets it land there.
  void place_on(const std::string& name) {
    Vec3 p = obj("/Course/" + name).transform().position();
    body().set_velocity(Vec3(0));
    body().move_position(p + Vec3(0, 1.2f, 0));
    robot().is_on_platform = false;
    ASSERT_TRUE(run_until([&] { return robot().is_on_platform && robot().now_land_trans.get() == &obj("/Course/" + name).transform(); }, 200))
        << name;
    frames(30);
  }
  // Holds the jump control until the charge reaches `charge`, then lets go;
  // true once the robot stands on a platform again.
  bool jump_with(float charge) {
    robot().Jump_Action(false);
    if (!run_until([&] { return robot().touch_time + 14 >= charge; }, 300)) return false;
    robot().Jump_Action(true);
    frames(6);
    return run_until([&] { return robot().is_on_platform; }, 400);
  }

 private:
  std::unique_ptr<Engine> e_;
  bool loaded_ = false;
};

// The charge that carries the robot a distance d and a height h, from the
// jump's own push (speed gain force × step ÷ mass along (forward + 2 up)).
inline float charge_for(float d, float h, float mass = 2.5f, float step = 0.02f) {
  const float k = 1.3f * step / mass;
  const float g = 9.81f;
  return std::sqrt(g * d * d / (2 * k * k * (2 * d - h)));
}

}  // namespace kc::test
