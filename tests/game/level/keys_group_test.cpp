#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/game/level/keys_fixture.hpp"

namespace kc::test {
namespace {

TEST_F(LevelFragments, KeysAreMadeIntoTheirSlotsInKeyOrder) {
  Scene& s = load();
  EXPECT_TRUE(tc->m_Key_Actions.empty());
  // The flag must still be off here, while there are no keys for a first touch to act on.
  EXPECT_FALSE(tc->can_wait_first_touch);
  frames(1);
  ASSERT_EQ(tc->m_Key_Actions.size(), 83u);
  ASSERT_EQ(group->group_rend.size(), 83u);
  EXPECT_TRUE(tc->can_wait_first_touch) << "set at the end of the frame that made the keys";

  Object* slot_obj = s.find("/keyboard/Keys_Group/Keys_Pos");
  ASSERT_NE(slot_obj, nullptr);
  Transform* slots = &slot_obj->transform();
  // The index ties everything together: key i, child i of Keys_Pos, entry i of group_rend and the
  // object named i_key_root must all belong to the same key.
  for (int i = 0; i < 83; ++i) {
    game::Key_Action& k = key(i);
    EXPECT_EQ(k.object().name(), std::to_string(i) + "_key");
    EXPECT_EQ(k.object().tag(), "key0");
    EXPECT_EQ(k.transform().parent(), &group->transform());
    EXPECT_EQ(k.transform().local_position(), slots->child(i)->local_position());
    EXPECT_EQ(group->group_rend[static_cast<size_t>(i)].get(), &rend_of(k));
    Object* root = s.find("/keyboard/Keys_Group/" + std::to_string(i) + "_key_root");
    ASSERT_NE(root, nullptr) << i;
    EXPECT_EQ(root->transform().local_position(), slots->child(i)->local_position());
    EXPECT_LT(angle_between(root->transform().local_rotation(), euler(0, 180, 0)), 0.01f);
  }
  // Wide keys come from their own templates: the space bar is the widest.
  EXPECT_GT(key(78).transform().local_scale().x, 5 * key(0).transform().local_scale().x);
  // No two slots overlap.
  for (int a = 0; a < 83; ++a)
    for (int b = a + 1; b < 83; ++b)
      EXPECT_GT(glm::length(key(a).orgin_pos - key(b).orgin_pos), 0.5f) << a << " " << b;
  EXPECT_EQ(tc->keyboard_name, "keyboard");
  EXPECT_NE(s.find("/keyboard"), nullptr) << "the body is renamed after the keyboard";
}

TEST_F(LevelFragments, KeyboardNameCarriesTheSuffix) {
  // The suffix has to be stored before load(), since the names are settled while the level starts
  // up.
  engine_->prefs().set_string("keyboard_num", "@4");
  Scene& s = load();
  frames(1);
  EXPECT_EQ(tc->keyboard_name, "keyboard@4");
  EXPECT_EQ(group->keyboard_num_str, "@4");
  EXPECT_NE(s.find("/keyboard@4"), nullptr);
}

TEST(KeysSwarmMeasure, StallsAndZeroFramesKeepTheSweep) {
  auto e = make_game_engine();
  Scene& s = load_text(*e, R"({"objects": [{"name": "G", "components": [{"class": "Keys_Group"}]}]})");
  auto* g = s.find_instance<game::Keys_Group>();
  ASSERT_NE(g, nullptr);
  struct Case {
    float frame_time;
    bool measures;
    int frames;
  };
  const Case cases[] = {
      {0.02f, true, 2000},  // 50 frames a second: 40 s of frames
      {0.5f, true, 80},
      {1.0f, true, 40},
      // Whole rates stored as float frame times give their whole number.
      {1.0f / 60.0f, true, 2400},
      {1.0f / 30.0f, true, 1200},
      {1.0f / 144.0f, true, 5760},
      {1.0f / 59.5f, true, 2360},  // a rate below 60 is still cut to 59
      {1.5f, false, 0},  // a stall over a second would make a sweep of 0 frames
      {60.0f, false, 0},
      {0.0f, false, 0},  // 1 / 0
      {-0.1f, false, 0},
      {std::numeric_limits<float>::quiet_NaN(), false, 0},
  };
  for (const Case& c : cases) {
    g->sec_frame_count = 1234;
    g->key_focus_trans_move_forward_dis_fac = 0.5f;
    EXPECT_EQ(g->measure_sweep(c.frame_time), c.measures) << c.frame_time;
    if (c.measures) {
      EXPECT_EQ(g->sec_frame_count, c.frames) << c.frame_time;
      EXPECT_FLOAT_EQ(g->key_focus_trans_move_forward_dis_fac, 20.0f / static_cast<float>(c.frames));
    } else {
      EXPECT_EQ(g->sec_frame_count, 1234) << c.frame_time;
      EXPECT_FLOAT_EQ(g->key_focus_trans_move_forward_dis_fac, 0.5f);
    }
  }
}

TEST_F(LevelFragments, ColouringStartedDuringAStallKeepsTheStartUpSweep) {
  load();
  frames(2);
  const int measured = group->sec_frame_count;
  EXPECT_EQ(measured, 2400);  // 40 s at 60 frames a second
  engine_->set_frame_dt(2.0f);
  group->Group_Clr();
  frames(3);
  EXPECT_EQ(group->sec_frame_count, measured);
  // The point still moves on finite values.
  const Vec3 p = group->key_focus_trans->local_position();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  EXPECT_GE(p.z, 10.0f);
  EXPECT_LE(p.z, 30.0f + 1e-3f);
}

TEST_F(LevelFragments, AttractionPointSweepsAndTurns) {
  load();
  frames(2);
  group->sec_frame_count = 100;
  group->key_focus_trans_move_forward_dis_fac = 20.0f / 100;
  group->Group_Clr();
  // Colouring re-measures at 1/60 s frames; pin a short sweep afterwards.
  group->sec_frame_count = 100;
  group->key_focus_trans_move_forward_dis_fac = 0.2f;
  float lo = 1e9f, hi = -1e9f;
  const Quat before = group->key_focus_root_trans->rotation();
  // At 0.2 units a frame, 250 frames cover 50 units, enough to reach both ends of the 20-unit
  // range from any start. The extremes may miss an end by up to one step, hence the 0.25
  // tolerance.
  for (int i = 0; i < 250; ++i) {
    frames(1);
    const Vec3 p = group->key_focus_trans->local_position();
    lo = std::min(lo, p.z);
    hi = std::max(hi, p.z);
    // Height follows depth in a straight line: z = 10 gives y = 3 and z = 30 gives y = 11.
    EXPECT_NEAR(p.y, (p.z - 10) * 0.4f + 3, 1e-4f);
    EXPECT_FLOAT_EQ(group->key_focus_trans_move_up_dis, p.y);
  }
  EXPECT_NEAR(lo, 10.0f, 0.25f);
  EXPECT_NEAR(hi, 30.0f, 0.25f);
  // Turning in the negative sense about z: 23.75..33.75 degrees a second.
  const float turned = angle_between(before, group->key_focus_root_trans->rotation());
  // 250 frames last about 4.17 s, so the turn lies between roughly 96 and 142 degrees. That stays
  // under 180, beyond which the angle between two rotations would shrink again.
  EXPECT_GT(turned, 250 / 60.0f * 23.0f);
  EXPECT_LT(turned, 250 / 60.0f * 34.0f);
  // Negative about z: up turns toward +x (clockwise as the camera sees it).
  EXPECT_GT((group->key_focus_root_trans->rotation() * Vec3(0, 1, 0)).x, 0.0f);
}

TEST_F(LevelFragments, RightAnswerSpeedDecaysBackToOne) {
  load();
  frames(2);
  group->Group_Clr();
  group->key_focus_root_trans_rot_speed = 1.5f;
  frames(60);
  EXPECT_NEAR(group->key_focus_root_trans_rot_speed, 1.5f - 0.1f, 0.01f);
  // The speed loses 0.1 a second, so it reaches 1 after 5 s. Six seconds without a stop would
  // leave 0.9; the lower bound below shows that the decay ends at 1, give or take one small step.
  frames(60 * 5);
  EXPECT_LE(group->key_focus_root_trans_rot_speed, 1.0f);
  EXPECT_GT(group->key_focus_root_trans_rot_speed, 0.99f);
}

TEST_F(LevelFragments, ColoursFollowTheTimersOfTheController) {
  load_and_release();
  group->Group_Clr();
  frames(120);
  // Normal: bright rainbow, opaque.
  for (auto& r : group->group_rend) {
    const Color c = r->material().color();
    EXPECT_FLOAT_EQ(c.a, 1.0f);
    EXPECT_GT(std::max({c.r, c.g, c.b}), 0.1f);
  }
  // Wrong answer: dark, and the timer is counted down.
  // The colours change every second frame, so the 0.4 s timer lasts 48 frames.
  tc->keys_black_clr_tim = 0.4f;
  // 46 frames are 23 colour changes, which take about 0.38 s off the timer and leave it just above
  // zero. The 4 frames further down carry it past the end.
  frames(46);
  for (auto& r : group->group_rend) EXPECT_LT(glm::length(Vec3(r->material().color())), 0.05f);
  EXPECT_GT(tc->keys_black_clr_tim, 0.0f);
  frames(4);
  EXPECT_LE(tc->keys_black_clr_tim, 0.0f);
  // Right answer: one hue for all keys, and the pending hue shift is dropped.
  tc->keys_pure_clr_tim = 0.5f;
  tc->change_group_hsv_h = true;
  // 40 frames make about 20 colour changes, or 0.33 s of the 0.5 s, so the single hue is still
  // showing when the colours are read.
  frames(40);
  EXPECT_FALSE(tc->change_group_hsv_h);
  float h0 = -1;
  for (auto& r : group->group_rend) {
    float h, s, v;
    rgb_to_hsv(r->material().color(), h, s, v);
    // Hues are not negative, so -1 means no reference yet and the first key supplies it.
    if (h0 < 0) h0 = h;
    EXPECT_NEAR(h, h0, 0.03f);
  }
}

}  // namespace
}  // namespace kc::test
