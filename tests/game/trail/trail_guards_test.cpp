// The guards around a try: one outcome and one rewind per try, a clean-up
// during a try that keeps the try whole, pads that steer the current craft,
// camera motions that never follow a removed craft.
#include <gtest/gtest.h>

#include "engine/ui/ui_elements.hpp"
#include "game/trail_game/collision_btn_ctrl.hpp"
#include "game/trail_game/destroy_self.hpp"
#include "game/trail_game/trail_cam_ctrl.hpp"
#include "tests/game/trail/trail_fixture.hpp"

using namespace kc;
using namespace kc::test;
using namespace kc::game;

namespace {

// Watches the recorder every frame: rewinds at once, replays started, and
// whether the step counter went back while recording ran.
struct Watch {
  // The fields start as if no try had been seen: with was_running false and last_step at -1, the
  // first sample can't report a step reset.
  int max_rewinds = 0, replays = 0;
  bool step_reset_while_recording = false;
  int last_step = -1;
  bool was_running = false;
  // Each test reads the values kept from the previous sample, so those are overwritten only after
  // both comparisons. A drop from step 200 to 0 counts as a reset only if start_react was set in
  // both samples; the same drop in the sample where a try starts is a new replay instead.
  void sample(const Record_And_Replay& r) {
    if (r.start_react && was_running && r.do_step < last_step) step_reset_while_recording = true;
    if (r.start_react && !was_running) ++replays;
    was_running = r.start_react;
    last_step = r.do_step;
    max_rewinds = std::max(max_rewinds, r.rewinding() ? 1 : 0);
  }
};

// Compares each pair once; an empty list or a single entry passes.
bool no_duplicates(const std::vector<Ref<Transform>>& l) {
  for (size_t i = 0; i < l.size(); ++i)
    for (size_t j = i + 1; j < l.size(); ++j)
      if (l[i] == l[j]) return false;
  return true;
}

// Winds a finished try all the way back: 1 is the slider's far end, and idle() then runs frames
// until neither a try nor a rewind is going on. A failed ASSERT leaves only this helper, so the
// calling test carries on after it.
void finish(TrailCourse& c) {
  c.rec.time_slider->set_value_without_notify(1.0f);
  ASSERT_TRUE(c.idle());
}

TEST(TrailGuards, OneOutcomeAndOneRewindPerTry) {
  struct Case {
    const char* name;
    std::function<void(TrailCourse&, Watch&)> run;
  };
  const Case cases[] = {
      {"current and pre-hero collide in one step",
       [](TrailCourse& c, Watch& w) {
         Transform& a = c.spawn_hero(Vec3(0, 5, 0));
         EXPECT_TRUE(c.try_running());
         while (c.rec.start_react) c.frames(1);
         finish(c);
         // The second craft meets the replayed first one head on.
         Transform& b = c.spawn_hero(Vec3(0, 5, 17), 180);
         EXPECT_TRUE(c.try_running());
         // The condition is evaluated before each frame, so sampling inside it shows the watch the
         // frames up to the rewind as well, not just those of the closing loop.
         EXPECT_TRUE(c.until([&] { w.sample(c.rec); return c.rec.rewinding(); }, 400));
         EXPECT_TRUE(c.collide(a).is_hit_sth);
         EXPECT_TRUE(c.collide(b).is_hit_sth);
       }},
      {"give-up twice in a frame, relive during the rewind",
       [](TrailCourse& c, Watch& w) {
         c.spawn_hero(Vec3(0, 5, -5));
         EXPECT_TRUE(c.try_running());
         c.frames(50);
         // No frame runs between the two calls, so the second arrives before the recorder has had
         // an update to act on the first.
         c.rec.Is_Dead();
         c.rec.Is_Dead();
         c.frames(3);
         c.rec.Relive();
       }},
      {"a pre-hero crashes a frame before the current hero meets its target",
       [](TrailCourse& c, Watch& w) {
         c.spawn_hero(Vec3(0, 5, 0));
         EXPECT_TRUE(c.try_running());
         while (c.rec.start_react) c.frames(1);
         finish(c);
         Transform& b = c.spawn_hero(Vec3(0, 5, 0));  // the same path again
         // A target in the way of the replayed first craft's path cannot be,
         // so its crash is made as a contact would make it.
         EXPECT_TRUE(c.try_running());
         // At x = 40 this copy of the wall stands well off the craft's path, so the craft can't
         // reach it by flying and the contact happens only when made by hand below.
         Object& target = *c.s.spawn(*c.s.find("/Wall"), Vec3(40, 5, 0), Quat(1, 0, 0, 0));
         c.collide(b).my_target_objs = {&target};
         c.frames(100);
         Transform& pre = *c.rec.hero_trans_list[0];
         // The flags are set by hand so that the contact starts from a craft marked as a hero with
         // no hit yet, whatever its replay left in them.
         c.collide(pre).is_hero = true;
         c.collide(pre).is_hit_sth = false;
         c.collide(pre).Contact_Begins(*c.s.find("/Wall"));
         // This frame puts the crash first. The target contact that follows comes too late to
         // complete the try: the target must not get a Destroy_Self, and the list must still hold
         // only the first craft.
         c.frames(1);
         c.collide(b).Contact_Begins(target);
         EXPECT_TRUE(c.until([&] { w.sample(c.rec); return c.rec.rewinding(); }, 10));
         c.frames(5);
         EXPECT_FALSE(target.get_component<Destroy_Self>());
         EXPECT_EQ(c.rec.hero_trans_list.size(), 1u);
       }},
      {"relive after a completed mission, no new hero",
       [](TrailCourse& c, Watch& w) {
         c.spawn_hero(Vec3(0, 5, 0));
         EXPECT_TRUE(c.try_running());
         while (c.rec.start_react) c.frames(1);
         finish(c);
         // The completed craft is no longer on a try, so neither call may start a rewind or drop
         // it from the list.
         c.rec.Relive();
         c.rec.Is_Dead();
         EXPECT_FALSE(c.rec.rewinding());
         EXPECT_EQ(c.rec.hero_trans_list.size(), 1u);
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TrailCourse c;
    Watch w;
    k.run(c, w);
    // The same watch goes on through the 800 frames after the case, so a late second rewind, a
    // step reset or a craft listed twice would still show up.
    c.rec.time_slider->set_value_without_notify(0.9f);
    for (int i = 0; i < 800; ++i) {
      w.sample(c.rec);
      c.frames(1);
    }
    EXPECT_LE(w.max_rewinds, 1);
    EXPECT_FALSE(w.step_reset_while_recording);
    EXPECT_TRUE(no_duplicates(c.rec.hero_trans_list));
  }
}

// A clean-up pressed during the third try keeps that try's trail and record.
TEST(TrailGuards, CleanUpDuringATryKeepsTheTryWhole) {
  TrailCourse c;
  for (float x : {0.0f, 5.0f}) {
    // Each craft gets a goal of its own straight ahead.
    Object* goal = c.s.spawn(*c.s.find("/Wall"), Vec3(x, 5, 12), Quat(1, 0, 0, 0));
    // The goal belongs to this craft alone, so the two tries end independently on parallel paths,
    // at x = 0 and x = 5.
    goal->transform().set_local_scale(Vec3(2, 2, 2));
    Transform& h = c.spawn_hero(Vec3(x, 5, 0));
    c.collide(h).my_target_objs = {goal};
    ASSERT_TRUE(c.try_running());
    while (c.rec.start_react) c.frames(1);
    finish(c);
    ASSERT_TRUE(c.rec.is_pre_hero(&h));
  }
  Transform& third = c.spawn_hero(Vec3(-5, 5, -5));
  ASSERT_TRUE(c.try_running());
  while (c.rec.start_react && c.rec.do_step < 200) c.frames(1);
  ASSERT_EQ(c.rec.do_step, 200) << "hit " << c.collide(third).is_hit_sth << " at " << third.position().x << "," << third.position().y << "," << third.position().z << " pre " << c.rec.total_hero_num;
  Trail_Ctrl* own = c.trail(third);
  c.rec.Clean_Old_Heros();
  EXPECT_EQ(c.rec.total_hero_num, 0);
  ASSERT_EQ(c.rec.trail_obj_list.size(), 1u);
  EXPECT_EQ(c.rec.trail_obj_list[0].get(), &own->transform());
  // A key is a block number times 1000000 plus the step. With both older craft gone the running
  // try belongs in block 1, so after 200 steps its newest key is 1000199 and nothing may remain at
  // 3000000, the start of the third block.
  EXPECT_TRUE(c.rec.now_hero_pos_dic.contains(1000000 + 199));
  EXPECT_FALSE(c.rec.now_hero_pos_dic.contains(3000000));
  while (c.rec.start_react && c.rec.do_step < 400) c.frames(1);
  ASSERT_EQ(c.rec.do_step, 400);
  EXPECT_TRUE(c.rec.now_hero_pos_dic.contains(1000000 + 399));
  // Steps 0 to 399 make exactly 400 keys: fewer would mean a gap, more would mean entries left
  // over from another block.
  EXPECT_EQ(c.rec.now_hero_pos_dic.size(), 400u);
  // A give-up winds it back along its own record.
  const Vec3 at100 = *c.rec.now_hero_pos_dic.find(1000000 + 100);
  c.rec.Is_Dead();
  c.rec.Slider_Point_Action(true);
  // The slider gives the share of the try to wind back: 0.75 of 400 steps is 300, which leaves
  // step 100. The craft must then stand exactly where it was recorded at that step, with the same
  // trail object.
  c.rec.time_slider->set_value_without_notify(0.75f);
  c.frames(150);
  EXPECT_EQ(c.rec.do_step, 100);
  EXPECT_EQ(third.position(), at100);
  EXPECT_EQ(c.trail(third), own);
  c.rec.Slider_Point_Action(false);
  c.rec.time_slider->set_value_without_notify(1.0f);
  ASSERT_TRUE(c.until([&] { return c.rec.start_react; }, 500));
  // Completed after the clean-up: the only pre-hero, its keys in block 1.
  c.s.spawn(*c.s.find("/Wall"), Vec3(-5, 5, 20), Quat(1, 0, 0, 0))->set_name("Goal");
  c.collide(third).my_target_objs = {c.s.find("/Goal")};
  while (c.rec.start_react) c.frames(1);
  ASSERT_EQ(c.rec.total_hero_num, 1);
  // Only one pre-hero exists, so the size of the whole record is its step count. With 300 entries
  // the keys would run from 1000000 to 1000299, and 1000300 must be absent.
  const int s = int(c.rec.hero_pos_dic.size());
  EXPECT_TRUE(c.rec.hero_pos_dic.contains(1000000));
  EXPECT_TRUE(c.rec.hero_pos_dic.contains(1000000 + s - 1));
  EXPECT_FALSE(c.rec.hero_pos_dic.contains(1000000 + s));
}

TEST(TrailGuards, PadsSteerTheCurrentCraftNotTheFirst) {
  TrailCourse c;
  Object* pad = c.s.create_object("left");
  auto* btn = pad->add_component<Collision_Btn_Ctrl>();
  Object* leg = c.s.create_object("Leg");
  leg->set_tag("leg");
  Object* stone = c.s.create_object("Stone");
  Transform& a = c.spawn_hero(Vec3(0, 5, 0));
  ASSERT_TRUE(c.try_running());
  c.frames(1);
  EXPECT_EQ(btn->my_btn_name, "left");
  EXPECT_EQ(btn->shipCtrl.get(), &c.ship(a));
  while (c.rec.start_react) c.frames(1);
  finish(c);
  Transform& b = c.spawn_hero(Vec3(6, 5, 0));
  ASSERT_TRUE(c.try_running());
  const Quat b0 = b.rotation();
  // One second of "left" held; something else in the pad does nothing.
  for (int i = 0; i < 50; ++i) {
    // The trigger calls are made directly, so no collider has to overlap the pad. The stone goes
    // first each frame to show that it neither steers nor blocks the leg after it.
    btn->on_trigger_stay(*stone);
    btn->on_trigger_stay(*leg);
    c.frames(1);
  }
  const float turned = glm::degrees(glm::angle(glm::inverse(b0) * b.rotation()));
  // 50 frames of 0.02 s are one second, so 30 degrees means 0.6 degrees a frame; the tolerance is
  // a little over one frame's turn.
  EXPECT_NEAR(turned, 30.0f, 0.7f);
  // The first craft follows its record exactly.
  const Vec3* rec_a = c.rec.hero_pos_dic.find(1000000 + c.rec.do_step);
  ASSERT_NE(rec_a, nullptr);
  EXPECT_EQ(a.position(), *rec_a);
}

TEST(TrailGuards, CameraMotionsEndWithTheirCraftAndOneRunsAtATime) {
  TrailCourse c;
  Object* rig = c.s.create_object("Rig");
  Object* cam = c.s.create_object("Cam");
  Object* pivot = c.s.create_object("Pivot");
  Object* goal = c.s.create_object("Goal", pivot);
  goal->transform().set_local_position(Vec3(0, 0, -8));
  auto* ctrl = rig->add_component<Trail_Cam_Ctrl>();
  ctrl->cam_trans = &cam->transform();
  ctrl->cam_dele_root = &pivot->transform();
  ctrl->cam_dele_trans = &goal->transform();
  c.frames(1);
  Object* a = c.s.create_object("A");
  Object* b = c.s.create_object("B");
  a->transform().set_position(Vec3(-20, 6, 0));
  b->transform().set_position(Vec3(20, 6, 0));
  ctrl->Cam_Motion_For_Spawn_New_Monster(&a->transform());
  c.frames(5);
  // The first motion is still running here. Were both to go on, the pivot would be pulled back
  // towards x = -20 in some frames, so it is checked against the second craft in every one.
  ctrl->Cam_Motion_For_Spawn_New_Monster(&b->transform());
  for (int i = 0; i < 20; ++i) {
    c.frames(1);
    ASSERT_EQ(pivot->transform().position(), b->transform().position());
  }
  EXPECT_TRUE(ctrl->scripted_motion_running());
  c.s.remove(*b);
  c.frames(3);
  // The first craft still exists at this point, so this also shows that its replaced motion does
  // not resume.
  EXPECT_FALSE(ctrl->scripted_motion_running());
  // The finished-craft motion stops the same way.
  ctrl->Cam_Motion_For_Finish_A_Monster(&a->transform());
  c.frames(2);
  EXPECT_EQ(ctrl->motion_type, 2);
  c.s.remove(*a);
  c.frames(3);
  EXPECT_FALSE(ctrl->scripted_motion_running());
}

}  // namespace
