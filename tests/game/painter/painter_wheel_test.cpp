// The mouse wheel in the painter, through the same mapping from mouse to
// fingers the window uses: it zooms toward the cursor, and crossing the zoom
// range takes about as many notches as in the level.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/input/mouse_touch_mapper.hpp"
#include "engine/render/camera.hpp"
#include "tests/game/level/level_flow_fixture.hpp"
#include "tests/game/painter/painter_scene_fixture.hpp"

using namespace kc;
using namespace kc::test;

namespace {

// One wheel turn of `notches` at `cursor`, played out frame by frame.
void turn_wheel(Engine& e, float notches, Vec2 cursor) {
  MouseTouchMapper m;
  m.wheel(notches, cursor);
  for (int i = 0; i < 200 && m.busy(); ++i) {
    for (const FingerFeed& f : m.frame()) e.input().feed_touch(f.finger_id, f.phase, f.position);
    e.frame();
  }
  e.frame();
}

// The world point on the ground plane under a screen point.
Vec2 ground_under(const Camera& cam, Vec2 pixel) {
  const WorldRay r = cam.screen_point_to_ray(pixel);
  return Vec2(r.origin.x, r.origin.z);
}

// Notches turned one by one from the opening view until `size` stops changing.
int notches_to_closest(Engine& e, const std::function<float()>& size, Vec2 cursor) {
  for (int n = 0; n < 400; ++n) {
    const float before = size();
    turn_wheel(e, 1, cursor);
    if (size() == before) return n;
  }
  return -1;
}

}  // namespace

TEST(PainterWheel, ZoomsTowardTheCursorBothWays) {
  struct Case {
    const char* name;
    float notches;
    Vec2 cursor;
  };
  const Case cases[] = {{"in, upper left", 3, {200, 1500}},
                        {"out, lower right", -3, {900, 500}},
                        {"in, centre", 2, {540, 960}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PainterScene p;
    p.open(100);
    Camera& cam = *p.painter->cam;
    const float size0 = cam.orthographic_size;
    const Vec2 before = ground_under(cam, c.cursor);
    turn_wheel(*p.e, c.notches, c.cursor);
    run_frames(*p.e, 120);  // the camera eases onto its target
    if (c.notches > 0)
      EXPECT_LT(cam.orthographic_size, size0 * 0.95f);
    else
      EXPECT_GT(cam.orthographic_size, size0 * 1.05f);
    const Vec2 after = ground_under(cam, c.cursor);
    EXPECT_LT(glm::length(after - before), 0.01f * cam.orthographic_size) << "the point under the cursor stays";
  }
}

TEST(PainterWheel, CrossingTheZoomRangeTakesAboutAsManyNotchesAsInTheLevel) {
  PainterScene p;
  p.open(100);
  const int painter = notches_to_closest(*p.e, [&] { return p.painter->cam_orthographicSize; }, {540, 960});

  LevelRun r;
  ASSERT_TRUE(r.loaded());
  ASSERT_TRUE(r.run_until([&] { return r.tc().can_wait_first_touch; }));
  Camera& ui = *r.tc().UI_cam;
  const int level = notches_to_closest(r.engine(), [&] { return ui.orthographic_size; }, {540, 1200});
  std::printf("notches from the opening view to the closest: painter %d, level %d\n", painter, level);
  ASSERT_GT(painter, 0);
  ASSERT_GT(level, 0);
  EXPECT_GT(painter, level / 2);
  EXPECT_LT(painter, level * 2);
  EXPECT_FLOAT_EQ(p.painter->cam_orthographicSize, 0.2f);
}
