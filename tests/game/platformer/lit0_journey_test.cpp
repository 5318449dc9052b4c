// A scripted player crosses "lit0" through the automation console, as a
// player would: from the start platform through every tutorial button, the
// unlocks in the back menu, the turns, the monsters and the double jump, to
// the key checkpoint, which counts the visit and goes back to the hub.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/app/console.hpp"
#include "engine/core/engine.hpp"
#include "tests/game/console_script.hpp"
#include "tests/game/game_scene_fixture.hpp"
#include "tests/game/platformer/lit_fixture.hpp"

using namespace kc;
using namespace kc::test;
using Json = nlohmann::json;

namespace {

class LitJourney : public ::testing::Test {
 protected:
  void SetUp() override {
    e = make_game_engine(11);
    std::string error;
    ASSERT_NE(add_headless_drawing(*e, &error), nullptr) << error;
    console = std::make_unique<Console>(*e);
  }

  Json cmd(const std::string& line) { return console_cmd(*console, line); }
  Json get(const std::string& field) { return console_get(*console, field); }
  Vec3 pos(const std::string& path) { return console_pos(*console, path); }
  bool step_until(const std::function<bool()>& cond, int max_frames) {
    return console_step_until(*console, cond, max_frames);
  }
  void hold_until(float charge) {
    cmd("call Robot_Ctrl.Jump_Action false");
    ASSERT_TRUE(step_until([&] { return get("Robot_Ctrl.touch_time").get<float>() + 14 >= charge; }, 200));
    cmd("call Robot_Ctrl.Jump_Action true");
  }
  void land_on(const std::string& to) {
    cmd("step 6");
    ASSERT_TRUE(step_until([&] { return get("Robot_Ctrl.is_on_platform") == true; }, 400)) << to;
    cmd("step 30");
    EXPECT_EQ(get("Robot_Ctrl.now_land_trans"), "/Course/" + to);
  }
  // Reads the two platforms' places and charges for the distance between.
  void hop(const std::string& from, const std::string& to) {
    const Vec3 a = pos("/Course/" + from), b = pos("/Course/" + to);
    hold_until(charge_for(std::hypot(b.x - a.x, b.z - a.z), b.y - a.y));
    land_on(to);
  }
  void hops(std::initializer_list<const char*> path) {
    const char* prev = nullptr;
    for (const char* p : path) {
      if (prev) hop(prev, p);
      prev = p;
    }
  }
  void turn(const char* button) {
    cmd(std::string("click /Canvas/Controls/") + button);
    cmd("step 25");
  }
  void tap_at(const std::string& path) {
    Json p = cmd("screenpos " + path);
    cmd("tap " + std::to_string(p["x"].get<float>()) + " " + std::to_string(p["y"].get<float>()));
  }
  // Monsters in the way of a tap on the robot's back are shot first.
  void shoot_monsters() {
    for (int round = 0; round < 30 && get("Robot_Shot.exist_mons_count").get<int>() > 0; ++round) {
      const Json listed = cmd("objects");  // held: the loop walks into it
      for (const Json& path : listed["paths"]) {
        const std::string s = path.get<std::string>();
        if (s != "/Mons" && s != "/Egg") continue;
        Json p = cmd("screenpos " + s);
        if (p["visible"] == true && p["y"].get<float>() > 600) tap_at(s);
      }
      cmd("run 0.5");
    }
  }
  // Opens the back menu with a tap, presses one unlock and closes it.
  void unlock(const std::string& panel) {
    shoot_monsters();
    tap_at("/Robot/Model/Board");
    cmd("run 3");
    ASSERT_EQ(get("Lit_Cam_Ctrl.look_menu"), true) << panel;
    cmd("click /Canvas/Menu/Page_Main/" + panel);
    cmd("click /Canvas/Menu/Page_Main/Close");
    cmd("run 3");
    ASSERT_EQ(get("Lit_Cam_Ctrl.look_menu"), false);
  }

  std::unique_ptr<Engine> e;
  std::unique_ptr<Console> console;
};

TEST_F(LitJourney, FromTheStartPlatformThroughTheTutorialToTheKeyCheckpoint) {
  cmd("load 0");
  cmd("step 60");
  cmd("click /Canvas/MoreGamesBtn");
  cmd("click /Canvas/MoreGames/Light");
  ASSERT_TRUE(step_until([&] { return e->scene()->name() == "lit0"; }, 120)) << "the hub's panel opens the platformer";
  ASSERT_TRUE(step_until([&] { return cmd("find /Canvas/Controls")["active"] == true; }, 300));
  cmd("step 30");
  EXPECT_EQ(cmd("find /Canvas/Controls/TurnLeft")["active"], false) << "only the jump at first";

  hops({"P0", "P1", "P2", "P3"});
  unlock("Unlock_Ctrl");
  EXPECT_EQ(cmd("find /Canvas/Controls/TurnLeft")["active"], true);
  hop("P3", "P4");
  turn("TurnRight");
  hops({"P4", "P5", "P6", "P7"});
  EXPECT_EQ(cmd("pref get finish_turn_robot_and_cam_ctrl_tur")["int"], 1);
  turn("TurnLeft");
  hops({"P7", "P8", "P9", "P10"});
  unlock("Unlock_Gun");
  EXPECT_EQ(get("Robot_Shot.ability_active"), true);
  hops({"P10", "P11", "P12", "P13"});
  turn("TurnLeft");
  hops({"P13", "P14", "P15"});
  unlock("Unlock_Jump");
  hop("P15", "P16");
  EXPECT_EQ(get("Robot_Ctrl.can_jump_times"), 2);
  // Too far for one jump: a full charge, and the second at the top.
  hold_until(400);
  ASSERT_TRUE(step_until([&] { return pos("/Robot").y > 2 && get("/Robot:Rigidbody.velocity")[1].get<float>() <= 0; }, 200));
  hold_until(300);
  land_on("P17");
  hop("P17", "P18");
  turn("TurnRight");
  hop("P18", "P19");
  unlock("Unlock_Shot_Platform");
  EXPECT_EQ(get("Robot_Shot.can_shot_platform"), true);
  hops({"P19", "P20", "P21", "P22", "P23", "P24", "P25"});
  EXPECT_GE(get("Robot_Ctrl.health_num").get<int>(), 0) << "the sources kept the light up";

  // Into the gate: the visit counts and the hub opens.
  const Vec3 a = pos("/Course/P25"), b = pos("/Course/P26");
  hold_until(charge_for(b.z - a.z, b.y - a.y));
  ASSERT_TRUE(step_until([&] { return e->scene()->name() == "0"; }, 400));
  EXPECT_EQ(cmd("pref get check3rdkey")["int"], 1);
  for (const char* key : {"has_active_ctrl_btns", "has_active_gun", "has_active_jump_twice", "active_can_shot_platform"})
    EXPECT_EQ(cmd(std::string("pref get ") + key)["int"], 1) << key;
}

}  // namespace
