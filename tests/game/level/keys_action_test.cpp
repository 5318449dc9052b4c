/*
 * Checks the keys of a level fragment: which face they wear, and how they hover as the answer, get
 * attracted, jerk after an answer and fly home. Preferences and files are set up before the
 * fragment loads, since the faces are picked from them at that point. Motion tests begin with the
 * keys already released, then call a key's own methods or the level's feedback routine and step
 * frames. Some values are read straight after a call, before a physics step can change them, so an
 * added frame may break such a check.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/physics/rigidbody.hpp"
#include "engine/render/assets.hpp"
#include "tests/game/level/keys_fixture.hpp"

namespace kc::test {

// Reads a renderer's tint after the keys' late updates, when the frame is drawn.
class Keys_Tint_Probe : public Behaviour {
 public:
  // While this is unset or its renderer has been removed, `seen` keeps its last value.
  Ref<MeshRenderer> watched;
  Color seen{0};
  void late_update() override {
    if (MeshRenderer* r = watched.get()) seen = r->material().color();
  }
};
KC_REFLECT(Keys_Tint_Probe) { c.field("watched", &Keys_Tint_Probe::watched); }

namespace {

// One sample is enough because the test images have a single colour; a 40 x 20 image is read at
// (20, 10).
Color32 centre_pixel(const Texture& t) { return t.pixel(t.width() / 2, t.height() / 2); }

// Which face a key of keyboard @2 shows in its slot, before the start and
// after its way home, for each state of the store and the data folder.
TEST_F(LevelFragments, SlotFacesComeFromCollectionAndFiles) {
  auto& p = engine_->prefs();
  auto& f = engine_->files();
  // This string is the suffix of both the preference and the file name, so key 3 of this keyboard
  // is "3@2" in either place.
  p.set_string("keyboard_num", "@2");
  // 3: collected and painted. 4: collected, no file. 5: collected, damaged
  // file. 6: collected, a file whose header claims 30000 x 30000. 7: not
  // collected, yet a file exists. 8: collected on another keyboard only.
  for (int k : {3, 4, 5, 6}) p.set_int(std::to_string(k) + "@2", 1);
  // There is no suffix here, so "8@2" stays unset and key 8 must count as uncollected on this
  // keyboard.
  p.set_int("8", 1);
  ASSERT_TRUE(f.write_all("3@2", solid_png(40, 20, 10, 200, 30), nullptr));
  auto good = solid_png(16, 16, 1, 2, 3);
  std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  ASSERT_TRUE(f.write_all("5@2", cut, nullptr));
  auto huge = solid_png(8, 8, 1, 2, 3);
  // Patch the IHDR width and height (bytes 16..23) to 30000.
  for (int i : {16, 20}) {
    // PNG stores sizes with the high byte first. The upper two bytes are already zero for a size
    // of 8, so writing 0x75 and 0x30 gives 0x7530, which is 117 * 256 + 48 = 30000.
    huge[static_cast<size_t>(i + 2)] = 0x75;
    huge[static_cast<size_t>(i + 3)] = 0x30;
  }
  ASSERT_TRUE(f.write_all("6@2", huge, nullptr));
  ASSERT_TRUE(f.write_all("7@2", solid_png(8, 8, 255, 0, 0), nullptr));
  load();
  frames(3);

  auto plain = key(0).key0_tex;
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(texture_asset_name(plain.get()), "faces/plain.png");

  game::Key_Action& painted = key(3);
  ASSERT_NE(painted.this_key_tex, nullptr);
  // Unequal sides would reveal a swapped width and height.
  EXPECT_EQ(painted.this_key_tex->width(), 40);
  EXPECT_EQ(painted.this_key_tex->height(), 20);
  EXPECT_EQ(centre_pixel(*painted.this_key_tex), (Color32{10, 200, 30, 255}));
  EXPECT_TRUE(painted.this_key_tex->mipmaps());
  EXPECT_EQ(rend_of(painted).material().main_texture, painted.this_key_tex);

  // Collected keys without a usable file fall back to the stock face. The comparison is by
  // pointer, so the key must share the library's texture at its own index and not hold a copy.
  for (int stock : {4, 5, 6}) {
    EXPECT_EQ(key(stock).this_key_tex, texs->texs[static_cast<size_t>(stock)]) << stock;
    EXPECT_EQ(rend_of(key(stock)).material().main_texture, texs->texs[static_cast<size_t>(stock)]) << stock;
  }
  // Key 7 shows that the collection flag decides: a file alone does not change the face. Keys 0
  // and 82 are the two ends of the key range.
  for (int uncollected : {7, 8, 0, 82}) {
    EXPECT_EQ(key(uncollected).this_key_tex, key(uncollected).key0_tex) << uncollected;
    EXPECT_EQ(rend_of(key(uncollected)).material().main_texture, key(uncollected).key0_tex) << uncollected;
  }

  // Released: every key shows its plain face. Home again: its own face.
  tc->can_keys_mag = true;
  frames(2);
  // Keys 3 and 4 have faces of their own and must drop them on release; key 7 was plain all along.
  for (int k : {3, 4, 7}) {
    EXPECT_EQ(rend_of(key(k)).material().main_texture, key(k).key0_tex) << k;
    EXPECT_TRUE(key(k).can_mag_by);
    EXPECT_FALSE(key(k).rig->is_kinematic) << "released keys are bodies of the swarm";
    EXPECT_EQ(key(k).transform().parent(), nullptr);
  }
  for (int k : {3, 4, 7}) key(k).Keys_Back_To_Keyboard();
  // 90 frames are 1.5 s, longer than the flight home, so the face is checked after landing.
  frames(90);
  for (int k : {3, 4, 7}) {
    EXPECT_EQ(rend_of(key(k)).material().main_texture, key(k).this_key_tex) << k;
    EXPECT_EQ(key(k).transform().parent(), &group->transform());
  }
}

TEST_F(LevelFragments, BodyFaceFollowsItsFlagAndFile) {
  struct Case {
    bool flag;
    bool file;
    bool damaged;
    // "stock" and "kept" share one check below: without the flag the body keeps the face it came
    // with, which is the same stock texture 83.
    const char* expect;  // "painted", "stock", "kept"
  };
  const Case cases[] = {
      {true, true, false, "painted"},
      {true, false, false, "stock"},
      {true, true, true, "stock"},
      {false, true, false, "kept"},
  };
  for (const Case& c : cases) {
    // The last case needs "83@1" unset although earlier cases set it, so no state may carry over.
    restart();
    engine_->prefs().set_string("keyboard_num", "@1");
    if (c.flag) engine_->prefs().set_int("83@1", 1);
    if (c.file) {
      auto bytes = solid_png(64, 32, 200, 100, 50);
      // The closing PNG chunk takes 12 bytes, so dropping 30 also removes 18 bytes from what
      // precedes it.
      if (c.damaged) bytes.resize(bytes.size() - 30);
      ASSERT_TRUE(engine_->files().write_all("83@1", bytes, nullptr));
    }
    Scene& s = load();
    frames(1);
    Object* body = s.find("/keyboard@1/Body");
    ASSERT_NE(body, nullptr);
    auto tex = body->get_component<MeshRenderer>()->material().main_texture;
    ASSERT_NE(tex, nullptr);
    const std::string what = c.expect;
    if (what == "painted") {
      EXPECT_EQ(tex->width(), 64);
      EXPECT_EQ(centre_pixel(*tex), (Color32{200, 100, 50, 255}));
    } else {
      EXPECT_EQ(tex, texs->texs[83]) << what;
      EXPECT_EQ(texture_asset_name(tex.get()), "faces/83.png");
    }
  }
}

TEST_F(LevelFragments, AnswerKeyHoversOverTheCubeInPlainColours) {
  load_and_release();
  group->Group_Clr();
  Object* cube = engine_->scene()->find("/Cube");
  // Moving the cube off the origin proves that the hover point follows it: the key must settle at
  // (4, 1.75, 0).
  cube->transform().set_position(Vec3(4, 0, 0));
  game::Key_Action& k = key(12);
  k.Be_Answer(true);
  EXPECT_TRUE(k.be_answer_now);
  EXPECT_TRUE(k.rig->is_kinematic);
  auto* probe = engine_->scene()->create_object("probe")->add_component<Keys_Tint_Probe>();
  probe->watched = &rend_of(k);
  // Key 13 is the control. If it were white too, a white answer key would prove nothing about the
  // colouring.
  auto* other = engine_->scene()->create_object("probe2")->add_component<Keys_Tint_Probe>();
  other->watched = &rend_of(key(13));
  frames(180);
  EXPECT_LT(glm::length(k.transform().position() - Vec3(4, 1.75f, 0)), 0.01f);
  EXPECT_LT(angle_between(k.transform().rotation(), euler(0, 180, 0)), 0.5f);
  // The colouring tints every key, but the answer is white when drawn.
  EXPECT_EQ(probe->seen, Color(1, 1, 1, 1));
  EXPECT_NE(other->seen, Color(1, 1, 1, 1));
  // No attraction while it hovers.
  EXPECT_EQ(k.rig->pending().force, Vec3(0));

  // Released: thrown backward, dynamic again, plain face.
  rend_of(k).material().main_texture = texs->texs[12];
  k.Be_Answer(false);
  EXPECT_FALSE(k.be_answer_now);
  EXPECT_FALSE(k.rig->is_kinematic);
  const Vec3 v = k.rig->velocity();
  EXPECT_EQ(v.z, -15.0f);
  EXPECT_GE(v.x, -10.0f);
  EXPECT_LE(v.x, 9.0f);
  EXPECT_GE(v.y, 5.0f);
  EXPECT_LE(v.y, 9.0f);
  EXPECT_EQ(v.x, std::round(v.x));
  EXPECT_EQ(v.y, std::round(v.y));
  EXPECT_EQ(rend_of(k).material().main_texture, k.key0_tex);
}

TEST_F(LevelFragments, ThrowsCoverTheirWholeIntegerRanges) {
  load_and_release();
  std::map<int, int> xs, ys;
  // With 20 possible x values, 600 throws make missing one practically impossible if they are
  // evenly drawn. No frame runs in between, so the velocity is read exactly as thrown.
  for (int i = 0; i < 600; ++i) {
    key(1).Be_Answer(true);
    key(1).Be_Answer(false);
    xs[static_cast<int>(key(1).rig->velocity().x)]++;
    ys[static_cast<int>(key(1).rig->velocity().y)]++;
  }
  EXPECT_EQ(xs.size(), 20u);
  EXPECT_EQ(xs.begin()->first, -10);
  EXPECT_EQ(xs.rbegin()->first, 9);
  EXPECT_EQ(ys.size(), 5u);
  EXPECT_EQ(ys.begin()->first, 5);
  EXPECT_EQ(ys.rbegin()->first, 9);
}

TEST_F(LevelFragments, AttractionFollowsEachKeysOwnPeriod) {
  load_and_release();
  game::Key_Action& k = key(20);
  int on = 0, redraws = 0;
  for (int i = 0; i < 1200; ++i) {
    // The period must be read before the frame, because the key may replace it during that frame.
    // With period 50, frame 100 gives remainder 0: the key is attracted and draws a new period,
    // say 60. Frame 101 then gives 101 % 60 = 41 and the attraction is off again.
    const int p = k.random_active_tim_fac;
    frames(1);
    const auto r = static_cast<int>(engine_->time().frame_count % static_cast<unsigned long long>(p));
    EXPECT_EQ(k.can_fixedupdate_mag, r < 4) << "frame " << engine_->time().frame_count;
    on += k.can_fixedupdate_mag;
    if (r == 0) {
      ++redraws;
      EXPECT_GE(k.random_active_tim_fac, 40);
      EXPECT_LT(k.random_active_tim_fac, 80);
    } else {
      EXPECT_EQ(k.random_active_tim_fac, p);
    }
  }
  EXPECT_GT(redraws, 5);
  // Even full bursts of 4 frames at the shortest period of 40 would only reach a tenth, and a
  // redraw usually cuts a burst short.
  EXPECT_LT(on, 1200 / 10);
  // Keys do not share one rhythm.
  std::set<int> periods;
  for (int i = 0; i < 83; ++i) periods.insert(key(i).random_active_tim_fac);
  EXPECT_GT(periods.size(), 10u);
}

TEST_F(LevelFragments, FeedbackWaveStartsOneKeyPerFrame) {
  for (bool right : {true, false}) {
    restart();
    load_and_release();
    // Frame numbers at which a key was first seen stopped and then attracted again; -1 means not
    // yet.
    std::vector<long> stopped(83, -1), resumed(83, -1);
    tc->start_routine(tc->Key_Group_right_wrong_actions(right));
    if (right) {
      EXPECT_FLOAT_EQ(tc->keys_pure_clr_tim, 0.5f);
      EXPECT_FLOAT_EQ(group->key_focus_root_trans_rot_speed, 1.5f);
    } else {
      EXPECT_FLOAT_EQ(tc->keys_black_clr_tim, 0.4f);
    }
    // The wave needs 83 frames to reach the last key, which leaves 57 for that key to finish its
    // jerk.
    for (long f = 1; f <= 140; ++f) {
      frames(1);
      for (int i = 0; i < 83; ++i) {
        if (stopped[static_cast<size_t>(i)] < 0 && !key(i).can_mag_by) stopped[static_cast<size_t>(i)] = f;
        if (stopped[static_cast<size_t>(i)] >= 0 && resumed[static_cast<size_t>(i)] < 0 && key(i).can_mag_by)
          resumed[static_cast<size_t>(i)] = f;
      }
    }
    for (int i = 0; i < 83; ++i) {
      ASSERT_GE(stopped[static_cast<size_t>(i)], 0) << i;
      ASSERT_GE(resumed[static_cast<size_t>(i)], 0) << i;
      if (i > 0) {
        EXPECT_EQ(stopped[static_cast<size_t>(i)], stopped[static_cast<size_t>(i - 1)] + 1) << "key " << i;
      }
      // The jerk lasts 0.1 s (wrong) or 0.1..0.2 s (right) of 0.02 s physics
      // steps, seen at frame ends: within a step and a frame of that.
      const float held = static_cast<float>(resumed[static_cast<size_t>(i)] - stopped[static_cast<size_t>(i)]) / 60.0f;
      // At 60 frames a second the lower bound allows 5 frames (0.083 s) but not 4. The upper bound
      // allows 9 frames for a wrong answer and 15 for a right one.
      EXPECT_GE(held, 0.1f - 0.02f - 1e-3f) << i;
      EXPECT_LE(held, (right ? 0.2f : 0.1f) + 0.02f + 2 / 60.0f) << i;
    }
  }
}

TEST_F(LevelFragments, JerkPullsOrPushesAndStopsFarKeys) {
  load_and_release();
  Transform& focus = *group->key_focus_trans;
  game::Key_Action& near_key = key(30);
  game::Key_Action& far_key = key(31);
  near_key.transform().set_position(focus.position() + Vec3(3, 0, 0));
  far_key.transform().set_position(focus.position() + Vec3(0, 150, 0));
  // A moving start makes the dead stop visible.
  far_key.rig->set_velocity(Vec3(5, 5, 5));
  // The regular attraction is switched off on both keys, so that the pending force comes from the
  // jerk alone.
  near_key.can_fixedupdate_mag = false;
  far_key.can_fixedupdate_mag = false;
  near_key.random_active_tim_fac = 1000000;  // no burst during the check
  near_key.Do_Right_Wrong_Action(true, Vec3(0));
  far_key.Do_Right_Wrong_Action(true, Vec3(0));
  const Vec3 f = near_key.rig->pending().force;
  EXPECT_LT(f.x, -25.0f + 1e-3f) << "pulled toward the point";
  EXPECT_GT(f.x, -40.0f - 1e-3f);
  EXPECT_EQ(far_key.rig->velocity(), Vec3(0)) << "more than 100 units away: it stops dead";

  // Wrong: pushed away from the swarm's centre with 80.
  game::Key_Action& pushed = key(32);
  pushed.random_active_tim_fac = 1000000;
  pushed.can_fixedupdate_mag = false;
  // The key is straight above the centre passed in below, so the whole push lies along y.
  pushed.transform().set_position(focus.position() + Vec3(0, 2, 0));
  pushed.Do_Right_Wrong_Action(false, focus.position() + Vec3(0, -2, 0));
  EXPECT_NEAR(pushed.rig->pending().force.y, 80.0f, 1e-3f);
}

TEST_F(LevelFragments, KeysStreamHomeIntoTheirSlots) {
  load_and_release();
  game::Key_Action& k = key(40);
  k.transform().set_position(Vec3(30, -20, 15));
  k.transform().set_rotation(euler(30, 60, 90));
  // The key raises this flag to let the next one start, so it is cleared first to catch the
  // moment.
  tc->key_has_already_back = false;
  k.Keys_Back_To_Keyboard();
  EXPECT_TRUE(k.rig->is_kinematic);
  // The key is reparented at once, so the positions read below are relative to the keyboard, like
  // `orgin_pos`.
  EXPECT_EQ(k.transform().parent(), &group->transform());
  EXPECT_FALSE(k.can_mag_by);
  int signal_frame = -1;
  float nearest_front = 1e9f;
  for (int f = 1; f <= 70; ++f) {
    frames(1);
    if (signal_frame < 0 && tc->key_has_already_back) signal_frame = f;
    nearest_front = std::min(nearest_front, k.transform().local_position().z);
  }
  // About 0.05 s after it starts (its first step runs at once) the next key may go.
  EXPECT_GE(signal_frame, 2);
  EXPECT_LE(signal_frame, 4);
  EXPECT_LT(nearest_front, k.orgin_pos.z - 4.0f) << "it rises in front of its slot first";
  // Compared exactly, not within a tolerance: the flight must end by setting the slot's own pose,
  // or small errors would remain.
  EXPECT_EQ(k.transform().local_position(), k.orgin_pos);
  EXPECT_EQ(k.transform().local_rotation(), k.orgin_rot);
  EXPECT_EQ(rend_of(k).material().color(), Color(1, 1, 1, 1));
}

TEST_F(LevelFragments, OneLongFrameCannotSkipTheHomeSignal) {
  load_and_release();
  game::Key_Action& k = key(41);
  tc->key_has_already_back = false;
  // One frame of 0.8 s jumps far past the 0.05 s mark, so the signal must fire on passing that
  // time, not on hitting a narrow window. Three more frames bring the total to 3.2 s, enough to
  // land.
  engine_->set_frame_dt(0.8f);
  k.Keys_Back_To_Keyboard();
  frames(1);
  EXPECT_TRUE(tc->key_has_already_back);
  frames(3);
  EXPECT_EQ(k.transform().local_position(), k.orgin_pos);
}

}  // namespace
}  // namespace kc::test
