// The keyboard level's run flow through the real scene "1": start-up, the
// question loop, answers, rolls, markers and the goal flag.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/render/camera.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/text_mesh.hpp"
#include "game/keyboard_game/level/key_action.hpp"
#include "game/keyboard_game/level/keys_group.hpp"
#include "game/keyboard_game/level/pird_and_heart_manager.hpp"
#include "game/keyboard_game/faces/tex_collector.hpp"
#include "tests/game/level/level_flow_fixture.hpp"

using namespace kc;
using namespace kc::test;
using namespace kc::game;

namespace {

std::string marker_text(LevelRun& r, int i) { return r.obj("/Milestone" + std::to_string(i)).get_component<TextMesh>()->text; }
Vec3 marker_pos(LevelRun& r, int i) { return r.obj("/Milestone" + std::to_string(i)).transform().position(); }
Vec3 marker_scale(LevelRun& r, int i) { return r.obj("/Milestone" + std::to_string(i)).transform().local_scale(); }

}  // namespace

TEST(LevelFlow, StepCountComesFromTheStoredOrdinalClampedToItsRange) {
  struct Case {
    const char* keyboard;
    const char* key;  // the stored ordinal's key
    int ordinal;
    int steps;
    int collecting;
  };
  const Case cases[] = {
      {"", nullptr, 0, 31, 1},                              // nothing stored
      {"", "now_collecting_key_num", 5, 35, 5},
      {"@3", "now_collecting_key_num@3", 5, 35, 5},          // per keyboard
      {"@3", "now_collecting_key_num", 5, 31, 1},           // another keyboard's entry does not count
      {"", "now_collecting_key_num", -7, 31, 1},            // damaged: never a level without end
      {"", "now_collecting_key_num", INT_MAX, 113, 83},     // damaged: no overflow, at most the last key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keyboard) + " " + (c.key ? c.key : "-") + " " + std::to_string(c.ordinal));
    LevelRun r([&](PreferenceStore& p) {
      p.set_string("keyboard_num", c.keyboard);
      if (c.key) p.set_int(c.key, c.ordinal);
    });
    ASSERT_TRUE(r.loaded());
    r.frames(1);
    EXPECT_EQ(r.tc().step_num, c.steps);
    EXPECT_EQ(r.tc().now_collecting_key_num, c.collecting);
    EXPECT_EQ(r.tc().keyboard_num_str, c.keyboard);
  }
}

TEST(LevelFlow, StartButtonIsIgnoredUntilTheKeysExist) {
  LevelRun r;
  ASSERT_TRUE(r.loaded());
  // Before the first frame no key has been made.
  EXPECT_FALSE(r.tc().can_wait_first_touch);
  r.tc().Start_Btn();
  EXPECT_FALSE(r.tc().has_first_touch);
  EXPECT_TRUE(r.obj("/Canvas/Start_Panel").active_self());

  ASSERT_TRUE(r.run_until([&] { return r.tc().can_wait_first_touch; }, 10));
  EXPECT_EQ(r.tc().m_Key_Actions.size(), 83u);
  r.tc().Start_Btn();
  EXPECT_TRUE(r.tc().has_first_touch);
  EXPECT_FALSE(r.obj("/Canvas/Start_Panel").active_self());
}

TEST(LevelFlow, IntroMakesTheOverviewPerspectiveAndLetsTheKeysGo) {
  LevelRun r;
  ASSERT_TRUE(r.loaded());
  ASSERT_TRUE(r.run_until([&] { return r.tc().can_wait_first_touch; }));
  r.frames(30);  // free look: nothing moves on its own
  Camera* ui = r.tc().UI_cam.get();
  EXPECT_TRUE(ui->orthographic);
  EXPECT_FALSE(r.tc().can_keys_mag);
  r.tc().Start_Btn();
  r.run(1.0f);
  EXPECT_TRUE(ui->orthographic);
  EXPECT_GT(ui->orthographic_size, 30.0f);
  r.run(0.6f);
  EXPECT_FALSE(ui->orthographic);
  EXPECT_TRUE(r.tc().can_cube_rot);
  EXPECT_TRUE(r.tc().can_keys_mag);
  EXPECT_TRUE(r.scene().find_instance<Keys_Group>()->can_group_clr);
  EXPECT_EQ(r.tc().Squard_cam->transform().parent()->rotation(), identity_quat());
  // The start-judging button grows in 2 s after the intro began.
  EXPECT_TRUE(r.run_until([&] { return r.obj("/Canvas/Start_Judge_Btn").active_self(); }, 40));
  EXPECT_NE(r.tc().now_answer_Key_Action.get(), nullptr);
  EXPECT_TRUE(r.tc().now_answer_Key_Action->be_answer_now);
}

TEST(LevelFlow, FacesOnCubeAndAnswerKeyAreTheStockFacesOfTheirNumbers) {
  LevelRun r;
  ASSERT_TRUE(r.loaded());
  r.start_judging();
  auto* faces = r.scene().find_instance<Tex_Collector>();
  ASSERT_NE(faces, nullptr);
  for (int roll = 0; roll < 4; ++roll) {
    SCOPED_TRACE(roll);
    const int k = r.tc().key_answer_num;
    EXPECT_GE(k, 0);
    EXPECT_LT(k, 68);
    EXPECT_EQ(r.tc().hero_cube_render->material().main_texture, faces->face(r.tc().cube_answer_num));
    Key_Action* key = r.tc().now_answer_Key_Action.get();
    ASSERT_EQ(key, r.tc().m_Key_Actions[static_cast<size_t>(k)].get());
    EXPECT_EQ(key->object().get_component<MeshRenderer>()->material().main_texture, faces->face(k));
    const int before = k;
    r.right_answer_and_roll();
    // The next answer key always comes from the other half of the 68.
    EXPECT_NE(before <= 33, r.tc().key_answer_num <= 33);
  }
}

TEST(LevelFlow, RightAnswerRollsWrongAnswerFlashesAndStaleAnswersAreIgnored) {
  LevelRun r;
  ASSERT_TRUE(r.loaded());
  r.start_judging();
  Touch_Ctrl& tc = r.tc();
  const int steps = tc.step_num;

  // Wrong: no step, the dark flash and the camera's warning colour.
  tc.Judge_Answer(!r.same_now());
  EXPECT_FLOAT_EQ(tc.keys_black_clr_tim, 0.4f);
  EXPECT_EQ(tc.UI_cam->background, tc.cam_bg_clr);
  r.frames(3);
  EXPECT_EQ(tc.step_num, steps);
  EXPECT_FALSE(tc.is_cube_roting);
  // No bird is out before the first roll: the wrong answer costs no heart.
  EXPECT_EQ(r.scene().find_instance<Pird_And_Heart_Manager>()->heart_num, 3);

  // Right: the next frame turns it into a roll.
  tc.Judge_Answer(r.same_now());
  EXPECT_TRUE(tc.player_answer_is_correct);
  EXPECT_FLOAT_EQ(tc.keys_pure_clr_tim, 0.5f);
  r.frames(1);
  EXPECT_EQ(tc.step_num, steps - 1);
  EXPECT_TRUE(tc.is_cube_roting);

  // During the roll any answer is refused.
  tc.Judge_Answer(r.same_now());
  tc.Judge_Answer(!r.same_now());
  EXPECT_FALSE(tc.player_answer_is_correct);
  ASSERT_TRUE(r.run_until([&] { return !tc.is_cube_roting; }, 60));
  r.frames(2);
  EXPECT_EQ(tc.step_num, steps - 1);

  // An answer for another step than the one asked is stale.
  tc.now_judge_answer_is_to_step_num_index = tc.step_num + 1;
  tc.Judge_Answer(r.same_now());
  EXPECT_FALSE(tc.player_answer_is_correct);
  tc.now_judge_answer_is_to_step_num_index = tc.step_num;
  tc.Judge_Answer(r.same_now());
  EXPECT_TRUE(tc.player_answer_is_correct);
}

TEST(LevelFlow, ARollTakesItsDrawnTimeAndMovesTheCubeExactlyOneUnit) {
  LevelRun r;
  ASSERT_TRUE(r.loaded());
  r.start_judging();
  Touch_Ctrl& tc = r.tc();
  Transform& cube = *tc.cube_trans;
  for (int roll = 1; roll <= 6; ++roll) {
    SCOPED_TRACE(roll);
    tc.Judge_Answer(r.same_now());
    r.frames(1);
    ASSERT_TRUE(tc.is_cube_roting);
    const float during = tc.cube_rot_during;
    EXPECT_GE(during, 0.41f);
    EXPECT_LE(during, 0.8f);
    EXPECT_EQ(cube.parent(), tc.cube_trans_dele.get());
    int frames = 0;
    while (tc.is_cube_roting && frames < 100) {
      r.frames(1);
      ++frames;
    }
    // The turn's frames, one to settle the cube and one to finish the roll.
    EXPECT_NEAR(frames, std::ceil(during * 60.0f) + 1, 1.0);
    EXPECT_EQ(cube.parent(), nullptr);
    EXPECT_EQ(cube.position(), Vec3(static_cast<float>(roll), 0, 0));
    EXPECT_EQ(cube.local_scale(), Vec3(1));
    EXPECT_EQ(tc.rot_point_num, roll % 4);
    // The front face reads as the key's face: the cube stands square after
    // every roll, and the next roll's edge is its lower right one.
    EXPECT_LT(angle_between(cube.rotation(), identity_quat()), 1e-3f);
    const Vec3 next_edge = cube.child(tc.rot_point_num)->position();
    EXPECT_NEAR(glm::length(next_edge - (cube.position() + Vec3(0.5f, -0.5f, 0))), 0.0f, 1e-4f);
    EXPECT_EQ(tc.floor_trans->position().x, static_cast<float>(roll));
    EXPECT_EQ(tc.key_focus_root->position().x, static_cast<float>(roll));
    EXPECT_EQ(tc.cube_trans_dele->local_rotation(), identity_quat());
    EXPECT_EQ(tc.pird_fly_speed_up_fac, roll);
  }
}

TEST(LevelFlow, MarkersCountDownAndTheFlagStandsWhereTheLastRollEnds) {
  LevelRun r;
  ASSERT_TRUE(r.loaded());
  r.frames(30);
  EXPECT_EQ(marker_text(r, 0), "31");
  EXPECT_EQ(marker_text(r, 1), "32");
  EXPECT_EQ(marker_pos(r, 0), Vec3(0, -1, 0));
  EXPECT_EQ(marker_scale(r, 0), Vec3(1));
  EXPECT_EQ(marker_scale(r, 1), Vec3(0));
  Object& flag = r.obj("/Win_Flag");
  EXPECT_FALSE(flag.active_self());

  r.start_judging();
  for (int done = 1; done <= 12; ++done) {
    r.right_answer_and_roll();
    r.frames(20);  // the markers' 0.4 s
    SCOPED_TRACE(done);
    EXPECT_EQ(marker_text(r, 0), std::to_string(31 - done));
    EXPECT_EQ(marker_text(r, 1), std::to_string(32 - done));
    EXPECT_EQ(marker_pos(r, 0), Vec3(static_cast<float>(done), -1, 0));
    EXPECT_EQ(marker_pos(r, 1), Vec3(static_cast<float>(done - 1), -1, 0));
    EXPECT_EQ(marker_scale(r, 0), Vec3(1));
    EXPECT_EQ(marker_scale(r, 1), Vec3(0));
    // From 19 steps left the flag stands on the cube's last position.
    EXPECT_EQ(flag.active_self(), 31 - done < 20);
    if (flag.active_self()) {
      EXPECT_EQ(flag.transform().position(), Vec3(31, 0, 0));
    }
  }
}

TEST(LevelFlow, AWholeLevelEndsWithTheCubeOnTheFlagAndTheKeysGoingHome) {
  LevelRun r;
  ASSERT_TRUE(r.loaded());
  r.start_judging();
  Touch_Ctrl& tc = r.tc();
  Transform* keyboard = tc.keyboard_trans.get();
  ASSERT_NE(keyboard, nullptr);
  const float keyboard_start_x = keyboard->position().x;
  for (int i = 0; i < 31; ++i) {
    r.right_answer_and_roll();
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(tc.step_num, 0);
  EXPECT_EQ(tc.cube_trans->position(), Vec3(31, 0, 0));
  EXPECT_EQ(r.obj("/Win_Flag").transform().position(), Vec3(31, 0, 0));
  // The last roll released the answer key and removed the judge buttons.
  EXPECT_EQ(tc.now_answer_Key_Action.get(), nullptr);
  r.frames(30);
  EXPECT_EQ(r.scene().find("/Canvas/Judge_Same_Btn"), nullptr);
  EXPECT_EQ(r.scene().find("/Canvas/Judge_Diff_Btn"), nullptr);
  EXPECT_EQ(marker_text(r, 0), "^_^");
  EXPECT_EQ(marker_text(r, 1), "1");
  // The board slid toward the goal; the keys go back one after another.
  EXPECT_GT(keyboard->position().x, keyboard_start_x);
  EXPECT_FALSE(tc.can_cube_rot);
  Keys_Group* group = tc.m_Keys_Group.get();
  ASSERT_NE(group, nullptr);
  EXPECT_FALSE(group->can_group_clr);
  EXPECT_FALSE(group->enabled());
  // All 83 keys home within about 83 x 0.05 s plus the last key's second.
  ASSERT_TRUE(r.run_until([&] { return r.obj("/Canvas/Guide_Text").active_self(); }, 60 * 12));
  r.run(1.2f);
  for (auto& k : tc.m_Key_Actions) {
    ASSERT_TRUE(k);
    EXPECT_EQ(k->transform().local_position(), k->orgin_pos);
    EXPECT_EQ(k->transform().parent(), k->parent_trans.get());
  }
  EXPECT_FALSE(tc.cube_trans->object().active_self());
  EXPECT_FALSE(tc.floor_trans->object().active_self());
  EXPECT_EQ(tc.UI_cam->background, Color(0, 0, 0, 1));
}
