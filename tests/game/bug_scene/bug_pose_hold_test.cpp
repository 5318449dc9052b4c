#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "game/bug_scene/bugs_ctrl.hpp"
#include "game/bug_scene/bugs_ui_ctrl.hpp"
#include "tests/game/bug_scene/bug_scene_fixture.hpp"

using namespace kc;
using namespace kc::test;
using namespace kc::game;

namespace {

constexpr int kFramesPerSecond = 60;  // the engine's fixed frame time

// A pose given as pad output: `back` tilts every leg about X (pad up), `out`
// swings each foot away from the body's middle (pad left on the right side).
struct HeldPose {
  const char* name;
  float back;
  float out;
};

void PrintTo(const HeldPose& p, std::ostream* os) { *os << p.name; }

float heading_degrees(const Transform& body) {
  const Vec3 f = body.rotation() * Vec3(0, 0, 1);
  return std::atan2(f.x, f.z) * 57.2957795f;
}

float turn_between(float a, float b) {
  float d = std::fmod(b - a + 540.0f, 360.0f) - 180.0f;
  return std::fabs(d);
}

// Drags the knob of the selected leg to (x, y) over a few frames, as a finger
// would, and lets it go.
void drag_knob(Engine& e, Bugs_UI_Ctrl& ui, float x, float y) {
  constexpr int kDragFrames = 10;
  const float x0 = ui.x_value, y0 = ui.y_value;
  for (int i = 1; i <= kDragFrames; ++i) {
    const float t = float(i) / kDragFrames;
    ui.Set_Now_Value(x0 + (x - x0) * t, y0 + (y - y0) * t, 1.0f);
    e.frame();
  }
  for (int i = 0; i < 10; ++i) e.frame();
}

class BugHeldPose : public ::testing::TestWithParam<HeldPose> {};

// Once every leg is posed and the controls are let go, the legs hold the
// pose and the bug stands still: walking comes only from changing poses.
TEST_P(BugHeldPose, BodyComesToRestWithNoInput) {
  const HeldPose& p = GetParam();
  auto e = make_bug_engine();
  Scene& s = load_bug_scene(*e, 120);
  auto& bug = *s.find_instance<Bugs_Ctrl>();
  auto& ui = *s.find_instance<Bugs_UI_Ctrl>();
  Transform& body = s.find("/Bug/Body")->transform();
  for (int leg = 0; leg < bug.legs_count; ++leg) {
    // Which side of the body the leg hangs on, in the body's own frame.
    const Vec3 foot = bug.legs_foots_trans[leg]->position();
    const float side = glm::dot(foot - body.position(), body.rotation() * Vec3(1, 0, 0)) >= 0 ? 1.0f : -1.0f;
    drag_knob(*e, ui, -p.out * side, p.back);
    bug.Next_Leg_Index();
  }
  const Vec3 posed_at = body.position();
  for (int i = 0; i < 7 * kFramesPerSecond; ++i) e->frame();
  const Vec3 at7 = body.position();
  const float heading7 = heading_degrees(body);
  for (int i = 0; i < kFramesPerSecond; ++i) e->frame();
  const Vec3 eighth = body.position() - at7;
  const float travel = glm::length(Vec2(eighth.x, eighth.z));
  const float turn = turn_between(heading7, heading_degrees(body));
  std::printf("%s: %.3f units and %.2f degrees in the 8th second, %.3f units since posing\n", p.name, travel, turn,
              glm::length(body.position() - posed_at));
  EXPECT_LT(travel, 0.05f);
  EXPECT_LT(turn, 1.0f);
  EXPECT_GT(body.position().y, 0.3f);  // held up by its legs, not lying on its belly
  // And it stays held: no slow creep over a long wait either.
  const Vec3 at8 = body.position();
  for (int i = 0; i < 16 * kFramesPerSecond; ++i) e->frame();
  EXPECT_LT(glm::length(body.position() - at8), 0.05f) << "from 8 s to 24 s";
  EXPECT_LT(turn_between(heading7, heading_degrees(body)), 2.0f) << "from 7 s to 24 s";
}

INSTANTIATE_TEST_SUITE_P(BugWalk, BugHeldPose,
                         ::testing::Values(HeldPose{"all_legs_back_45", 0.6f, 0.0f},
                                           HeldPose{"all_legs_forward_45", -0.6f, 0.0f},
                                           HeldPose{"all_legs_out_45", 0.0f, 0.6f},
                                           HeldPose{"all_legs_in_45", 0.0f, -0.6f},
                                           HeldPose{"rest_pose", 0.0f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
