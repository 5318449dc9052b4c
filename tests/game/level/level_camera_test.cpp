// The level's cameras through the real scene "1": the free look before the
// start, the square view sliding in and out, and the follow camera.
#include <gtest/gtest.h>

#include "engine/render/camera.hpp"
#include "game/keyboard_game/level/cam_ctrl.hpp"
#include "tests/game/level/level_flow_fixture.hpp"

using namespace kc;
using namespace kc::test;
using namespace kc::game;

namespace {

// Two fingers going down at a and b, then moving in `steps` even frames to
// c and d, then lifted.
void two_finger_gesture(LevelRun& r, Vec2 a, Vec2 b, Vec2 c, Vec2 d, int steps) {
  Input& in = r.engine().input();
  in.feed_touch(0, TouchPhase::Began, a);
  in.feed_touch(1, TouchPhase::Began, b);
  r.frames(1);
  for (int i = 1; i <= steps; ++i) {
    const float f = static_cast<float>(i) / static_cast<float>(steps);
    in.feed_touch(0, TouchPhase::Moved, a + (c - a) * f);
    in.feed_touch(1, TouchPhase::Moved, b + (d - b) * f);
    r.frames(1);
  }
  in.feed_touch(0, TouchPhase::Ended, c);
  in.feed_touch(1, TouchPhase::Ended, d);
  r.frames(2);
}

void ready_for_free_look(LevelRun& r) {
  ASSERT_TRUE(r.loaded());
  ASSERT_TRUE(r.run_until([&] { return r.tc().can_wait_first_touch; }));
}

}  // namespace

TEST(LevelCamera, FreeLookZoomIsClampedToHalfAUnitAndThirty) {
  LevelRun r;
  ready_for_free_look(r);
  Camera& ui = *r.tc().UI_cam;
  const float start = ui.orthographic_size;

  // Spreading the fingers zooms in: the size gets smaller, never below 0.5.
  two_finger_gesture(r, {490, 960}, {590, 960}, {90, 960}, {990, 960}, 3);
  const float one_spread = ui.orthographic_size;
  // From 100 to 900 pixels apart.
  EXPECT_NEAR(one_spread, start - 800.0f / 1080.0f * 5.0f, 1e-3f);
  for (int i = 0; i < 6; ++i) two_finger_gesture(r, {490, 960}, {590, 960}, {90, 960}, {990, 960}, 3);
  EXPECT_FLOAT_EQ(ui.orthographic_size, 0.5f);

  // Pinching zooms out, never above 30.
  for (int i = 0; i < 14; ++i) two_finger_gesture(r, {90, 960}, {990, 960}, {490, 960}, {590, 960}, 3);
  EXPECT_FLOAT_EQ(ui.orthographic_size, 30.0f);
  EXPECT_TRUE(ui.orthographic);
}

TEST(LevelCamera, FreeLookPanTurnsScreenMotionIntoTheQuarterTurnedBoard) {
  struct Case {
    Vec2 move;       // finger motion in pixels
    Vec3 direction;  // where the camera root goes
  };
  const Case cases[] = {{{216, 0}, {0, 1, 0}}, {{0, 216}, {-1, 0, 0}}, {{-216, 0}, {0, -1, 0}}};
  // Two fingers, and one finger (a left-button drag on the desktop), pan alike.
  for (const bool one_finger : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(one_finger ? "one finger" : "two fingers");
      LevelRun r;
      ready_for_free_look(r);
      Transform& root = *r.tc().Squard_cam->transform().parent();
      const Vec3 before = root.position();
      if (one_finger) {
        Input& in = r.engine().input();
        const Vec2 a(540, 1400);
        in.feed_touch(0, TouchPhase::Began, a);
        r.frames(1);
        for (int i = 1; i <= 4; ++i) {
          in.feed_touch(0, TouchPhase::Moved, a + c.move * (i / 4.0f));
          r.frames(1);
        }
        in.feed_touch(0, TouchPhase::Ended, a + c.move);
        r.frames(2);
      } else {
        two_finger_gesture(r, {440, 900}, {640, 900}, Vec2(440, 900) + c.move, Vec2(640, 900) + c.move, 4);
      }
      r.run(2.0f);
      // 216 px are a fifth of the screen's width: 2 world units.
      EXPECT_NEAR(glm::length(root.position() - (before + c.direction * 2.0f)), 0.0f, 1e-3f);
      EXPECT_FALSE(r.tc().has_first_touch);  // a drag is no start
    }
  }
}

TEST(LevelCamera, SquareViewSlidesInFromTheLeftAndOutToTheRight) {
  LevelRun r;
  ready_for_free_look(r);
  Camera& sq = *r.tc().Squard_cam;
  // Set up by the follow camera: a centred square parked off the left edge.
  EXPECT_EQ(sq.viewport, Vec4(-1, (1920.0f - 1080.0f) * 0.5f / 1920.0f, 1, 1080.0f / 1920.0f));
  r.tc().Start_Btn();
  r.frames(16);
  EXPECT_GT(sq.viewport.x, -0.55f);
  EXPECT_LT(sq.viewport.x, -0.4f);
  r.frames(16);
  EXPECT_EQ(sq.viewport.x, 0.0f);
  EXPECT_FLOAT_EQ(sq.viewport.w, 1080.0f / 1920.0f);

  r.tc().Squard_View_In_Or_Out(true);
  r.frames(16);
  EXPECT_GT(sq.viewport.x, 0.45f);
  EXPECT_LT(sq.viewport.x, 0.6f);
  r.frames(16);
  EXPECT_EQ(sq.viewport.x, -1.0f);  // parked, ready to slide in again
}

TEST(LevelCamera, FollowCameraTracksTheCubeAndBacksOffWhileItRolls) {
  LevelRun r;
  ready_for_free_look(r);
  auto* cc = r.scene().find_instance<Cam_Ctrl>();
  ASSERT_NE(cc, nullptr);
  EXPECT_FALSE(cc->can_cam_action);
  r.start_judging();
  EXPECT_TRUE(cc->can_cam_action);
  Transform& root = *cc->cam_trans_parent;
  EXPECT_LT(glm::length(root.position() - r.tc().cube_trans->position()), 0.05f);

  r.tc().Judge_Answer(r.same_now());
  r.frames(1);
  ASSERT_TRUE(r.tc().is_cube_roting);
  r.frames(20);
  EXPECT_LT(cc->cam_pos_forward, -10.2f);
  EXPECT_GE(cc->cam_pos_forward, -12.0f);
  EXPECT_TRUE(cc->is_cam_forward_motion);
  EXPECT_LT(cc->cam_trans->local_position().z, -10.0f);

  // Between rolls it comes back at one unit per second and then rests.
  r.run(3.0f);
  EXPECT_GE(cc->cam_pos_forward, -10.0f);
  EXPECT_LT(cc->cam_pos_forward, -9.95f);
  EXPECT_LT(glm::length(root.position() - r.tc().cube_trans->position()), 0.05f);
  r.run(6.0f);
  EXPECT_FALSE(cc->is_cam_forward_motion);
}

// The square view is as large as the screen's shorter side and centred on
// it, in a portrait window as in a landscape one, and slides the same way.
TEST(LevelCamera, TheSquareViewIsASquareOnTheScreenAtEveryShape) {
  struct Case {
    int w, h;
  };
  for (const Case c : {Case{1080, 1920}, Case{1600, 900}, Case{1280, 1024}, Case{800, 800}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    auto e = make_game_engine(1, c.w, c.h);
    load_game_scene(*e, "1");
    Touch_Ctrl& tc = *e->scene()->find_instance<Touch_Ctrl>();
    for (int i = 0; i < 600 && !tc.can_wait_first_touch; ++i) e->frame();
    ASSERT_TRUE(tc.can_wait_first_touch);
    Camera& sq = *tc.Squard_cam;
    const float side = static_cast<float>(std::min(c.w, c.h));
    EXPECT_FLOAT_EQ(sq.viewport.z * c.w, side);
    EXPECT_FLOAT_EQ(sq.viewport.w * c.h, side);
    EXPECT_LE((sq.viewport.x + sq.viewport.z) * c.w, 0.5f) << "parked wholly off the left";
    tc.Start_Btn();
    for (int i = 0; i < 40; ++i) e->frame();
    // Home: centred both ways.
    EXPECT_NEAR((sq.viewport.x + sq.viewport.z * 0.5f) * c.w, c.w * 0.5f, 0.5f);
    EXPECT_NEAR((sq.viewport.y + sq.viewport.w * 0.5f) * c.h, c.h * 0.5f, 0.5f);
    tc.Squard_View_In_Or_Out(true);
    for (int i = 0; i < 15; ++i) e->frame();
    EXPECT_GT(sq.viewport.x * c.w, c.w * 0.5f - side * 0.5f) << "on its way out to the right";
    for (int i = 0; i < 25; ++i) e->frame();
    EXPECT_LE((sq.viewport.x + sq.viewport.z) * c.w, 0.5f) << "parked again";
  }
}
