#pragma once
// "lit0" on a headless engine with drawing (for taps) and the automation
// console, for fights played as a player would: hops, turns and taps. The
// robot is first set down beside an area, since the tutorial's crossing has
// its own test.
#include "keycube/build_paths.hpp"
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "engine/app/console.hpp"
#include "engine/core/engine.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/camera.hpp"
#include "game/platformer/core/cube_ctrl.hpp"
#include "game/platformer/core/robot_ctrl.hpp"
#include "game/platformer/core/small_mons.hpp"
#include "game/platformer/core/robot_shot.hpp"
#include "tests/game/console_script.hpp"
#include "tests/game/game_scene_fixture.hpp"
#include "tests/game/platformer/lit_fixture.hpp"

namespace kc::test {

using Json = nlohmann::json;

// Every control and the weapon unlocked, as after the tutorial.
inline void after_tutorial(PreferenceStore& p) {
  for (const char* k : {"has_active_ctrl_btns", "has_active_gun", "has_active_jump_twice", "active_can_shot_platform",
                        "finish_turn_robot_and_cam_ctrl_tur"})
    p.set_int(k, 1);
}

class BossRun {
 public:
  explicit BossRun(const std::function<void(PreferenceStore&)>& prefs = after_tutorial, std::uint64_t seed = 5) {
    e_ = make_game_engine(seed);
    std::string err;
    EXPECT_NE(add_headless_drawing(*e_, &err), nullptr) << err;
    const auto stubs = std::filesystem::path(e_->files().root()) / "stub_scenes";
    std::filesystem::create_directories(stubs);
    std::ofstream(stubs / "0.json") << R"({"objects": [{"name": "Stand_In"}]})";
    e_->scene_dirs() = {stubs, std::filesystem::path(KEYCUBE_SOURCE_DIR) / "scenes"};
    if (prefs) prefs(e_->prefs());
    console_ = std::make_unique<Console>(*e_);
    cmd("load lit0");
    EXPECT_TRUE(step_until([&] { return cmd("find /Canvas/Controls")["active"] == true && robot().is_on_platform; }, 300));
  }

  Engine& engine() { return *e_; }
  Scene& scene() { return *e_->scene(); }
  game::Robot_Ctrl& robot() { return *scene().find_instance<game::Robot_Ctrl>(); }
  template <class T>
  T& one() {
    T* t = scene().find_instance<T>();
    EXPECT_NE(t, nullptr);
    return *t;
  }
  Object& obj(const std::string& path) {
    Object* o = scene().find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }

  Json cmd(const std::string& line) { return console_cmd(*console_, line); }
  Json get(const std::string& field) { return console_get(*console_, field); }
  Vec3 pos(const std::string& path) { return console_pos(*console_, path); }
  bool step_until(const std::function<bool()>& cond, int max_frames) {
    return console_step_until(*console_, cond, max_frames);
  }
  void run(float seconds) { cmd("run " + std::to_string(seconds)); }

  // Sets the robot down above `path`, facing `quarter` quarter turns from +z,
  // and lets it land there.
  void set_down(const std::string& path, int quarter = 0) {
    game::Robot_Ctrl& r = robot();
    const Vec3 p = obj(path).transform().position();
    r.robot_rot_degree_num = quarter;
    r.robot_onplatform_rot_degree_num = quarter;
    r.rig->set_velocity(Vec3(0));
    r.transform().set_rotation(euler(0, 90.0f * quarter, 0));
    r.rig->move_position(p + Vec3(0, 1.2f, 0));
    r.is_on_platform = false;
    ASSERT_TRUE(step_until([&] { return r.is_on_platform && r.now_land_trans.get() == &obj(path).transform(); }, 300)) << path;
    cmd("step 30");
  }
  void hold_until(float charge) {
    cmd("call Robot_Ctrl.Jump_Action false");
    ASSERT_TRUE(step_until([&] { return get("Robot_Ctrl.touch_time").get<float>() + 14 >= charge; }, 300));
    cmd("call Robot_Ctrl.Jump_Action true");
  }
  // A charged hop from where the robot stands to the platform `to`; true
  // when it stands on that platform afterwards.
  bool hop(const std::string& to) {
    const Vec3 a = robot().transform().position();
    const Vec3 b = obj(to).transform().position();
    hold_until(charge_for(std::hypot(b.x - a.x, b.z - a.z), b.y + 0.85f - a.y));
    cmd("step 6");
    if (!step_until([&] { return robot().is_on_platform; }, 400)) return false;
    cmd("step 20");
    const Vec3 at = robot().transform().position();
    const bool ok = robot().is_on_platform && std::hypot(at.x - b.x, at.z - b.z) < 0.5f * obj(to).transform().local_scale().x &&
                    at.y > b.y;
    if (!ok)
      ADD_FAILURE() << "hop to " << to << " ended at (" << at.x << ", " << at.y << ", " << at.z << ") on "
                    << (robot().now_land_trans ? robot().now_land_trans->object().path() : "nothing");
    return ok;
  }
  void turn(const char* button) {
    cmd(std::string("click /Canvas/Controls/") + button);
    cmd("step 25");
  }
  void tap_at(const std::string& path) {
    Json p = cmd("screenpos " + path);
    cmd("tap " + std::to_string(p["x"].get<float>()) + " " + std::to_string(p["y"].get<float>()));
  }
  int live_named(const std::string& name) {
    int n = 0;
    for (Object* o : scene().objects_in_tree_order())
      if (o->name() == name && !o->pending_removal() && !o->is_template()) ++n;
    return n;
  }
  // One tap at each living monster and egg in view (the gun aims at what the
  // tap's ray meets); true when there was something to shoot.
  bool tap_monsters() {
    Camera* cam = Camera::main(scene());
    if (!cam) return false;
    std::vector<Vec3> at;
    for (Object* o : scene().objects_in_tree_order()) {
      if (o->tag() != "mons" || o->pending_removal() || o->is_template() || !o->active_in_hierarchy()) continue;
      if (auto* m = o->get_component<game::Small_Mons>(); !m || m->is_mons_dead) {
        if (!o->get_component<game::Cube_Ctrl>()) continue;
      }
      const Vec3 p = cam->world_to_screen_point(o->transform().position());
      const Screen& scr = engine().screen();
      if (p.z > cam->near_clip && p.x >= 0 && p.y >= 0 && p.x <= scr.width && p.y <= scr.height) at.push_back(p);
    }
    for (const Vec3& p : at) {
      cmd("tap " + std::to_string(p.x) + " " + std::to_string(p.y));
      cmd("step 8");
    }
    return !at.empty();
  }
  // Taps at every monster and egg in view until none is left (or time runs out).
  void shoot_monsters(int rounds = 30) {
    // Each by its own place: three eggs share one path.
    for (int round = 0; round < rounds && one<game::Robot_Shot>().exist_mons_count > 0; ++round) {
      tap_monsters();
      run(0.3f);
    }
  }

 private:
  std::unique_ptr<Engine> e_;
  std::unique_ptr<Console> console_;
};

}  // namespace kc::test
