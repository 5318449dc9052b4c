// The title: the start page waits a second, the first run stores that the
// cinematic was seen and shows the load button only at its end, later runs
// offer it at once; the host's head and the rings that grow into view.
#include <gtest/gtest.h>

#include "engine/ui/ui_elements.hpp"
#include "game/trail_game/mr_oro_ctrl.hpp"
#include "game/trail_game/ring_self_scal.hpp"
#include "game/trail_game/title_scene.hpp"
#include "tests/game/trail/trail_fixture.hpp"

using namespace kc;
using namespace kc::test;
using namespace kc::game;

namespace {

struct Title {
  std::unique_ptr<Engine> e = [] {
    auto x = make_trail_engine();
    x->set_frame_dt(1.0f / 60.0f);
    return x;
  }();
  Scene* s = nullptr;
  Title_Scene* title = nullptr;
  void load() {
    std::string err;
    ASSERT_TRUE(e->load_scene_now("trail0", &err)) << err;
    s = e->scene();
    title = s->find_instance<Title_Scene>();
    ASSERT_NE(title, nullptr);
  }
  bool shown(const char* path) { return s->find(path) && s->find(path)->active_in_hierarchy(); }
  void seconds(float t) {
    for (int i = 0; i < int(t * 60 + 0.5f); ++i) e->frame();
  }
  bool click(const char* path) { return s->find(path)->get_component<UIButton>()->click(); }
};

TEST(TrailTitle, FirstRunStoresTheSkipAndShowsTheLoadButtonAtTheEnd) {
  Title t;
  t.load();
  EXPECT_TRUE(t.shown("/Canvas/StartPage"));
  EXPECT_FALSE(t.shown("/Canvas/CanStartText"));
  // Pressed in its first second the start page does nothing.
  t.seconds(0.5f);
  t.click("/Canvas/StartPage");
  t.e->frame();
  EXPECT_TRUE(t.shown("/Canvas/StartPage"));
  EXPECT_FALSE(t.e->prefs().has_key("can_skip_title_scene"));
  t.seconds(0.6f);
  EXPECT_TRUE(t.shown("/Canvas/CanStartText"));
  ASSERT_TRUE(t.click("/Canvas/StartPage"));
  t.e->frame();
  EXPECT_EQ(t.e->prefs().get_int("can_skip_title_scene"), 1);
  EXPECT_EQ(t.s->find("/Canvas/StartPage"), nullptr);
  t.seconds(16.5f);
  EXPECT_FALSE(t.shown("/Canvas/LoadBtn"));
  EXPECT_TRUE(t.shown("/MrOro"));
  t.seconds(1.0f);
  EXPECT_TRUE(t.shown("/Canvas/LoadBtn"));
  EXPECT_TRUE(t.shown("/Canvas/Text7"));
  // The host has grown to its authored size, facing ahead.
  EXPECT_EQ(t.s->find("/MrOro")->transform().local_scale(), Vec3(1));
  // The load button opens the course.
  ASSERT_TRUE(t.click("/Canvas/LoadBtn"));
  t.e->frame();
  ASSERT_NE(t.e->scene(), nullptr);
  EXPECT_EQ(t.e->scene()->name(), "trail1");
}

// A stalled frame in the shots that blend rotations lands on the aim and
// never swings past it.
TEST(TrailTitle, StalledFramesLandTheBlendsOnTheirAims) {
  Title t;
  t.load();
  t.seconds(1.1f);
  ASSERT_TRUE(t.click("/Canvas/StartPage"));
  t.e->frame();
  Transform& host = t.s->find("/MrOro")->transform();
  Transform& cam = t.s->find("/TitleCam")->transform();
  const Transform& a5 = t.s->find("/Anchors/C5")->transform();
  auto degrees_between = [](Quat a, Quat b) { return glm::degrees(glm::angle(glm::inverse(a) * b)); };
  t.seconds(11.8f);  // shot 4, its last 3.5 seconds begun
  ASSERT_GT(degrees_between(host.rotation(), Quat(1, 0, 0, 0)), 1.0f);
  t.e->set_frame_dt(0.5f);
  t.e->frame();
  EXPECT_LT(degrees_between(host.rotation(), Quat(1, 0, 0, 0)), 0.01f);
  EXPECT_LT(glm::length(host.local_scale() - Vec3(1)), 1e-5f);
  t.e->set_frame_dt(1.0f / 60.0f);
  t.seconds(2.8f);  // shot 5 begun
  ASSERT_GT(degrees_between(cam.rotation(), a5.rotation()), 1.0f);
  t.e->set_frame_dt(0.5f);
  t.e->frame();
  EXPECT_LT(degrees_between(cam.rotation(), a5.rotation()), 0.01f);
  EXPECT_LT(glm::length(cam.position() - a5.position()), 1e-3f);
}

TEST(TrailTitle, LaterRunsOfferTheSkipFromTheFirstShot) {
  Title t;
  t.e->prefs().set_int("can_skip_title_scene", 1);
  t.load();
  t.seconds(1.1f);
  ASSERT_TRUE(t.click("/Canvas/StartPage"));
  t.e->frame();
  EXPECT_TRUE(t.shown("/Canvas/LoadBtn"));
  EXPECT_TRUE(t.shown("/Canvas/Text0"));
}

TEST(TrailTitle, BackButtonAndEscReachTheHub) {
  for (bool by_key : {false, true}) {
    SCOPED_TRACE(by_key ? "Esc" : "button");
    Title t;
    t.load();
    t.e->frame();
    if (by_key) {
      t.e->input().feed_key("Escape", true);
    } else {
      ASSERT_TRUE(t.click("/Canvas/BackBtn"));
    }
    t.seconds(0.1f);
    ASSERT_NE(t.e->scene(), nullptr);
    EXPECT_EQ(t.e->scene()->name(), "0");
  }
}

TEST(TrailHost, HeadFollowsTheHeroWithinItsLimitsAndReturnsWithoutOne) {
  EXPECT_EQ(Mr_Oro_Ctrl::Euler_Fix(Vec3(90, 100, 30)), Vec3(40, 55, 0));
  EXPECT_EQ(Mr_Oro_Ctrl::Euler_Fix(Vec3(200, 200, 0)), Vec3(320, 305, 0));
  EXPECT_EQ(Mr_Oro_Ctrl::Euler_Fix(Vec3(-10, -20, 5)), Vec3(350, 340, 0));
  TrailCourse c;
  Object* host = c.s.create_object("Host");
  host->transform().set_position_and_rotation(Vec3(0, 0, 30), euler(0, 180, 0));  // facing back down the course
  Object* head = c.s.create_object("Head", host);
  head->transform().set_local_position(Vec3(0, 5, 0));
  auto* oro = host->add_component<Mr_Oro_Ctrl>();
  oro->head_bone_trans = &head->transform();
  c.frames(2);
  const Quat rest = head->transform().rotation();
  // A hero far off to one side: the head turns, but no more than 55 degrees.
  c.spawn_hero(Vec3(40, 5, 30), 0);
  ASSERT_TRUE(c.try_running());
  c.frames(120);
  const float turned = glm::degrees(glm::angle(glm::inverse(rest) * head->transform().rotation()));
  EXPECT_GT(turned, 40.0f);
  EXPECT_LE(turned, 55.5f);
  // A stalled frame lands on the aim, never past it.
  c.e->set_frame_dt(0.5f);
  c.frames(1);
  EXPECT_LT(glm::degrees(glm::angle(glm::inverse(oro->head_dele_trans->rotation()) * head->transform().rotation())), 0.01f);
  c.e->set_frame_dt(0.02f);
  // No current hero: back to the start rotation.
  c.rec.hero_trans = nullptr;
  c.frames(120);
  EXPECT_LT(glm::degrees(glm::angle(glm::inverse(rest) * head->transform().rotation())), 0.5f);
}

TEST(TrailHost, RingGrowsIntoViewOnceWhenSwitchedOn) {
  TrailCourse c;
  Object* ring = c.s.create_object("Ring");
  ring->set_active(false);
  ring->transform().set_local_scale(Vec3(2, 3, 2));
  ring->add_component<Ring_Self_Scal>();
  ring->set_active(true);
  EXPECT_LT(ring->transform().local_scale().x, 0.2f);
  c.frames(10);
  const Vec3 mid = ring->transform().local_scale();
  EXPECT_GT(mid.x, 0.01f);
  EXPECT_LT(mid.y, 3.0f);
  c.frames(20);
  EXPECT_EQ(ring->transform().local_scale(), Vec3(2, 3, 2));
  EXPECT_EQ(ring->get_component<Ring_Self_Scal>(), nullptr);
}

}  // namespace
