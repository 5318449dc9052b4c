// Faults the level must not have: a stalled frame during the swarm's
// measurement, a double press of the start-judging button.
#include <gtest/gtest.h>

#include <cmath>

#include "game/keyboard_game/level/keys_group.hpp"
#include "game/keyboard_game/level/pird_and_heart_manager.hpp"
#include "tests/game/level/level_flow_fixture.hpp"

using namespace kc;
using namespace kc::test;
using namespace kc::game;

namespace {

int live_hearts(Scene& s) {
  int n = 0;
  for (Object* o : s.find_all_with_tag("heart"))
    if (o->active_in_hierarchy() && !o->pending_removal()) ++n;
  return n;
}

}  // namespace

TEST(LevelMends, StartJudgingPressedTwiceMakesOneSetOfHearts) {
  LevelRun r;
  ASSERT_TRUE(r.loaded());
  ASSERT_TRUE(r.run_until([&] { return r.tc().can_wait_first_touch; }));
  r.tc().Start_Btn();
  ASSERT_TRUE(r.run_until([&] { return r.obj("/Canvas/Start_Judge_Btn").active_self(); }, 400));
  // A double tap: the button still takes presses while it shrinks away.
  r.tc().Start_Judge_Game();
  r.frames(5);
  r.tc().Start_Judge_Game();
  r.frames(5);
  EXPECT_EQ(live_hearts(r.scene()), 3);
  EXPECT_EQ(r.scene().find_instance<Pird_And_Heart_Manager>()->heart_num, 3);
}

TEST(LevelMends, AFrameOverOneSecondDuringTheSwarmMeasurementKeepsTheSweep) {
  LevelRun r;
  ASSERT_TRUE(r.loaded());
  // The key group measures on its first frame and again when the colours start.
  r.engine().set_frame_dt(1.5f);
  r.frames(1);
  r.engine().set_frame_dt(1.0f / 60.0f);
  auto* g = r.scene().find_instance<Keys_Group>();
  ASSERT_NE(g, nullptr);
  EXPECT_GT(g->sec_frame_count, 0);
  EXPECT_TRUE(std::isfinite(g->key_focus_trans_move_forward_dis_fac));

  ASSERT_TRUE(r.run_until([&] { return r.tc().can_wait_first_touch; }));
  r.tc().Start_Btn();
  r.run(1.45f);
  r.engine().set_frame_dt(1.5f);  // stalls across the end of the intro
  r.frames(2);
  r.engine().set_frame_dt(1.0f / 60.0f);
  r.frames(3);
  ASSERT_TRUE(g->can_group_clr);
  EXPECT_GT(g->sec_frame_count, 0);
  EXPECT_TRUE(std::isfinite(g->key_focus_trans_move_forward_dis_fac));
  // The swarm point keeps sweeping and the level plays on.
  r.run(1.0f);
  EXPECT_TRUE(std::isfinite(g->key_focus_trans->position().z));
  ASSERT_TRUE(r.run_until([&] { return r.obj("/Canvas/Start_Judge_Btn").active_self(); }, 400));
  r.tc().Start_Judge_Game();
  r.frames(2);
  r.right_answer_and_roll();
  EXPECT_EQ(r.tc().cube_trans->position(), Vec3(1, 0, 0));
}

TEST(LevelMends, ARollEndsOnTheNearestWholeUnitEvenFromAHairShort) {
  LevelRun r;
  ASSERT_TRUE(r.loaded());
  r.start_judging();
  // A turned cube may rest a hair short of its unit; cutting toward zero at
  // the roll's end would then keep it there for ever.
  r.tc().cube_trans->set_position(Vec3(2.9999998f, 0, 0));
  r.right_answer_and_roll();
  EXPECT_EQ(r.tc().cube_trans->position(), Vec3(4, 0, 0));
  r.right_answer_and_roll();
  EXPECT_EQ(r.tc().cube_trans->position(), Vec3(5, 0, 0));
}

// A damaged stored suffix is read by every behaviour of the level (its 83
// keys among them): one log line per load, not one per read.
TEST(LevelMends, ABadStoredSuffixIsReportedOncePerLoad) {
  auto count = [](const std::string& log) {
    int n = 0;
    for (size_t at = log.find("invalid keyboard suffix"); at != std::string::npos;
         at = log.find("invalid keyboard suffix", at + 1))
      ++n;
    return n;
  };
  testing::internal::CaptureStderr();
  LevelRun r([](PreferenceStore& p) { p.set_string("keyboard_num", "@99"); });
  ASSERT_TRUE(r.loaded());
  r.frames(5);
  EXPECT_EQ(count(testing::internal::GetCapturedStderr()), 1);
  EXPECT_EQ(r.tc().keyboard_num_str, "");  // keyboard 0 is played
  testing::internal::CaptureStderr();
  std::string err;
  ASSERT_TRUE(r.engine().load_scene_now("1", &err)) << err;
  r.frames(5);
  EXPECT_EQ(count(testing::internal::GetCapturedStderr()), 1);
}
