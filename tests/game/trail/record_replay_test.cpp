// Tries on the fixture course through the real recorder: a completed
// mission becomes a pre-hero that replays its exact path, a crash winds the
// try back and it is flown again, later craft crash into earlier trails, and
// the guards that keep one outcome and one rewind per try.
#include <gtest/gtest.h>

#include <map>

#include "engine/ui/ui_elements.hpp"
#include "tests/game/trail/trail_fixture.hpp"

using namespace kc;
using namespace kc::test;
using namespace kc::game;

namespace {

// Flies a craft from the start straight at the target (20 ahead) and lets
// the completed mission wind back to the idle recorder. Returns the craft
// and its frame-end positions by step.
struct Mission {
  Transform* hero = nullptr;
  std::map<int, Vec3> path;
  int steps = 0;
};

Mission complete_mission(TrailCourse& c, Vec3 from) {
  Mission m;
  m.hero = &c.spawn_hero(from);
  EXPECT_TRUE(c.try_running());
  while (c.rec.start_react) {
    c.frames(1);
    if (c.rec.start_react) m.path[c.rec.do_step] = m.hero->position();
  }
  m.steps = int(c.rec.now_hero_pos_dic.size() + c.rec.hero_pos_dic.size());
  c.rec.time_slider->set_value_without_notify(1.0f);
  EXPECT_TRUE(c.idle());
  return m;
}

TEST(RecordReplay, FirstMissionMovesItsKeysToThePreHeroRecord) {
  TrailCourse c;
  Mission m = complete_mission(c, Vec3(0, 5, 0));
  ASSERT_EQ(c.rec.total_hero_num, 1);
  ASSERT_EQ(c.rec.hero_trans_list.size(), 1u);
  EXPECT_TRUE(c.rec.now_hero_pos_dic.empty());
  const int s = int(c.rec.hero_pos_dic.size());
  EXPECT_GT(s, 150);  // some three seconds of flight
  EXPECT_TRUE(c.rec.hero_pos_dic.contains(1000000));
  EXPECT_TRUE(c.rec.hero_pos_dic.contains(1000000 + s - 1));
  EXPECT_FALSE(c.rec.hero_pos_dic.contains(1000000 + s));
  // The target shrinks away.
  c.frames(40);
  EXPECT_TRUE(c.s.find("/Target") == nullptr || c.s.find("/Target")->pending_removal());
  // The finished craft flies on; its trail is re-tagged.
  EXPECT_TRUE(c.ship(*m.hero).start_act);
  EXPECT_EQ(c.trail(*m.hero)->object().tag(), "trail");
  // The next try records in the second block.
  Transform& next = c.spawn_hero(Vec3(6, 5, 0));
  ASSERT_TRUE(c.try_running());
  c.frames(5);
  EXPECT_TRUE(c.rec.now_hero_pos_dic.contains(2000000));
  EXPECT_FALSE(c.rec.now_hero_pos_dic.contains(1000000));
  EXPECT_EQ(c.rec.hero_trans.get(), &next);
}

TEST(RecordReplay, PreHeroReplaysItsPathBitForBit) {
  TrailCourse c;
  Mission m = complete_mission(c, Vec3(0, 5, 0));
  c.spawn_hero(Vec3(6, 5, 0));
  ASSERT_TRUE(c.try_running());
  int compared = 0;
  while (c.rec.start_react && c.rec.do_step < m.steps - 1) {
    c.frames(1);
    auto it = m.path.find(c.rec.do_step);
    if (it == m.path.end()) continue;
    const Vec3 p = m.hero->position();
    ASSERT_EQ(p.x, it->second.x) << "step " << c.rec.do_step;
    ASSERT_EQ(p.y, it->second.y) << "step " << c.rec.do_step;
    ASSERT_EQ(p.z, it->second.z) << "step " << c.rec.do_step;
    ++compared;
  }
  EXPECT_GT(compared, 150);
}

TEST(RecordReplay, CrashWindsTheTryBackAndItIsFlownAgain) {
  TrailCourse c;
  Transform& h = c.spawn_hero(Vec3(0, 5, 8), -90);  // toward the wall, 11.5 to the left
  ASSERT_TRUE(c.try_running());
  c.frames(1);
  ASSERT_TRUE(c.rec.now_hero_pos_dic.contains(1000000));
  const Vec3 first = *c.rec.now_hero_pos_dic.find(1000000);
  ASSERT_TRUE(c.until([&] { return c.rec.rewinding(); }, 400));
  const int crashed_at = c.collide(h).stuck_step_num_rem;
  EXPECT_GT(crashed_at, 100);
  EXPECT_FALSE(c.ship(h).start_act);
  EXPECT_TRUE(c.rec.time_slider->object().active_self());
  c.rec.time_slider->set_value_without_notify(0.8f);
  ASSERT_TRUE(c.until([&] { return c.rec.start_react; }, 1000));
  // Flown again from its first pose, the old record gone.
  EXPECT_TRUE(c.ship(h).start_act);
  EXPECT_FALSE(c.collide(h).is_hit_sth);
  EXPECT_EQ(c.collide(h).stuck_step_num_rem, 0);
  EXPECT_FALSE(c.rec.time_slider->object().active_self());
  c.frames(1);
  ASSERT_TRUE(c.rec.now_hero_pos_dic.contains(1000000));
  EXPECT_EQ(*c.rec.now_hero_pos_dic.find(1000000), first);
  EXPECT_LE(c.rec.now_hero_pos_dic.size(), 2u);
  // And it crashes at the same step again.
  ASSERT_TRUE(c.until([&] { return c.rec.rewinding(); }, 400));
  EXPECT_EQ(c.collide(h).stuck_step_num_rem, crashed_at);
}

TEST(RecordReplay, LaterCraftCrashesIntoAnEarlierTrail) {
  TrailCourse c;
  Mission m = complete_mission(c, Vec3(0, 5, 0));
  // Across the first craft's path, reaching it two seconds in.
  Transform& second = c.spawn_hero(Vec3(-10, 5, 6), 90);
  ASSERT_TRUE(c.try_running());
  ASSERT_TRUE(c.until([&] { return c.rec.rewinding(); }, 400));
  EXPECT_TRUE(c.collide(second).is_hit_sth);
  EXPECT_FALSE(c.ship(second).start_act);
  EXPECT_NEAR(second.position().x, 0, 0.8f);
  EXPECT_EQ(c.rec.total_hero_num, 1);
  EXPECT_FALSE(c.rec.is_pre_hero(&second));
  (void)m;
}

TEST(RecordReplay, RecordingStopsBeforeTheKeyBlockIsFull) {
  TrailCourse c;
  c.spawn_hero(Vec3(0, 5, -5));
  ASSERT_TRUE(c.try_running());
  c.rec.do_step = c.rec.max_step_num - 2;
  c.frames(3);
  EXPECT_EQ(c.rec.do_step, c.rec.max_step_num - 1);
  EXPECT_TRUE(c.rec.now_hero_pos_dic.contains(2 * c.rec.max_step_num - 2));
  EXPECT_FALSE(c.rec.now_hero_pos_dic.contains(2 * c.rec.max_step_num - 1));
  EXPECT_FALSE(c.rec.now_hero_pos_dic.contains(2 * c.rec.max_step_num));
}

TEST(RecordReplay, RepeatedAnnouncementOfTheSameCraftIsIgnored) {
  TrailCourse c;
  Transform& h = c.spawn_hero(Vec3(0, 5, -5));
  ASSERT_TRUE(c.try_running());
  c.frames(10);
  const int step = c.rec.do_step;
  c.ship(h).Start_Action();
  c.frames(3);
  EXPECT_EQ(c.rec.trail_obj_list.size(), 1u);
  EXPECT_EQ(c.rec.do_step, step + 3);
}

// After a give-up, or a pre-hero's crash, the current hero is wound back
// along its own record, never shown at its first pose.
TEST(RecordReplay, RewindAfterGiveUpOrPreHeroCrashShowsTheRecordedPose) {
  for (bool pre_hero_crash : {false, true}) {
    SCOPED_TRACE(pre_hero_crash ? "a pre-hero crashes" : "give-up");
    TrailCourse c;
    Transform* pre = nullptr;
    if (pre_hero_crash) pre = complete_mission(c, Vec3(0, 5, -40)).hero;  // still flying at step 300
    Transform& h = c.spawn_hero(Vec3(6, 5, -5), 180);                      // away from everything
    ASSERT_TRUE(c.try_running());
    while (c.rec.start_react && c.rec.do_step < 300) c.frames(1);
    ASSERT_EQ(c.rec.do_step, 300);
    if (pre) {
      ASSERT_FALSE(c.collide(*pre).is_hit_sth);
      c.collide(*pre).Contact_Begins(*c.s.find("/Wall"));
    } else {
      c.rec.Is_Dead();
    }
    ASSERT_TRUE(c.until([&] { return c.rec.rewinding(); }, 10));
    const int n = c.rec.do_step;
    c.rec.Slider_Point_Action(true);
    c.rec.time_slider->set_value_without_notify(0.5f);
    c.frames(120);
    ASSERT_EQ(c.rec.do_step, n / 2);
    const Vec3* recorded = c.rec.now_hero_pos_dic.find(1000000 * (c.rec.total_hero_num + 1) + n / 2);
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(h.position(), *recorded);
    EXPECT_TRUE(c.collide(h).is_hit_sth);
    c.rec.Slider_Point_Action(false);
    c.rec.time_slider->set_value_without_notify(1.0f);
    EXPECT_TRUE(c.until([&] { return c.rec.start_react; }, 500));
  }
}

}  // namespace
